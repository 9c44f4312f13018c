// Install.LOG on the disk: sections appended run after run, written only when asked or when the run failed,
// and a log held open by another program costs nothing but the section.
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/folder_variables.h"
#include "actions/install_log.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "startup/install_script_load.h"
#include "startup/process_state.h"

namespace {

// Bits tested in Process().ProductFlags. The first makes a run write its section without failure
// text. The second is set together with run_.reinstall for the section that must carry the
// "Install type" line.
constexpr uint64_t kWriteLogAlways = 1ull << 6;
constexpr uint64_t kRegistered = 1ull << 2;

// WriteInstallLog takes its folder, product name and flags from process-wide state, so the fixture
// points that state at a temp folder before each test and puts the folders and flags back after
// it.
class InstallLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_folders_ = CurrentInstallFolders();
    CurrentInstallFolders().install_dir = JoinPath(GetStartupPaths().temp_dir, "varnobe install log");
    CurrentInstallFolders().uninstall_dir = JoinPath(CurrentInstallFolders().install_dir, "Uninstall");
    CreateFolderTree(CurrentInstallFolders().uninstall_dir);
    log_path_ = JoinPath(CurrentInstallFolders().uninstall_dir, "Install.LOG");
    // Sections are appended, so a log left by an earlier test would upset the section counts and
    // the check that no file exists.
    DeleteFileA(log_path_.c_str());
    Process().AutomaticMode = true;  // no boxes in these tests
    Process().ProductFlags = 0;
    Process().DisplayName = "Log Test";
    Settings().display_version = "1.0";
  }
  void TearDown() override {
    CurrentInstallFolders() = saved_folders_;
    Process().ProductFlags = 0;
  }

  String LogText() const {
    String text;
    ReadWholeFile(log_path_, text);
    return text;
  }

  String log_path_;
  InstallFolders saved_folders_;
  InstallRun run_;
};

// Each search starts one character after the previous match began, so overlapping matches count
// too: "aa" in "aaa" gives 2. A negative result from Find ends the loop.
int Count(const String& text, const char* what) {
  int n = 0;
  for (int at = 0; (at = text.Find(what, at)) >= 0; ++at) ++n;
  return n;
}

TEST_F(InstallLogTest, FailedRunsAppendSections) {
  run_.install_log = "Deleted file: C:\\x\r\n";
  // No flag is set here, so the failure text alone causes the write.
  WriteInstallLog(run_, true, "First failure\r\n");
  Process().ProductFlags = kRegistered;
  run_.reinstall = true;
  WriteInstallLog(run_, true, "Second failure\r\n");
  const String text = LogText();
  EXPECT_EQ(Count(text, "\r\nInstallation log for: Log Test\r\nInstall date: "), 2) << text.c_str();
  EXPECT_TRUE(text.BeginsWith("\r\nInstallation log for: Log Test\r\n"));
  // Searching from 1 skips the header at offset 0 and finds the start of the second section.
  const int second = text.Find("\r\nInstallation log for: ", 1);
  ASSERT_GT(second, 0);
  const String first_end = "Install location: " + CurrentInstallFolders().install_dir +
                           "\r\nInstaller version: 16.0\r\nProduct version: 1.0\r\n\r\nDeleted file: C:\\x\r\n\r\n"
                           "First failure\r\n";
  EXPECT_TRUE(text.Left(second).EndsWith(first_end.c_str())) << text.c_str();
  EXPECT_LT(text.Left(second).Find("Install type:"), 0);
  EXPECT_GE(text.Find("Install type: Reinstall\r\n", second), 0);
  EXPECT_TRUE(text.EndsWith("\r\n\r\nDeleted file: C:\\x\r\n\r\nSecond failure\r\n"));
}

TEST_F(InstallLogTest, SuccessWritesOnlyWhenAsked) {
  WriteInstallLog(run_, true, "");
  EXPECT_EQ(GetFileAttributesA(log_path_.c_str()), INVALID_FILE_ATTRIBUTES);
  Process().ProductFlags = kWriteLogAlways;
  // The EndsWith below is anchored on the version line, so these line ends would make it fail if
  // they reached the log.
  run_.install_log = "\r\n\r\n";  // only line ends: left out
  WriteInstallLog(run_, true, "");
  const String text = LogText();
  EXPECT_TRUE(text.EndsWith("Product version: 1.0\r\n\r\n\r\n\r\n")) << text.c_str();  // message 43 (empty here)
  EXPECT_EQ(Count(text, "Installation log for: "), 1);
}

TEST_F(InstallLogTest, HeldLogGetsNoSection) {
  ASSERT_TRUE(WriteWholeFile(log_path_, "earlier\r\n", 9));
  // Share mode 0 makes every other open of the file fail until the handle is closed, which is also
  // why the handle is closed before LogText reads.
  HANDLE held = CreateFileA(log_path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  WriteInstallLog(run_, true, "Failure\r\n");
  CloseHandle(held);
  EXPECT_STREQ(LogText().c_str(), "earlier\r\n");
}

}  // namespace
