// The prefix of the system's language name that the language list is searched for.
#include <gtest/gtest.h>

#include "ui/language_name.h"

TEST(LanguageNamePrefix, CutAtBracketThenWhiteSpace) {
  struct { const char* in; const char* out; } cases[] = {
      {"English (United States)", "English"}, {"Fran\xE7" "ais (France)", "Fran\xE7" "ais"},
      {"Deutsch", "Deutsch"},                 {"Norwegian Bokmal (Norway)", "Norwegian"},
      {"Chinese(PRC)", "Chinese"},            {"Serbian\t(Latin)", "Serbian"},
      {"(none)", ""},                         {"", ""},
      {"Basque\r\nx", "Basque"},
  };
  for (auto& c : cases) EXPECT_STREQ(LanguageNamePrefix(c.in).c_str(), c.out) << c.in;
}
