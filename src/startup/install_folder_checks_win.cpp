// startup/install_folder_checks_win.cpp
// The directory dialog's tests as a table of checks, run in order until one refuses the folder. Each check
// shows its own message; the existence found by the confirmation decides whether the folder is created.
#include "startup/install_folder_checks.h"

#include <windows.h>

#include "actions/folder_variables.h"
#include "core/disk_space.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/size_text.h"
#include "core/startup_paths.h"
#include "core/system_error.h"
#include "core/system_folder.h"
#include "startup/archive.h"
#include "startup/install_script.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/dialogs.h"
#include "ui/message_format.h"
#include "ui/text_table.h"

namespace {


// Shared by all checks of one run. The folder is a reference, so what a check changes reaches the
// later checks and the dialog's caller.
struct FolderTest {
  String& folder;
  bool existed = false;  // found by the confirmation, used by the creation
};

using FolderCheck = bool (*)(FolderTest& test);


// The caption is a message number, not text; the result is the identifier of the button pressed.
int AskOwned(const String& text, int caption, unsigned style) {
  return MessageBoxA(static_cast<HWND>(OwnerWindow()), text.c_str(), GetMessageText(caption), style);
}

void RefuseAsInvalid(const String& folder) { ShowErrorBox("%s\r\n%s", GetMessageText(14), folder.c_str()); }

bool NotEmpty(FolderTest& test) {
  // Trimming happens here, first, so every later check tests, shows and creates the trimmed name.
  test.folder.Trim();
  return !test.folder.IsEmpty();
}

bool ValidFullPath(FolderTest& test) {
  if (IsValidInstallFolder(test.folder)) return true;
  RefuseAsInvalid(test.folder);
  return false;
}

bool AllowedNetworkPath(FolderTest& test) {
  if (!ProductFlagSet(kFlagRefuseNetworkFolder) || !IsNetworkFolder(test.folder)) return true;
  ShowErrorBox("%s", GetMessageText(66));
  return false;
}

bool DriveExists(FolderTest& test) {
  const char drive = UpperAscii(FolderDriveLetter(test.folder));
  // A path without a drive letter, such as a network path, passes. Otherwise the root is probed,
  // "D:\" for "d:\App".
  if (!drive || FolderExists(FormatString("%c:\\", drive))) return true;
  ShowErrorBox("%s", FormatMessageText(16, "%c", drive).c_str());
  return false;
}

bool LongerThanRoot(FolderTest& test) {
  if (!IsTooShortInstallFolder(test.folder)) return true;
  ShowErrorBox("%s", GetMessageText(17));
  return false;
}

bool NotProgramFiles(FolderTest& test) {
  // Refuses Program Files itself whatever the product flags say, unlike NotProtected, which
  // applies only when uninstalling removes the whole folder.
  const String programs = FolderVariableValue(kProgramsDir);
  if (!IsSameFolder(test.folder, programs)) return true;
  ShowErrorBox("%s", FormatMessageText(18, "%s", programs.c_str()).c_str());
  return false;
}

bool NotProtected(FolderTest& test) {
  if (!ProductFlagSet(kFlagRemoveWholeFolder) || !IsProtectedInstallFolder(test.folder)) return true;
  RefuseAsInvalid(test.folder);
  return false;
}

bool EnoughDiskSpace(FolderTest& test) {
  const char drive = FolderDriveLetter(test.folder);
  if (!drive) return true;
  // Cluster rounding matters for many small files: 100 files of 1 byte need 409600 bytes with
  // 4096-byte clusters.
  const int64_t needed = NeededDiskSpace(OpenedArchiveHeader(), ClusterSize(drive));
  const int64_t free = FreeSpace(drive);
  if (!IsDiskSpaceShort(needed, free)) return true;
  const String text = FormatMessageText(19, "%s%c%s", SizeText(needed).c_str(), drive, SizeText(free).c_str());
  // Too little space is a question, not a refusal: Yes lets the remaining checks go on.
  return AskOwned(text, 20, MB_YESNO | MB_ICONERROR) == IDYES;
}

bool ConfirmFolder(FolderTest& test) {
  ShowWaitCursor();
  // Recorded before the flag is tested, because FolderCreated needs the answer even when no
  // confirmation is asked.
  test.existed = FolderExists(test.folder);
  RestoreCursor();
  if (!ProductFlagSet(kFlagConfirmInstallDir)) return true;
  const String text = FormatMessageText(test.existed ? 22 : 23, "%s", test.folder.c_str());
  return AskOwned(text, 24, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool FolderCreated(FolderTest& test) {
  if (test.existed || CreateFolderTree(test.folder)) return true;
  // Taken before the box is shown, since later system calls can replace the last error.
  const String reason = LastErrorLine();
  ShowErrorBox("%s\r\n%s\r\n\r\n%s", GetMessageText(25), test.folder.c_str(), reason.c_str());
  return false;
}

bool FolderWritable(FolderTest& test) {
  // Writing is tried for real by making a temporary file, which is deleted at once. The folder
  // must exist by now, so this follows FolderCreated.
  const String probe = CreateTemporaryFile(test.folder);
  if (!probe.IsEmpty()) {
    DeleteFileA(probe.c_str());
    return true;
  }
  ShowErrorBox("%s", FormatMessageText(73, "%s", test.folder.c_str()).c_str());
  return false;
}

// The order matters: trimming comes first, the syntax is accepted before drives are probed, and
// ConfirmFolder sets what FolderCreated reads. Creation follows all the questions, so answering No
// leaves no new folder behind.
constexpr FolderCheck kFolderChecks[] = {
    NotEmpty,     ValidFullPath,   AllowedNetworkPath, DriveExists,   LongerThanRoot, NotProgramFiles,
    NotProtected, EnoughDiskSpace, ConfirmFolder,      FolderCreated, FolderWritable,
};

// The full form of the folder (".", ".." and doubled separators resolved); the folder itself when the
// system cannot tell.
String FullFolderPath(const String& folder) {
  char buffer[MAX_PATH + 1] = {};
  char* name = nullptr;
  DWORD length = GetFullPathNameA(folder.c_str(), sizeof(buffer), buffer, &name);
  // GetFullPathNameA returns 0 on failure and the required size when the buffer is too small; in
  // both cases the folder is used as given.
  return length > 0 && length < sizeof(buffer) ? String(buffer, static_cast<int>(length)) : folder;
}

bool RunFolderChecks(String& folder) {
  FolderTest test{folder};
  // The first refusal ends the run, and nothing done before it is undone: a folder created here
  // stays if the write test then fails.
  for (FolderCheck check : kFolderChecks) {
    if (!check(test)) return false;
  }
  return true;
}

}  // namespace

bool AcceptInstallFolder(String& folder) {
  // An empty floppy or CD drive fails the probes quietly instead of asking for a disk.
  const UINT error_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  const bool accepted = RunFolderChecks(folder);
  // The error mode belongs to the whole process, so the previous one is put back whether the
  // folder was accepted or refused.
  SetErrorMode(error_mode);
  return accepted;
}

bool IsProtectedInstallFolder(const String& folder) {
  // Being protected in either form is enough. The folders are looked up on each call, so the
  // answer follows the current folder variables.
  const ProtectedFolders folders{FolderVariableValue(kProgramsDir), GetStartupPaths().windows_dir, SystemFolder()};
  // The text as given refuses a relative folder; its full form catches "C:\Windows\." and the like.
  return IsProtectedFolder(folder, folders) || IsProtectedFolder(FullFolderPath(folder), folders);
}

bool MakeInstallFolderAbsolute(String& folder) { return MakeInstallFolderAbsoluteIn(folder, CurrentFolder()); }
