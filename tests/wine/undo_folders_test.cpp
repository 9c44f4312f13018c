// The uninstaller's folder and file undo actions on real folders below the temporary folder: the whole-tree
// removal and its refusals, the listed files, folders and class keys, the Start-menu folder, the whole
// installation folder and the fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/folder_variables.h"
#include "actions/fonts.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/registry_key.h"
#include "core/startup_paths.h"
#include "core/system_folder.h"
#include "startup/install_script.h"
#include "startup/process_state.h"
#include "ui/text_table.h"
#include "uninstall/folder_removal.h"
#include "uninstall/undo_actions.h"
#include "uninstall/uninstall_files.h"

namespace {

// True for files and folders alike; a path whose attributes cannot be read counts as missing.
bool Exists(const String& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Parent folders are made first, so a test can name a deep file in one call. The ASSERT leaves
// only this helper: after a failed write the calling test still goes on, marked as failed.
void MakeFile(const String& path) {
  CreateFolderTree(FolderPart(path));
  ASSERT_TRUE(WriteWholeFile(path, "data", 4)) << path.c_str();
}

class UndoFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = JoinPath(GetStartupPaths().temp_dir, "varnobe undo");
    // A run that stopped before its TearDown leaves files here, which would falsify the checks on
    // what is gone.
    RemoveTree(root_, 0);
    ASSERT_TRUE(CreateFolderTree(root_));
    saved_process_ = Process();
    saved_folders_ = CurrentInstallFolders();
    // Nobody is there to answer a question during a test.
    Process().AutomaticMode = true;
    // The recorded list is shared by the whole process, and one test compares its full text, so
    // entries of an earlier test must not remain.
    ClearFileList();
  }
  void TearDown() override {
    Process() = saved_process_;
    CurrentInstallFolders() = saved_folders_;
    ClearFileList();
    RemoveTree(root_, 0);
  }
  String At(const char* name) const { return JoinPath(root_, name); }

  String root_;
  ProcessState saved_process_;
  InstallFolders saved_folders_;
};

TEST_F(UndoFoldersTest, RemoveTreeRefusesRootsAndTheMachinesFolders) {
  const String windows = GetStartupPaths().windows_dir;
  String upper_windows = windows;
  upper_windows.MakeUpper();
  const String desktop = FolderVariableValue(kDesktopDir);
  ASSERT_TRUE(FolderExists(desktop));
  // One folder can be spelled in several ways, and the refusal has to hold for each: a doubled or
  // trailing backslash, other letter case, or a ".." that leads back to the Windows folder or
  // above it. The prefixed path names the test's own folder, which may otherwise be removed, so
  // there it is the spelling that is refused. The relative name and the empty string name no full
  // path at all.
  const String refused[] = {
      "C:\\", "C:\\\\", "c:", windows + "\\", upper_windows, windows + "\\System32\\..", windows + "\\..",
      SystemFolder(), FolderVariableValue(kProgramsDir), FolderVariableValue(kSMProgramsDir),
      FolderVariableValue(kFontDir), desktop, FolderPart(desktop),  // the profile holds the Desktop
      GetStartupPaths().temp_dir, "\\\\?\\" + root_, "varnobe undo", "",
  };
  for (const String& path : refused) {
    // Some of these paths may not exist, so the check is that existence did not change, not that
    // the folder is there.
    const bool existed = FolderExists(path);
    EXPECT_FALSE(RemoveTree(path, 0)) << path.c_str();
    EXPECT_EQ(FolderExists(path), existed) << path.c_str();
  }
  EXPECT_TRUE(FolderExists(root_));
}

// A drive root, with or without its backslash, is refused before the system is asked: "D:" alone would
// name the current folder of drive D. The last error stays as it was.
TEST_F(UndoFoldersTest, RemoveEmptyDirRefusesDriveRoots) {
  for (const char* root : {"D:\\", "C:\\", "D:", "Z:\\"}) {
    // Set again in each round, because the checks below may themselves change the last error.
    SetLastError(1234);
    EXPECT_FALSE(RemoveEmptyDir(root)) << root;
    EXPECT_EQ(GetLastError(), 1234u) << root;
  }
}

TEST_F(UndoFoldersTest, RemoveTreeRemovesEverythingItCan) {
  const String tree = At("tree");
  MakeFile(JoinPath(tree, "a.txt"));
  MakeFile(JoinPath(tree, "sub\\deeper\\b.txt"));
  // DeleteFile refuses a read-only file, so the tree can go only if the removal clears the
  // attribute first.
  SetFileAttributesA(JoinPath(tree, "sub\\deeper\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  // A stale error from before the call must not show through: full success has to leave 0.
  SetLastError(5);
  EXPECT_TRUE(RemoveTree(tree + "\\", 0));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_FALSE(Exists(tree));

  // A file in use stays with its folders; the rest goes and the error is the sharing violation.
  MakeFile(JoinPath(tree, "a.txt"));
  MakeFile(JoinPath(tree, "sub\\locked.txt"));
  // Share mode 0 denies every other open, deletion included, for as long as this handle is held.
  HANDLE locked = CreateFileA(JoinPath(tree, "sub\\locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(RemoveTree(tree, 0));
  // Read at once, since CloseHandle and the checks may replace the last error.
  const DWORD error = GetLastError();
  CloseHandle(locked);
  EXPECT_NE(error, 0u);
  EXPECT_FALSE(Exists(JoinPath(tree, "a.txt")));
  EXPECT_TRUE(Exists(JoinPath(tree, "sub\\locked.txt")));
}

// Wine shows a Unix symbolic link as a reparse point, and starts Unix programs: ln makes the link.
bool MakeFolderLink(const String& link, const String& target) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  // Only Wine's kernel32 exports this function. On Windows the lookup gives null and the caller
  // skips its test.
  auto unix_name = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unix_name) return false;
  // Turns a Windows path into the Unix path that ln understands. The function takes UTF-16 and
  // returns a string from the process heap, which the caller must free; a failed translation
  // becomes an empty string.
  auto unix_path = [&](const String& path) {
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* name = unix_name(wide);
    String text = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return text;
  };
  // The quotes are needed because the test folder's name contains a space.
  String command = "ln -s \"" + unix_path(target) + "\" \"" + unix_path(link) + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Z: is Wine's usual drive for the Unix root; where it is not mapped, the start fails and no
  // link is reported.
  if (!CreateProcessA("Z:\\bin\\ln", command.Data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  // The result of the wait above is not relied on. The link is polled for instead, up to 100 times
  // with 50 ms between, so for about 5 seconds.
  for (int wait = 0; wait < 100 && attributes == INVALID_FILE_ATTRIBUTES; ++wait) {
    Sleep(50);
    attributes = GetFileAttributesA(link.c_str());
  }
  // Existence alone is not enough: with an ordinary folder in place of the link, the test would
  // say nothing about links.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST_F(UndoFoldersTest, RemoveTreeNeverEntersALink) {
  const String outside = At("outside");
  MakeFile(JoinPath(outside, "keep.txt"));
  const String tree = At("linked tree");
  ASSERT_TRUE(CreateFolderTree(tree));
  const String link = JoinPath(tree, "link");
  // The skip leaves the test body here, but TearDown still removes what was made.
  if (!MakeFolderLink(link, outside)) GTEST_SKIP() << "no folder links here";
  MakeFile(JoinPath(tree, "own.txt"));
  // Windows removes the link itself; Wine 8 cannot remove a Unix link through the Win32 calls, so it stays.
  RemoveTree(tree, 0);
  // This shows that the removal really ran; had the whole tree been refused, the file behind the
  // link would have survived for the wrong reason.
  EXPECT_FALSE(Exists(JoinPath(tree, "own.txt")));
  EXPECT_TRUE(Exists(JoinPath(outside, "keep.txt")));
}

// One list holds every kind of line: a plain path is a file, "~" marks a folder and "!" a key
// under HKEY_CLASSES_ROOT. After a single call the test compares the report, the newly recorded
// list, the disk and the registry.
TEST_F(UndoFoldersTest, ListedItemsStopAtGuardedFoldersAndReportWhatStays) {
  const String app = At("App");
  CurrentInstallFolders().install_dir = app + "\\";  // a trailing backslash still names the folder
  CurrentInstallFolders().shared_dir = At("Shared");
  // The tool's folder may go, but its parent is the Desktop, where the removal has to stop.
  const String desktop_tool = JoinPath(FolderVariableValue(kDesktopDir), "Varnobe Undo Tool");
  MakeFile(JoinPath(app, "a.txt"));
  MakeFile(JoinPath(app, "sub\\deeper\\b.txt"));
  SetFileAttributesA(JoinPath(app, "sub\\deeper\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  MakeFile(JoinPath(app, "locked.txt"));
  MakeFile(JoinPath(app, "user data\\notes.txt"));  // made by the user: the folder stays
  ASSERT_TRUE(CreateFolderTree(At("Shared\\Sub")));
  ASSERT_TRUE(CreateFolderTree(desktop_tool));
  // A real file inside the installation folder. The list names it once through ".." and once
  // without a folder, and neither line may delete it.
  MakeFile(JoinPath(app, "escape.txt"));
  {
    // The class gets a subkey, so the check at the end passes only if the key goes together with
    // what lies below it.
    RegistryKey key;
    key.OpenKey(HKEY_CLASSES_ROOT, "VarnobeUndo.Listed\\shell", 0);
  }

  String list;
  // Files come before folders and inner folders before outer ones, because a folder can go only
  // once it is empty: b.txt, then sub\deeper, then sub.
  for (const String& line : {JoinPath(app, "a.txt"), JoinPath(app, "sub\\deeper\\b.txt"), JoinPath(app, "locked.txt"),
                             JoinPath(app, "missing.txt"), JoinPath(app, "sub\\..\\escape.txt"), String("escape.txt"),
                             "~" + JoinPath(app, "sub\\deeper"), "~" + JoinPath(app, "sub"), "~" + app + "\\",
                             "~" + JoinPath(app, "user data"), "~" + At("Shared\\Sub"), "~" + desktop_tool,
                             String("!VarnobeUndo.Listed"), String("!CLSID")}) {
    list += line + "\r\n";
  }
  // An empty line at the end must be passed over without a report.
  list += "\r\n";

  HANDLE locked = CreateFileA(JoinPath(app, "locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  String error_report;
  RemoveListedItems(list, error_report);
  CloseHandle(locked);

  // Only the locked file is reported. The missing file, the refused paths, the folder that still
  // holds the user's notes and the refused CLSID key add nothing.
  EXPECT_STREQ(error_report.c_str(),
               FormatString("%s %s\r\n", GetMessageText(58), JoinPath(app, "locked.txt").c_str()).c_str());
  // What could not be removed is recorded again in the list's own format. The installation folder
  // stays too but is not recorded, since it is a guarded folder and not a leftover.
  EXPECT_STREQ(RecordedFileList().c_str(),
               (JoinPath(app, "locked.txt") + "\r\n~" + JoinPath(app, "user data") + "\r\n").c_str());
  EXPECT_FALSE(Exists(JoinPath(app, "a.txt")));
  // This also covers the read-only file and the folder below.
  EXPECT_FALSE(Exists(JoinPath(app, "sub")));
  EXPECT_TRUE(Exists(JoinPath(app, "escape.txt")));  // named through "..": refused
  EXPECT_TRUE(Exists(JoinPath(app, "user data\\notes.txt")));
  EXPECT_TRUE(FolderExists(app));
  EXPECT_FALSE(Exists(At("Shared\\Sub")));
  EXPECT_TRUE(FolderExists(At("Shared")));  // a folder variable's value, even when empty
  EXPECT_FALSE(Exists(desktop_tool));
  EXPECT_TRUE(FolderExists(FolderVariableValue(kDesktopDir)));
  RegistryKey key;
  // kRegOpenOnly matters here: opening with 0, as above, would create the key and hide its
  // removal.
  EXPECT_EQ(key.OpenKey(HKEY_CLASSES_ROOT, "VarnobeUndo.Listed", kRegOpenOnly), kRegOpenFailed);
  EXPECT_NE(key.OpenKey(HKEY_CLASSES_ROOT, "CLSID", kRegOpenOnly), kRegOpenFailed);
}

// Moves a folder's entries aside for the length of a test, so that the folder is empty, and back afterwards.
class EmptiedFolder {
 public:
  // Only entries that really moved are remembered for the way back. One that cannot be moved
  // stays, and the folder is then not empty.
  EmptiedFolder(const String& folder, const String& aside) : folder_(folder), aside_(aside) {
    CreateFolderTree(aside_);
    for (const FolderEntry& entry : EnumerateFolder(JoinPath(folder_, "*.*"))) {
      if (MoveFileA(JoinPath(folder_, entry.name).c_str(), JoinPath(aside_, entry.name).c_str())) {
        moved_.Append(entry.name);
      }
    }
  }
  // The folder is created again first, because the code under test may have removed it and the
  // entries need a place to return to.
  ~EmptiedFolder() {
    CreateFolderTree(folder_);
    for (const String& name : moved_) MoveFileA(JoinPath(aside_, name).c_str(), JoinPath(folder_, name).c_str());
  }

 private:
  String folder_, aside_;
  Array<String> moved_;
};

TEST_F(UndoFoldersTest, StartMenuFolderStopsAtPrograms) {
  const String programs = FolderVariableValue(kSMProgramsDir);
  // The entries wait inside the test's folder, which TearDown deletes. As a local of the test body
  // this object is destroyed before TearDown, so they are back by then; a fixture member would
  // lose them.
  EmptiedFolder emptied(programs, At("programs aside"));  // a walk that climbed on would remove it
  // Two levels: once Product is gone, the empty vendor folder has to follow, and the walk ends
  // there.
  ASSERT_TRUE(CreateFolderTree(JoinPath(programs, "Varnobe Undo Vendor\\Product")));
  RemoveStartMenuFolder(0, "Varnobe Undo Vendor\\Product");
  EXPECT_FALSE(Exists(JoinPath(programs, "Varnobe Undo Vendor")));
  EXPECT_TRUE(FolderExists(programs));

  // Nothing to remove, or a folder outside the Programs folder: nothing goes.
  const String outside = JoinPath(FolderPart(programs), "Varnobe Undo Outside");
  // The folder is empty, so only the check of its path can keep it.
  ASSERT_TRUE(CreateFolderTree(outside));
  RemoveStartMenuFolder(0, "");
  RemoveStartMenuFolder(0, "  ");
  RemoveStartMenuFolder(0, "..\\Varnobe Undo Outside");
  EXPECT_TRUE(FolderExists(programs));
  EXPECT_TRUE(FolderExists(outside));
  // It lies outside the test's folder, where TearDown does not reach.
  RemoveDirectoryA(outside.c_str());
}

TEST_F(UndoFoldersTest, InstallFolderGoesUnlessItIsTheMachines) {
  const String whole = At("Whole");
  MakeFile(JoinPath(whole, "bin\\tool.exe"));
  RemoveInstallFolder(whole);
  EXPECT_FALSE(Exists(whole));
  const String program_files = FolderVariableValue(kProgramsDir);
  // The trailing backslash must not hide that this is a guarded folder.
  RemoveInstallFolder(program_files + "\\");
  EXPECT_TRUE(FolderExists(program_files));
}

TEST_F(UndoFoldersTest, FontsGoWithTheirRegistrationAndTheList) {
  Process().ProductFlags = 1ull << kFlagUninstallAsksFonts;  // no question in automatic mode
  const String font_file = JoinPath(FolderVariableValue(kFontDir), "varnobeundo.ttf");
  // The file holds four bytes of text and no real font; the test is about the file, its registry
  // entry and the record.
  MakeFile(font_file);
  ASSERT_TRUE(RegisterFont("Varnobe Undo (TrueType)", "varnobeundo.ttf"));
  RegistryKey record;
  ASSERT_TRUE(record.OpenSoftwareKey("VarnobeUndoRecord", false, 0));
  // Each font is a quoted registry name and a quoted file name, with a space after each of them.
  const String fonts = "\"Varnobe Undo (TrueType)\" \"varnobeundo.ttf\" ";
  record.WriteText("ProductFonts", fonts, 0);
  RemoveFonts(record, fonts);
  EXPECT_FALSE(record.ValueExists("ProductFonts"));
  EXPECT_FALSE(Exists(font_file));
  RegistryKey font_list;
  ASSERT_TRUE(font_list.OpenKey(HKEY_LOCAL_MACHINE, FontsKeyPath(), kRegOpenOnly));
  EXPECT_FALSE(font_list.ValueExists("Varnobe Undo (TrueType)"));
  // The handle is closed before its key is deleted; the object then serves for the deletion.
  record.CloseKey();
  record.DeleteSoftwareKey("VarnobeUndoRecord", false, 0);
}

}  // namespace
