// uninstall/self_removal_win.cpp
// Writing and starting the self-removal batch. Its name is new in the temporary folder (created, never
// opened when it exists), so no other user can have placed a batch there for this program to run.
#include <windows.h>

#include "actions/batch_file.h"
#include "actions/existing_file.h"
#include "actions/folder_variables.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_folder.h"
#include "uninstall/self_removal.h"
#include "uninstall/uninstall.h"

namespace {

constexpr int kNameAttempts = 100;

// A running program may be a copy other than the one the record names (the installer itself started with
// /u:): only the registered uninstaller is deleted. Short forms make two spellings of one file compare equal.
String UninstallerToDelete(const UninstallOutcome& outcome) {
  const String running = ProgramFilePath();
  if (running.IsEmpty() || outcome.uninstaller.IsEmpty()) return String();
  if (!ShortPath(running).EqualsIgnoreCase(ShortPath(outcome.uninstaller))) return String();
  return running;
}

// The interpreters read batch files in the OEM code page. A FileResult code: kFileExists when the name is
// taken.
int WriteNewBatch(const String& path, String text) {
  File file;
  const int opened = file.Open(path, kCreateNew | kNoRead | kNoSharingRetries);
  if (opened != kFileOpened) return opened;
  ConvertToOemCodePage(text);
  if (file.Write(text.c_str(), text.Length())) return kFileOpened;
  file.Close();
  RemoveFile(path, kRemoveNow);  // a batch cut short is never run
  return kFileUnknownError;
}

// The batch under a name of its own; "" when none could be written.
String WriteSelfRemovalBatch(SelfRemovalPaths& paths) {
  const String& temp = GetStartupPaths().temp_dir;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    paths.batch = JoinPath(temp, FormatString("vun%lX-%d.bat", GetCurrentProcessId(), attempt));
    const int written = WriteNewBatch(paths.batch, SelfRemovalBatchText(paths));
    if (written == kFileOpened) return paths.batch;
    if (written != kFileExists) break;
  }
  return String();
}

bool StartInterpreter(const String& batch) {
  String application = GetStartupPaths().command_interpreter;
  application.Unquote();
  String command_line = SelfRemovalCommandLine(application, ShortPath(batch));
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_MINIMIZE;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(application.c_str(), command_line.Data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                      nullptr, GetStartupPaths().temp_dir.c_str(), &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

int StartSelfRemoval(const UninstallOutcome& outcome) {
  const InstallFolders& folders = CurrentInstallFolders();
  SelfRemovalPaths paths;
  paths.uninstaller = UninstallerToDelete(outcome);
  if (!IsSameFolder(folders.uninstall_dir, folders.install_dir)) paths.uninstall_dir = folders.uninstall_dir;
  paths.install_dir = folders.install_dir;
  // A read-only file would never go, and the batch would wait for it forever.
  if (!paths.uninstaller.IsEmpty()) ClearProtectiveAttributes(paths.uninstaller);
  const String batch = WriteSelfRemovalBatch(paths);
  if (batch.IsEmpty()) return 1;
  if (!StartInterpreter(batch)) {
    RemoveFile(batch, kRemoveNow);
    return 2;
  }
  return 0;
}
