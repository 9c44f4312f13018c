/*
 * Checks that TakeQuotedText returns the text of a leading quoted part, with doubled quotes made
 * single, and removes that part from its argument.
 */
#include "core/quoted_text.h"

#include <gtest/gtest.h>

TEST(TakeQuotedText, ContentAndRest) {
  struct {
    const char* text;
    const char* content;
    const char* rest;
  } cases[] = {
      {"\"Arial\" \"arial.ttf\" ", "Arial", " \"arial.ttf\" "},
      {"\"say \"\"hi\"\"\" x", "say \"hi\"", " x"},
      {"\"no end", "no end", ""},
      {"plain \"x\"", "", "plain \"x\""},  // not at the start: nothing taken
      {"\"\"", "", ""},
      {"", "", ""},
  };
  for (auto& c : cases) {
    // The call shortens its argument, so each case needs its own String.
    String text = c.text;
    EXPECT_STREQ(TakeQuotedText(text).c_str(), c.content) << c.text;
    EXPECT_STREQ(text.c_str(), c.rest) << c.text;
  }
}
