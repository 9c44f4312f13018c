/*
 * Tables of arguments and expected strings check three text builders: the archive error message,
 * the prompt for the next disk, and the path of a volume file.
 */
#include <gtest/gtest.h>

#include "startup/archive_errors.h"
#include "startup/volume_files.h"

namespace {

TEST(ArchiveErrorText, CodeReplacesTheFirstPercentD) {
  struct {
    const char* format;
    int code;
    const char* text;
  } cases[] = {
      {"Corrupt (%d).", 47, "Corrupt (47)."},
      {"%d and %d, %s 100%", 9, "9 and %d, %s 100%"},
      {"no number", 20, "no number"},
  };
  for (auto& c : cases) EXPECT_STREQ(ArchiveErrorText(c.code, c.format).c_str(), c.text) << c.format;
  // An empty format selects the built-in text, which puts the code at its very end.
  const String built_in = ArchiveErrorText(110, "");
  EXPECT_EQ(built_in.Find("This installation program is corrupt.  This is usually"), 0);
  EXPECT_TRUE(built_in.EndsWith("check your system for viruses.\r\n\r\nError code: 110"));
}

TEST(VolumePromptText, FormatsOnlyIntegerConversions) {
  struct {
    const char* message26;
    // 1 gives the bare prompt; 2 and 5 put the wrong-disk text and an empty line before it.
    int attempts;
    const char* text;
  } cases[] = {
      {"Insert disk %d in drive %c:", 1, "Insert disk 3 in drive E:"},
      {"Insert disk %d in drive %c:", 2, "Wrong disk.\r\n\r\nInsert disk 3 in drive E:"},
      {"Disk %03d, 100%%", 5, "Wrong disk.\r\n\r\nDisk 003, 100%"},
      {"Disk %s", 1, "Disk %s"},
      {"Disk %d %d %d", 1, "Disk %d %d %d"},
      {"Disk %n", 1, "Disk %n"},
      {"Disk %*d", 1, "Disk %*d"},
      {"Disk %", 1, "Disk %"},
  };
  // %d takes 3 and %c takes 'E'. A message asking for anything else comes back unformatted, since
  // it would read arguments that were not passed.
  for (auto& c : cases)
    EXPECT_STREQ(VolumePromptText(c.message26, "Wrong disk.", 3, 'E', c.attempts).c_str(), c.text) << c.message26;
}

TEST(VolumeFilePath, NumberedBesideTheInstaller) {
  EXPECT_STREQ(VolumeFilePath("C:\\setup", "Data", 2).c_str(), "C:\\setup\\Data2.ZEP");
  EXPECT_STREQ(VolumeFilePath("E:\\", "Big Product", 12).c_str(), "E:\\Big Product12.ZEP");
}

}  // namespace
