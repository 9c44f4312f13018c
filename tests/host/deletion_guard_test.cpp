// Deletion records that are refused: an empty folder variable, or a walk through a whole drive, a share or
// the Windows folder.
#include "actions/deletion_guard.h"

#include <gtest/gtest.h>

namespace {

String MachineValue(FolderVariable variable) {
  switch (variable) {
    case kAppDataDir: return "";
    case kSharedDir: return "";
    case kInstallDir: return "C:\\App";
    default: return "C:\\Somewhere";
  }
}

TEST(DeletionGuard, EmptyFolderVariable) {
  struct {
    const char* pattern;
    FolderVariable empty;
  } cases[] = {
      {"%AppDataDir%\\*.tmp /s", kAppDataDir}, {"%appdatadir%\\old.ini", kAppDataDir},
      {"%InstallDir%\\*.tmp;%SharedDir%\\x.dll", kSharedDir}, {"%InstallDir%\\*.tmp /s", kFolderVariableCount},
      {"*.tmp", kFolderVariableCount}, {"%AppDataDirX%\\*.tmp", kFolderVariableCount},
      {"", kFolderVariableCount},
  };
  for (auto& c : cases) EXPECT_EQ(EmptyFolderVariableIn(c.pattern, MachineValue), c.empty) << c.pattern;
}

TEST(DeletionGuard, ProtectedFolders) {
  struct {
    const char* expanded;
    bool refused;
  } cases[] = {
      {"*.tmp /s", false},                      // InstallDir and below
      {"sub\\*.tmp /s", false},
      {"\\*.tmp /s", true},                     // what an empty variable leaves: the drive of InstallDir
      {"C:\\*.tmp /s", true},
      {"C:\\*.tmp /S", true},                   // the walk takes either case
      {"C:\\*.tmp", false},                     // one folder only
      {"C:\\Windows\\*.log /s", true},
      {"c:\\windows\\", false},                 // no walk
      {"C:\\WINDOWS\\Temp\\*.log /s", false},
      {"C:\\App\\..\\*.* /s", true},
      {"..\\*.* /s", true},
      {"..\\..\\..\\*.* /s", true},
      {"C:\\App\\.\\x\\..\\*.tmp /s", false},
      {"C:\\App\\..\\Windows\\*.* /s", true},
      {"\\\\server\\share\\*.* /s", true},
      {"\\\\server\\share\\dir\\..\\*.* /s", true},
      {"\\\\server\\share\\dir\\*.* /s", false},
      {"*.tmp;C:\\*.bak /s", true},             // any specification of the line
      {"C:\\Data\\*.tmp;*.bak /s", false},      // the second one goes under the line's folder
      {"*.tmp;C:\\*.tmp /S", true},             // only the last specification walks, and it is the root
      {"*.tmp\r\nC:\\*.tmp /s", true},          // any line
      {"", false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(WalksProtectedFolder(c.expanded, "C:\\App", "C:\\WINDOWS"), c.refused) << c.expanded;
  }
}

TEST(DeletionGuard, RefusalLines) {
  EXPECT_STREQ(DeletionRefusalLine("%AppDataDir%\\*.tmp /s", "\\*.tmp /s", "C:\\App", "C:\\WINDOWS",
                                   MachineValue).c_str(),
               "Not deleting '%AppDataDir%\\*.tmp /s': %AppDataDir% has no value on this computer.\r\n");
  EXPECT_STREQ(DeletionRefusalLine("%InstallDir%\\..\\*.* /s", "C:\\App\\..\\*.* /s", "C:\\App", "C:\\WINDOWS",
                                   MachineValue).c_str(),
               "Not deleting 'C:\\App\\..\\*.* /s': files are never deleted throughout a drive, a share or the "
               "Windows folder.\r\n");
  EXPECT_STREQ(DeletionRefusalLine("%InstallDir%\\*.tmp /s", "C:\\App\\*.tmp /s", "C:\\App", "C:\\WINDOWS",
                                   MachineValue).c_str(),
               "");
}

}  // namespace
