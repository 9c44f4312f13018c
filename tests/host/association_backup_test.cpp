/*
 * Checks that a backup name loses control characters and backslashes, then gains " Backup", even
 * when empty.
 */
#include "actions/association_backup.h"

#include <gtest/gtest.h>

TEST(AssociationBackupName, ControlCharactersAndBackslashesGo) {
  EXPECT_STREQ(AssociationBackupName("Hello").c_str(), "Hello Backup");
  EXPECT_STREQ(AssociationBackupName("A\\B\r\n\tC").c_str(), "ABC Backup");
  EXPECT_STREQ(AssociationBackupName("").c_str(), " Backup");
}
