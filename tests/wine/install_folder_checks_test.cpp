// The installation folder's tests against the real folders of the system. Error boxes are silenced the way a
// silent run silences them, so a refusal shows nothing and the test sees only the outcome; no case reaches a
// question (no confirmation flag, no archive files to need disk space).
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/folder_variables.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_folder.h"
#include "startup/install_folder_checks.h"
#include "startup/process_state.h"

namespace {

constexpr uint64_t kRefuseNetwork = uint64_t(1) << 37;
constexpr uint64_t kRemoveWholeFolder = uint64_t(1) << 10;

// A drive letter the prefix does not map.
char UnusedDrive() {
  const DWORD drives = GetLogicalDrives();
  for (int i = 'Q' - 'A'; i < 26; ++i) {
    if (!(drives & (1u << i))) return static_cast<char>('A' + i);
  }
  return '\0';
}

class InstallFolderLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Process();
    Process().AutomaticMode = true;
    Process().ProductFlags = 0;
  }
  void TearDown() override {
    Process().AutomaticMode = saved_.AutomaticMode;
    Process().ProductFlags = saved_.ProductFlags;
  }
  ProcessState saved_;
};

TEST_F(InstallFolderLoop, AcceptsAndCreatesTheTrimmedFolder) {
  const String folder = JoinPath(GetStartupPaths().temp_dir, "varnobe_accept\\new\\deep");
  String typed = "  " + folder + " \t";
  EXPECT_TRUE(AcceptInstallFolder(typed));
  EXPECT_STREQ(typed.c_str(), folder.c_str());
  EXPECT_TRUE(FolderExists(folder));
  // The writability probe leaves nothing behind.
  EXPECT_EQ(EnumerateFolder(JoinPath(folder, "*.*")).Count(), 0);
}

TEST_F(InstallFolderLoop, RefusesInTheTestsOrder) {
  const String temp = GetStartupPaths().temp_dir;
  const String blocker = JoinPath(temp, "varnobe_accept_file");
  ASSERT_TRUE(WriteWholeFile(blocker, "x", 1));
  const char drive = UnusedDrive();
  ASSERT_NE(drive, '\0');
  struct {
    String folder;
    uint64_t flags;
    bool accepted;
  } cases[] = {
      {"   ", 0, false},
      {"relative\\App", 0, false},
      {JoinPath(temp, "a?b"), 0, false},
      {"\\\\server\\share\\App", kRefuseNetwork, false},
      {FormatString("%c:\\App", drive), 0, false},
      {"C:\\", 0, false},
      {FolderVariableValue(kProgramsDir), 0, false},
      {JoinPath(FolderVariableValue(kProgramsDir), "App"), 0, true},
      {JoinPath(GetStartupPaths().windows_dir, "."), kRemoveWholeFolder, false},
      {JoinPath(GetStartupPaths().windows_dir, "."), 0, true},
      {JoinPath(blocker, "sub"), 0, false},  // the creation fails
  };
  for (auto& c : cases) {
    Process().ProductFlags = c.flags;
    String folder = c.folder;
    EXPECT_EQ(AcceptInstallFolder(folder), c.accepted) << c.folder.c_str();
  }
}

TEST(InstallFolderProtection, SystemFoldersInEveryForm) {
  const String windows = GetStartupPaths().windows_dir;
  const String programs = FolderVariableValue(kProgramsDir);
  struct {
    String folder;
    bool is_protected;
  } cases[] = {
      {"C:\\", true},
      {windows, true},
      {windows + "\\", true},
      {JoinPath(windows, "."), true},
      {JoinPath(windows, "Temp\\.."), true},
      {SystemFolder(), true},
      {programs, true},
      {JoinPath(programs, "..\\"), true},  // the drive root
      {JoinPath(programs, "App"), false},
      {JoinPath(windows, "Temp\\App"), false},
      {"App", true},
  };
  for (auto& c : cases) EXPECT_EQ(IsProtectedInstallFolder(c.folder), c.is_protected) << c.folder.c_str();
}

TEST(InstallFolderProtection, RelativeFolderUnderTheCurrentOne) {
  String folder = " App ";
  EXPECT_TRUE(MakeInstallFolderAbsolute(folder));
  EXPECT_STREQ(folder.c_str(), JoinPath(CurrentFolder(), "App").c_str());
  String empty;
  EXPECT_FALSE(MakeInstallFolderAbsolute(empty));
}

}  // namespace
