// The pure rules of the folder variables: the order and matching of the names, and the single-row rules.
#include "actions/folder_variables.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the system's folder lookup, so that the results do not depend on the machine
// running the test.
String RowValue(FolderVariable variable) {
  switch (variable) {
    case kInstallDir: return "d:\\Apps\\Tool";
    case kSystemDir: return "C:\\WINDOWS\\SYSTEM";
    // A value that holds a later row's name is expanded by that row; one that holds its own name is not.
    case kProgramsDir: return "%Temp%\\P";
    case kSharedDir: return "%SharedDir%";
    case kTemp: return "C:\\TEMP";
    // The other rows return their own name in angle brackets, so the expected text shows which row
    // supplied a value.
    default: return FormatString("<%s>", FolderVariableName(variable));
  }
}

// Rows are applied one after another to the whole text, so a value can be expanded again by a
// later row: "%ProgramsDir%" becomes "%Temp%\P" and then "C:\TEMP\P". A row does not revisit its
// own output, which keeps "%SharedDir%" from expanding without end. Names match in either case,
// and unknown names stay as written.
TEST(ReplaceFolderVariables, NamesOrderAndCase) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"%InstallDir%\\a", "d:\\Apps\\Tool\\a"},
      {"%installdir%\\a", "d:\\Apps\\Tool\\a"},
      {"%INSTALLDIR%\\a|%InstallDir%", "d:\\Apps\\Tool\\a|d:\\Apps\\Tool"},
      {"%SystemDir%\\foo.dll", "C:\\WINDOWS\\SYSTEM\\foo.dll"},
      {"%ProgramsDir%", "C:\\TEMP\\P"},
      {"%SharedDir%", "%SharedDir%"},
      {"%InstallDirX%", "%InstallDirX%"},
      {"%SystemRoot%\\x %NoSuchVar%", "%SystemRoot%\\x %NoSuchVar%"},
      {"%SMProgramsAllDir%;%StartMenuAllDir%", "<SMProgramsAllDir>;<StartMenuAllDir>"},
      {"%WinDir%%Inetpub%%AppDataAllDir%", "<WinDir><Inetpub><AppDataAllDir>"},
      {"", ""},
  };
  for (auto& c : cases) {
    String text = c.in;
    ReplaceFolderVariables(text, RowValue);
    EXPECT_STREQ(text.c_str(), c.out) << c.in;
  }
}

// The enum values index the name table, so the two must keep the same order. The count itself lies
// one past the last row and gives an empty name.
TEST(FolderVariables, NamesInTableOrder) {
  EXPECT_STREQ(FolderVariableName(kBootDrive), "BootDrive");
  EXPECT_STREQ(FolderVariableName(kInstallerFilepath), "InstallerFilepath");
  EXPECT_STREQ(FolderVariableName(kSMProgramsAllDir), "SMProgramsAllDir");
  EXPECT_STREQ(FolderVariableName(kWinDir), "WinDir");
  EXPECT_STREQ(FolderVariableName(kFolderVariableCount), "");
  // A row added to the enum without a name would show up here as an empty text.
  for (int row = 0; row < kFolderVariableCount; ++row) {
    EXPECT_STRNE(FolderVariableName(static_cast<FolderVariable>(row)), "") << row;
  }
}

// A drive counts when a letter stands before the colon, so "1:\x" has none. The boot drive then
// falls back to "C:", while the other two drive values become empty. The module folder keeps the
// backslash for a drive root, "e:\", but not for "1:".
TEST(FolderVariables, SingleRowRules) {
  struct {
    const char* in;
    const char* boot_drive;
    const char* drive_colon;
    const char* drive_letter;
    const char* module_folder;
  } cases[] = {
      {"d:\\Apps\\Tool", "D:", "D:", "D", "d:\\Apps"},
      {"e:\\setup.exe", "E:", "E:", "E", "e:\\"},
      {"\\\\server\\share\\setup.exe", "C:", "", "", "\\\\server\\share"},
      {"", "C:", "", "", ""},
      {"1:\\x", "C:", "", "", "1:"},
      {"setup.exe", "C:", "", "", ""},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(BootDriveOf(c.in).c_str(), c.boot_drive) << c.in;
    EXPECT_STREQ(DriveWithColonOf(c.in).c_str(), c.drive_colon) << c.in;
    EXPECT_STREQ(DriveLetterOf(c.in).c_str(), c.drive_letter) << c.in;
    EXPECT_STREQ(ModuleFolderOf(c.in).c_str(), c.module_folder) << c.in;
  }
  // The last backslash itself is kept. A text without one is emptied, not left as it was.
  String path = "c:\\Inetpub\\wwwroot";
  CutAfterLastBackslash(path);
  EXPECT_STREQ(path.c_str(), "c:\\Inetpub\\");
  path = "nothing";
  CutAfterLastBackslash(path);
  EXPECT_STREQ(path.c_str(), "");
}

// One level up from the Startup folder is Programs, two levels up is the Start menu. An empty path
// stays empty at either level, so an unknown folder does not turn into a root.
TEST(FolderVariables, ParentFolders) {
  struct {
    const char* in;
    int levels;
    const char* out;
  } startup[] = {
      // Only "Common Startup" known: the Start menu keeps its backslash, the Programs folder does not.
      {"C:\\All\\Start Menu\\Programs\\Startup", 2, "C:\\All\\Start Menu\\"},
      {"C:\\All\\Start Menu\\Programs\\Startup", 1, "C:\\All\\Start Menu\\Programs"},
      {"", 1, ""},
      {"", 2, ""},
  };
  for (auto& c : startup) EXPECT_STREQ(StartupParent(c.in, c.levels).c_str(), c.out) << c.in << " " << c.levels;
  struct {
    const char* in;
    const char* out;
  } web[] = {{"c:\\Inetpub\\wwwroot", "c:\\Inetpub"}, {"d:\\web\\root\\", "d:\\web"}, {"d:\\root", "d:"}};
  // A trailing backslash is ignored before the last part is dropped, so "d:\web\root\" gives
  // "d:\web". Directly below a drive the result is "d:" without a backslash.
  for (auto& c : web) EXPECT_STREQ(WebRootParent(c.in).c_str(), c.out) << c.in;
}

}  // namespace
