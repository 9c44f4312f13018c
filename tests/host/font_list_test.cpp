/*
 * Checks the text list of fonts that an installation records for its uninstaller. Pairs of font
 * name and file name are written as quoted texts and read back from the same form. The list read
 * from a previous installation then helps to decide whether a font belongs to the product and may
 * be listed again.
 */
#include "actions/font_list.h"

#include <gtest/gtest.h>

namespace {

TEST(FontList, PairsWrittenAndReadBack) {
  // The pair ends with a blank, so further pairs can be appended without a separator.
  EXPECT_STREQ(ProductFontsPair("Sans", "sans.ttf").c_str(), "\"Sans\" \"sans.ttf\" ");
  // A quote in a name is doubled, as the reader undoes it.
  const String text = ProductFontsPair("My \"Best\" Font", "best.ttf") + ProductFontsPair("Mono", "mono.ttf");
  EXPECT_STREQ(text.c_str(), "\"My \"\"Best\"\" Font\" \"best.ttf\" \"Mono\" \"mono.ttf\" ");
  const Array<FontPair> pairs = ProductFontPairs(text);
  ASSERT_EQ(pairs.Count(), 2);
  EXPECT_STREQ(pairs[0].name.c_str(), "My \"Best\" Font");
  EXPECT_STREQ(pairs[0].file_name.c_str(), "best.ttf");
  EXPECT_STREQ(pairs[1].name.c_str(), "Mono");
  EXPECT_STREQ(pairs[1].file_name.c_str(), "mono.ttf");
}

// Reading gives up at the first thing that is not a full pair and keeps the pairs before it. An
// empty file name ends it too, so the sound pair "B" after it is not reached.
TEST(FontList, ReadingStopsAtAnIncompletePair) {
  struct {
    const char* text;
    int count;
  } cases[] = {
      {"", 0}, {"\"A\"", 0}, {"\"A\" \"a.ttf\"", 1}, {" \r\n\"A\"\t\"a.ttf\" \"B\"", 1},
      {"\"A\" \"a.ttf\" junk \"B\" \"b.ttf\"", 1}, {"\"A\" \"\" \"B\" \"b.ttf\"", 0},
  };
  for (auto& c : cases) EXPECT_EQ(ProductFontPairs(c.text).Count(), c.count) << c.text;
}

// The file and the name are judged separately. A file that existed must be among the previous
// files, and a registered name among the previous names, both compared without case. "Other" with
// "oldsans.ttf" is therefore listed while "Other" is unregistered, and refused once it is
// registered.
TEST(FontList, OnlyTheProductsOwnFontsAreListed) {
  const Array<FontPair> previous = ProductFontPairs("\"Old Sans\" \"oldsans.ttf\" ");
  const Array<FontPair> none;
  struct {
    const Array<FontPair>* previous;
    const char* name;
    const char* file;
    bool file_existed;
    bool name_registered;
    bool listed;
  } cases[] = {
      {&none, "New Sans", "newsans.ttf", false, false, true},
      // Someone else's file or registration would be deleted by the uninstaller.
      {&none, "New Sans", "newsans.ttf", true, false, false},
      {&none, "New Sans", "newsans.ttf", false, true, false},
      // The previous installation's own font, reinstalled.
      {&previous, "Old Sans", "oldsans.ttf", true, true, true},
      {&previous, "OLD SANS", "OLDSANS.TTF", true, true, true},
      {&previous, "Old Sans", "other.ttf", true, true, false},
      {&previous, "Other", "oldsans.ttf", true, true, false},
      {&previous, "Other", "oldsans.ttf", true, false, true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ShouldListFont(*c.previous, c.name, c.file, c.file_existed, c.name_registered), c.listed)
        << c.name << " " << c.file << " " << c.file_existed << c.name_registered;
  }
}

}  // namespace
