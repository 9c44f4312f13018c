/*
 * Checks how page texts are turned into file names, one name per text, with an empty name for an
 * empty text.
 */
#include "startup/page_files.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

Array<String> Texts(std::initializer_list<const char*> items) {
  Array<String> texts;
  for (const char* item : items) texts.Append(item);
  return texts;
}

}  // namespace

// Numbers count the non-empty texts, not positions: in "a", "", "b" the third element gets
// readme2.txt. The plain name needs the first non-empty text to be the last element.
TEST(PageFileNames, SingleTextAndPositions) {
  struct {
    std::initializer_list<const char*> texts;
    std::initializer_list<const char*> names;
  } cases[] = {
      {{"only"}, {"readme.txt"}},
      {{"", "last"}, {"", "readme.txt"}},            // the first non-empty text is also the last element
      {{"first", ""}, {"readme1.txt", ""}},          // not the last element: numbered
      {{"a", "", "b"}, {"readme1.txt", "", "readme2.txt"}},
      {{"page 64", "script text"}, {"readme1.txt", "readme2.txt"}},
      {{}, {}},
  };
  for (auto& c : cases) {
    Array<String> names = PageFileNames(Texts(c.texts), "readme");
    // Must stop the test on a mismatch, since the loop below indexes names by the expected count.
    ASSERT_EQ(names.Count(), static_cast<int>(c.names.size()));
    int i = 0;
    for (const char* expected : c.names) EXPECT_STREQ(names[i++].c_str(), expected);
  }
}
