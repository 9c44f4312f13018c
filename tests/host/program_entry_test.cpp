#include "startup/program_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(WinMainCommandLine, SkipsTheProgramName) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"setup.exe", ""},
      {"setup.exe /a", "/a"},
      {"setup.exe \t /a  /d:\"c:\\x y\" ", "/a  /d:\"c:\\x y\" "},
      {"\"C:\\My Setup\\setup.exe\" /a", "/a"},
      {"\"C:\\My Setup\\setup.exe\"/a", ""},  // the name goes on after its closing quote
      {"C:\\\"My Setup\"\\setup.exe /u:\"Product\"", "/u:\"Product\""},
      {"\"C:\\open quote /a", ""},
      {"\"\" /a", "/a"},
      {"setup.exe\r\n/a", "/a"},                 // every byte up to 32 is a blank
      {"C:\\F\xFCr\\setup.exe /a", "/a"},        // a byte above 127 is part of the name
      {"setup.exe \xE9t\xE9", "\xE9t\xE9"},      // ... and not skipped as a blank
  };
  for (auto& c : cases) EXPECT_STREQ(WinMainCommandLine(c.in), c.out) << c.in;
}

}  // namespace
