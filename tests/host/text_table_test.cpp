// Message lookup: language choice, substitution in place, and the empty text for everything absent.
#include "ui/text_table.h"

#include <gtest/gtest.h>

namespace {

Array<String> Names(std::initializer_list<const char*> names) {
  Array<String> out;
  for (const char* n : names) out.Append(n);
  return out;
}

TextTable OneLanguage(std::initializer_list<const char*> texts) {
  TextTable t;
  t.language_names.Append("English");
  for (const char* text : texts) t.entries.Append(Names({text}));
  return t;
}

}  // namespace

TEST(TextTable, DefaultLanguageIsTheLastExactEnglish) {
  struct {
    std::initializer_list<const char*> names;
    int index;
  } cases[] = {
      {{"French", "English", "German"}, 1},
      {{"english"}, 0},
      {{"English", "French", "English"}, 2},
      {{"French", "German"}, 0},
      {{"English "}, 0},
  };
  for (auto& c : cases) EXPECT_EQ(DefaultLanguageIndex(Names(c.names)), c.index);
}

TEST(TextTable, SubstitutesProductAndWindowsFolderIgnoringCase) {
  struct {
    const char* stored;
    const char* product;
    const char* expected;
  } cases[] = {
      {"<Product> for <PRODUCT>", "Hello", "Hello for Hello"},
      {"<os>\\system", "Hello", "C:\\WINDOWS\\system"},
      {"<OS> and <Os>", "Hello", "C:\\WINDOWS and C:\\WINDOWS"},
      // The product is substituted first, so an "<os>" inside the name is replaced as well.
      {"Run <product>", "Tool in <os>", "Run Tool in C:\\WINDOWS"},
      // An inserted text is never scanned again: a name containing "<product>" stays as it is.
      {"<product>!", "<product>", "<product>!"},
      {"<produc> <os", "Hello", "<produc> <os"},
      {"", "Hello", ""},
  };
  for (auto& c : cases) {
    TextTable t = OneLanguage({c.stored});
    EXPECT_STREQ(LookUpMessage(t, 0, c.product, "C:\\WINDOWS"), c.expected) << c.stored;
  }
}

TEST(TextTable, SubstitutionChangesTheStoredTextOnce) {
  TextTable t = OneLanguage({"<product> setup"});
  EXPECT_STREQ(LookUpMessage(t, 0, "Hello", "C:\\W"), "Hello setup");
  // Placeholders were resolved at the first lookup; a new product name finds none.
  EXPECT_STREQ(LookUpMessage(t, 0, "Other", "C:\\W"), "Hello setup");
  EXPECT_STREQ(t.entries[0][0].c_str(), "Hello setup");
}

TEST(TextTable, AbsentTextsAreEmptyNeverNull) {
  TextTable empty;
  EXPECT_STREQ(LookUpMessage(empty, 0, "P", "W"), "");

  TextTable t = OneLanguage({"zero", "one"});
  for (int n : {-1, 2, 77, 10000}) EXPECT_STREQ(LookUpMessage(t, n, "P", "W"), "") << n;

  // An entry holding fewer languages than the current one (the uninstaller's entries hold one).
  t.language_index = 1;
  EXPECT_STREQ(LookUpMessage(t, 0, "P", "W"), "");
  t.language_index = -1;
  EXPECT_STREQ(LookUpMessage(t, 0, "P", "W"), "");
}

TEST(TextTable, LanguageSelectsTheText) {
  TextTable t;
  t.language_names = Names({"English", "Deutsch"});
  t.entries.Append(Names({"Yes", "Ja"}));
  t.language_index = 1;
  EXPECT_STREQ(LookUpMessage(t, 0, "P", "W"), "Ja");
  t.language_index = 0;
  EXPECT_STREQ(LookUpMessage(t, 0, "P", "W"), "Yes");
}

// The uninstaller's table: one text per entry, language 0, numbers with gaps left empty.
TEST(TextTable, SingleLanguageTextsOfTheUninstaller) {
  TextTable t;
  StoreSingleLanguageText(t, 10, "Errors:\n%s");
  StoreSingleLanguageText(t, 74, "Restart?");
  StoreSingleLanguageText(t, 10, "Replaced\r");
  StoreSingleLanguageText(t, -1, "ignored");
  StoreSingleLanguageText(t, 10000, "ignored");
  EXPECT_EQ(t.entries.Count(), 75);
  EXPECT_STREQ(LookUpMessage(t, 10, "P", "W"), "Replaced\r\n");
  EXPECT_STREQ(LookUpMessage(t, 74, "P", "W"), "Restart?");
  EXPECT_STREQ(LookUpMessage(t, 21, "P", "W"), "");  // not saved for the uninstaller: the caption falls back
  EXPECT_STREQ(LookUpMessage(t, 75, "P", "W"), "");
}
