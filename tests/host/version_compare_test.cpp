#include "uninstall/version_compare.h"

#include <gtest/gtest.h>

#include "actions/file_version.h"

namespace {

TEST(CompareVersions, SignOfEveryRule) {
  struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"1.10", "1.9", 1},
      {"1.9", "1.10", -1},
      {"2.0", "2", 1},          // the longer list is the greater
      {"2", "2.0", -1},
      {"1.2b", "1.2a", 1},      // then the suffix letter
      {"1.2", "1.2a", -1},
      {"1.2a", "1.2a", 0},
      {"1.2a3", "1.2b3", -1},   // a letter that ends a number is the suffix too
      {"1a.2b", "1b.2a", 1},    // a later letter replaces an earlier one
      {"v3.07", "3.7", 1},      // "v" stays the suffix: no later letter replaces it
      {"", "", 0},
      {"", "0", -1},
      {"   ", "", 0},           // blanks are passed over
      {"2, 0, 5", "2.0.5", 0},
      {".5", "0.5", 0},         // a leading "." stands for a 0
      {"..5", "0.0.5", 0},
      {"1..5", "1.5", 0},       // after the first number a "." alone is passed over
      {"18446744073709551615", "18446744073709551614", 1},  // the largest 64-bit number
      {"99999999999999999999", "18446744073709551614", 1},  // beyond it: still greater, never wrapped
      {"4294967296", "4294967295", 1},                      // above 32 bits
      {"9223372036854775808", "1", 1},                      // a difference that would overflow 64 bits
      {"1", "9223372036854775808", -1},
  };
  for (auto& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.sign) << c.a << " vs " << c.b;
}

TEST(CompareVersions, NormalisedTexts) {
  struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"2.0", "2, 0, 0, 0", -1},  // the installed file's resource has more parts: it counts as newer
      {"2, 0, 5, 0", "2.0.5.0", 0},
      {"2.0.10", "2.0.9", 1},
      {"1.2b", "1.2A", 1},        // both upper-cased
  };
  for (auto& c : cases) {
    EXPECT_EQ(CompareVersions(NormalizeVersionText(c.a), NormalizeVersionText(c.b)), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
