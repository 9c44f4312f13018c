#include "actions/file_version.h"

#include <gtest/gtest.h>

namespace {

TEST(NormalizeVersionText, PartsTrimmedThenPadded) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"2, 0, 5, 0", "0000000002.0000000000.0000000005.0000000000"},  // the resource form: no "00000000 5"
      {"2.0.5.0", "0000000002.0000000000.0000000005.0000000000"},
      {" \t2.0.5\r\n", "0000000002.0000000000.0000000005"},
      {"1.2b", "0000000001.000000002B"},
      {"5 beta", "00005 BETA"},                 // blanks inside a part stay
      {"2..5", "0000000002.0000000000.0000000005"},
      {"2.", "0000000002.0000000000"},
      {"12345678901.1", "12345678901.0000000001"},  // longer parts stay as they are
      {"", ""},
      {"  ", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(NormalizeVersionText(c.in).c_str(), c.out) << c.in;
}

}  // namespace
