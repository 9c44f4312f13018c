// Author messages are printf formats: a text is formatted only when its conversions read the arguments
// that are passed, in order.
#include "ui/message_format.h"

#include <gtest/gtest.h>

#include "default_messages.h"

TEST(FormatFits, ConversionsAgainstTheArguments) {
  struct {
    const char* format;
    const char* conversions;
    bool fits;
  } cases[] = {
      {"", "%s", true},
      {"no conversion", "", true},
      {"Folder %s", "%s", true},
      {"%s needed, %c: %s free", "%s%c%s", true},
      {"Only %s needed", "%s%c%s", true},              // fewer than given: the rest is ignored
      {"%s %c %s %s", "%s%c%s", false},                // more than given
      {"%d", "%s", false},                             // an integer read from a text argument
      {"%s", "%d", false},                             // a text read from an integer
      {"Disk %c in %d", "%d%c", true},                 // integers stand for one another
      {"%i %u %x %X %o", "%d%d%d%d%d", true},
      {"100%% done", "", true},
      {"%%s", "", true},                               // a percent sign and the letter s
      {"100%", "", false},                             // trailing percent sign
      {"50% off", "", false},                          // "% o" reads an integer nobody passes
      {"%n", "%d", false},
      {"%*d", "%d%d", false},
      {"%.*s", "%d%s", false},
      {"%ld", "%d", false},
      {"%hd", "%d", false},
      {"%I64d", "%d", false},
      {"%f", "%d", false},
      {"%p", "%d", false},
      {"[%-10s] [%+05d] [% d] [%#x] [%8.3s]", "%s%d%d%d%s", true},
      {"%5", "%d", false},                             // a width without its letter
  };
  for (auto& c : cases) EXPECT_EQ(FormatFits(c.format, c.conversions), c.fits) << c.format << " / " << c.conversions;
}

// What the builder lets an author write, the runtime formats: no accepted override is shown unformatted.
TEST(FormatFits, AcceptsEveryOverrideTheBuilderAccepts) {
  const char* candidates[] = {"plain", "%s", "%d", "%c", "%x", "%s%c%s", "%c%d", "%d%c", "%-8s %05d", "%1.2.3d",
                              "100%%", "%", "%ld", "%*d", "%n", "%s%s%s%s", "%o"};
  for (int n = 0; n < kMessageCount; ++n) {
    const MessageDefault& d = DefaultMessage(n);
    if (!*d.arguments) continue;  // shown as it stands, never formatted
    EXPECT_TRUE(FormatFits(d.text, d.arguments)) << "default of message " << n;
    for (const char* text : candidates)
      if (CheckMessageOverride(n, text).empty()) EXPECT_TRUE(FormatFits(text, d.arguments)) << n << ": " << text;
  }
}
