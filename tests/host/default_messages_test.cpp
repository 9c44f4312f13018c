// The builder's built-in English messages and the check of an author's override.
#include "default_messages.h"

#include <gtest/gtest.h>

// Each default uses exactly the conversions the runtime passes with it (a missing one would show nothing, an
// extra one would read an argument that is not there).
TEST(DefaultMessages, EveryDefaultUsesItsOwnArguments) {
  for (int n = 0; n < kMessageCount; ++n) {
    std::string found;
    const MessageDefault& d = DefaultMessage(n);
    ASSERT_TRUE(FormatConversions(d.text, found)) << n;
    if (*d.arguments) EXPECT_EQ(found, d.arguments) << n;
  }
  // The uninstaller's and the archive error's texts must not be empty.
  for (int n : {10, 13, 15, 20, 21, 28, 34, 53, 55}) EXPECT_STRNE(DefaultMessage(n).text, "") << n;
}

TEST(DefaultMessages, FormatConversions) {
  struct {
    const char* text;
    bool ok;
    const char* conversions;
  } cases[] = {
      {"plain", true, ""},        {"100%% sure", true, ""},     {"%s and %d", true, "%s%d"},
      {"%-10s|%05.2d", true, "%s%d"}, {"%x %u %i %c", true, "%d%d%d%c"}, {"%n", false, ""},
      {"%*d", false, ""},         {"ends with %", false, ""},   {"%ls", false, ""},
  };
  for (auto& c : cases) {
    std::string found;
    EXPECT_EQ(FormatConversions(c.text, found), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(found, c.conversions) << c.text;
  }
}

TEST(DefaultMessages, OverrideCheck) {
  struct {
    int n;
    const char* text;
    bool ok;
  } cases[] = {
      {19, "%s needed, %c: has %s", true}, {19, "%s needed", true},   {19, "nothing", true},
      {19, "%d needed", false},            {19, "%s%c%s%s", false},   {13, "Broken: %d", true},
      {13, "Broken: %s", false},           {1, "100% sure", true},    {1, "%s", true},
      {26, "Disk %d in %c:", true},        {26, "Disk %n", false},
  };
  for (auto& c : cases) EXPECT_EQ(CheckMessageOverride(c.n, c.text).empty(), c.ok) << c.n << " " << c.text;
}
