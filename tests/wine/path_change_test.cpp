// The PATH line in C:\autoexec.bat, added and removed through the file itself: a new file holds the line
// alone, a removal cuts the file to its new length, and a removal without the file reports it. The test
// keeps the autoexec.bat of the prefix as it found it.
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/existing_file.h"
#include "actions/folder_variables.h"
#include "actions/path_change.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/folder.h"

namespace {

const String kAutoexec = "C:\\autoexec.bat";
const String kFolder = "C:\\Path Change Test Folder";

String ReadAutoexec() {
  String text;
  ReadWholeFile(kAutoexec, text);
  return text;
}

class PathChange : public ::testing::Test {
 protected:
  void SetUp() override {
    had_file_ = ReadWholeFile(kAutoexec, saved_) == kFileOpened;
    DeleteFileA(kAutoexec.c_str());
    CreateFolderTree(kFolder);
    saved_folder_ = CurrentInstallFolders().install_dir;
    CurrentInstallFolders().install_dir = kFolder;
  }
  void TearDown() override {
    CurrentInstallFolders().install_dir = saved_folder_;
    RemoveDirectoryA(kFolder.c_str());
    DeleteFileA(kAutoexec.c_str());
    if (had_file_) WriteWholeFile(kAutoexec, saved_.c_str(), saved_.Length());
  }

  bool had_file_ = false;
  String saved_;
  String saved_folder_;
};

TEST_F(PathChange, AddsOnceAndRemovesWithTheFileCut) {
  const String line = "PATH=%PATH%;" + ShortPath(kFolder) + "\r\n";
  ASSERT_EQ(line.Find(' '), -1) << line.c_str();  // the short form has no blanks

  EXPECT_STREQ(ModifyPath(false).c_str(),
               "Unable to modify C:\\autoexec.bat.  You will need to manually remove C:\\Path Change Test Folder "
               "from the PATH environment variable.\r\n\r\n");
  EXPECT_FALSE(FileExists(kAutoexec));

  EXPECT_STREQ(ModifyPath(true).c_str(), "");
  EXPECT_STREQ(ReadAutoexec().c_str(), line.c_str());
  EXPECT_STREQ(ModifyPath(true).c_str(), "");
  EXPECT_STREQ(ReadAutoexec().c_str(), line.c_str());

  const String before = "@ECHO OFF\r\n" + line + "SET X=1\r\n";
  WriteWholeFile(kAutoexec, before.c_str(), before.Length());
  EXPECT_STREQ(ModifyPath(false).c_str(), "");
  EXPECT_STREQ(ReadAutoexec().c_str(), "@ECHO OFF\r\nSET X=1\r\n");
}

TEST_F(PathChange, ALockedFileIsReported) {
  WriteWholeFile(kAutoexec, "@ECHO OFF\r\n", 11);
  HANDLE held = CreateFileA(kAutoexec.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const String text = ModifyPath(true);
  CloseHandle(held);
  EXPECT_NE(text.Find("Unable to modify C:\\autoexec.bat.  You will need to manually add"), -1) << text.c_str();
  EXPECT_NE(text.Find(" to the PATH"), -1) << text.c_str();
  EXPECT_STREQ(ReadAutoexec().c_str(), "@ECHO OFF\r\n");
}

}  // namespace
