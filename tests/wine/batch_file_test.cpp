// The batch file and the process runner for real: TOLPBAT.BAT is written, run by the command interpreter
// with its SET lines, waited for and removed; folder names with "&", "%", "(" or "é" neither break the batch
// nor run commands of their own.
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/batch_file.h"
#include "actions/folder_variables.h"
#include "actions/process_runner.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "startup/process_state.h"

namespace {

String TestFolder(const char* name) {
  String folder = JoinPath(JoinPath(GetStartupPaths().temp_dir, "varnobe batch"), name);
  EXPECT_TRUE(CreateFolderTree(folder)) << folder.c_str();
  return folder;
}

bool Exists(const String& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

String ReadText(const String& path) {
  String bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

TEST(RunBatch, SetLinesReachTheBatchAndTheFileGoes) {
  InstallFolders& install = CurrentInstallFolders();
  const InstallFolders saved = install;
  // Values that would run commands of their own if written plainly.
  install.uninstall_dir = "C:\\u&echo injected>injected.txt";
  install.shared_dir = "C:\\s^t|u 50%PATH%";
  const char* folders[] = {"plain", "Caf\xE9 & Co", "50%x%", "50%", "x&md injected", "Program Files (x86)"};
  for (const char* name : folders) {
    const String folder = TestFolder(name);
    RunBatch(folder, true,
             "set InstallDir> values.txt\r\n"
             "set InstallDrive>> values.txt\r\n"
             "@pause\n"
             "set UninstallDir>> values.txt\n"
             "set SharedDir>> values.txt\n");
    // The interpreter writes the values back in the ANSI code page: "é" came through the OEM file.
    const String expected = "InstallDir=" + folder +
                            "\r\nInstallDrive=C:\r\n"
                            "UninstallDir=C:\\u&echo injected>injected.txt\r\n"
                            "SharedDir=C:\\s^t|u 50%PATH%\r\n";
    EXPECT_STREQ(ReadText(JoinPath(folder, "values.txt")).c_str(), expected.c_str()) << name;
    EXPECT_FALSE(Exists(JoinPath(folder, "injected.txt"))) << name;
    EXPECT_FALSE(Exists(JoinPath(folder, "injected"))) << name;
    EXPECT_FALSE(Exists(JoinPath(folder, "TOLPBAT.BAT"))) << name;
  }
  install = saved;
}

TEST(RunBatch, PauseLinesGoInAutomaticModeOrWhenQuiet) {
  const String folder = TestFolder("pause");
  struct {
    bool automatic;
    bool quiet;
    bool pause_kept;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
  for (auto& c : cases) {
    Process().AutomaticMode = c.automatic;
    // The batch copies itself, so the test sees the file as it was written.
    RunBatch(folder, c.quiet, "type TOLPBAT.BAT> copy.txt\n@PAUSE\n");
    Process().AutomaticMode = false;
    const String copy = ReadText(JoinPath(folder, "copy.txt"));
    EXPECT_TRUE(copy.BeginsWith("@echo off\r\nSET InstallDir=")) << copy.c_str();
    EXPECT_TRUE(copy.EndsWith(c.pause_kept ? "copy.txt\r\n@PAUSE\r\n" : "copy.txt\r\n"))
        << c.automatic << c.quiet << "\n" << copy.c_str();
  }
}

TEST(RunBatch, EmptyFolderRunsInTheCurrentFolder) {
  const String folder = TestFolder("current");
  const String saved = CurrentFolder();
  ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  RunBatch("", false, "if not defined InstallDir echo ok> here.txt");
  SetCurrentDirectoryA(saved.c_str());
  EXPECT_TRUE(Exists(JoinPath(folder, "here.txt")));
  EXPECT_FALSE(Exists(JoinPath(folder, "TOLPBAT.BAT")));
}

TEST(RunBatch, NothingRunsWithoutItsFile) {
  const String folder = TestFolder("unwritten");
  const String mark = JoinPath(folder, "ran.txt");
  RunBatch(JoinPath(folder, "missing\\deeper"), true, "echo x> \"" + mark + "\"");
  EXPECT_FALSE(Exists(mark)) << "the batch folder does not exist";
  RunBatch(folder, true, " \r\n\t");
  EXPECT_FALSE(Exists(JoinPath(folder, "TOLPBAT.BAT"))) << "a blank text writes nothing";
}

TEST(RunProcess, WaitsUntilTheProcessEnds) {
  const String folder = TestFolder("wait");
  const String interpreter = GetStartupPaths().command_interpreter;
  // Long enough that a runner that did not wait would find the file missing or unfinished.
  const String command = interpreter + " /c for /l %i in (1,1,200) do @echo %i> waited.txt";
  const unsigned options[] = {kRunWait, kRunWait | kRunPumpMessages, kRunWait | kRunPumpMessages | kRunHidden};
  for (unsigned option : options) {
    DeleteFileA(JoinPath(folder, "waited.txt").c_str());
    EXPECT_TRUE(RunProcess(command, option, folder)) << option;
    EXPECT_STREQ(ReadText(JoinPath(folder, "waited.txt")).c_str(), "200\r\n") << option;
  }
}

TEST(RunProcess, NothingToStart) {
  EXPECT_FALSE(RunProcess("", kRunWait, ""));
  EXPECT_FALSE(RunProcess(" \t", kRunWait, ""));
  EXPECT_FALSE(RunProcess("varnobe_no_such_program.exe", kRunWait, ""));
  EXPECT_FALSE(RunProcess(GetStartupPaths().command_interpreter + " /c rem", kRunWait, "C:\\no\\such\\folder"));
}

}  // namespace
