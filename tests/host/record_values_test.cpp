// The uninstall record's own rules: the quoted commands, the version numbers, the flag word's text and its
// reader, the registration date.
#include "uninstall/record_values.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordValues, CommandsQuoteTheUninstallerPath) {
  const String path = "C:\\Program Files\\Reg Product\\Uninstall.exe";
  EXPECT_STREQ(UninstallCommand(path, "Reg Key", false).c_str(),
               "\"C:\\Program Files\\Reg Product\\Uninstall.exe\" /u:\"Reg Key\"");
  EXPECT_STREQ(UninstallCommand(path, "Reg Key", true).c_str(),
               "\"C:\\Program Files\\Reg Product\\Uninstall.exe\" /a /u:\"Reg Key\"");
}

TEST(RecordValues, VersionNumbers) {
  struct {
    const char* version;
    bool present;
    uint32_t major, minor;
  } cases[] = {
      {"2.5.1", true, 2, 5},
      {"ver3.07", true, 3, 7},
      {"1.", true, 1, 2147483648u},   // a final "." stands for the top bit
      {"3", false, 0, 0},             // no ".": neither value
      {"", false, 0, 0},
      {"v.5", true, 0, 5},            // the first number character is the ".": no major number
      {"beta 2.x", true, 2, 0},       // after the "." neither a sign nor a digit
      {"-1.-2", true, 0xFFFFFFFFu, 0xFFFFFFFEu},
      {"1.+4", true, 1, 4},
      {"4294967297.1", true, 1, 1},   // kept to 32 bits
  };
  for (auto& c : cases) {
    const RecordVersion v = RecordVersionOf(c.version);
    EXPECT_EQ(v.present, c.present) << c.version;
    EXPECT_EQ(v.major, c.major) << c.version;
    EXPECT_EQ(v.minor, c.minor) << c.version;
  }
}

TEST(RecordValues, ProductFlagsThroughTheirText) {
  struct {
    uint64_t flags;
    const char* text;
  } cases[] = {
      {0, "0"},
      {4, "4"},
      {1ull << 32 | 4, "4294967300"},
      {1ull << 63, "-9223372036854775808"},
      {1ull << 63 | 1ull << 2, "-9223372036854775804"},
      {~0ull, "-1"},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(ProductFlagsText(c.flags).c_str(), c.text) << c.flags;
    EXPECT_EQ(ReadProductFlags(c.text), c.flags) << c.text;
  }
}

TEST(RecordValues, ProductFlagsReader) {
  struct {
    const char* text;
    uint64_t flags;
  } cases[] = {
      {"", 0},
      {"none", 0},                        // no digit, sign or "."
      {"flags: 36", 36},                  // read from the first digit
      {"1,024", 1024},                    // commas dropped
      {"-9,223,372,036,854,775,808", 1ull << 63},
      {"x-5", static_cast<uint64_t>(-5)},
      {".7", 0},                          // a "." starts the text but is no digit
      {"12 34", 12},                      // the number ends at the first other character
      {"18446744073709551615", ~0ull},    // all 64 bits unsigned as well
  };
  for (auto& c : cases) EXPECT_EQ(ReadProductFlags(c.text), c.flags) << c.text;
}

TEST(RecordValues, InstallDate) {
  struct {
    int hour, minute, second;
    const char* text;
  } cases[] = {
      {0, 5, 9, "5/1/07 12:05:09a"},
      {11, 59, 59, "5/1/07 11:59:59a"},
      {12, 0, 0, "5/1/07 12:00:00p"},
      {23, 4, 0, "5/1/07 11:04:00p"},
  };
  for (auto& c : cases) {
    DateTime t;
    t.date = MakeDate(5, 1, 2007, 2007);
    t.hour = c.hour;
    t.minute = c.minute;
    t.second = c.second;
    EXPECT_STREQ(InstallDateText(t).c_str(), c.text) << c.hour;
  }
}

}  // namespace
