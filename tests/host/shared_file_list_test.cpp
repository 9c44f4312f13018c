/*
 * Checks the list of shared files kept as text: quoted paths separated by ";", each with optional
 * marker characters at its end. The cases split single entries into path and flags, read whole
 * lists, take entries one at a time from the front of a text, and write entries and read them
 * back. The last test uses split entries as the earlier installation's list to decide whether a
 * file on disk is foreign.
 */
#include <gtest/gtest.h>

#include <vector>

#include "actions/shared_file_list.h"

namespace {

// The flags stand in the order in which the markers are tested: "^" sets com_server, a space sets
// keep, 0xA9 sets type_library.
struct Expected {
  const char* path;
  bool com_server, keep, type_library;
};

// The parameter from names the case in the output, since a failure is reported at these lines and
// not at the caller's. A wrong path does not end the check, so the flags are compared as well.
void ExpectEntry(const SharedFileEntry& entry, const Expected& expected, const char* from) {
  EXPECT_STREQ(entry.path.c_str(), expected.path) << from;
  EXPECT_EQ(entry.com_server, expected.com_server) << from;
  EXPECT_EQ(entry.keep, expected.keep) << from;
  EXPECT_EQ(entry.type_library, expected.type_library) << from;
}

// Each marker is tested once, from the end inwards. "C:\a^ " does not end in "^", so that step
// does nothing; the space then comes off and the "^" stays in the path. When adding cases, note
// that \xA9 swallows any hex digit written directly after it.
TEST(SharedFileEntry, MarkersComeOffInTheirOrder) {
  struct {
    const char* entry;
    Expected split;
  } cases[] = {
      {"C:\\a", {"C:\\a", false, false, false}},
      {"C:\\a^", {"C:\\a", true, false, false}},
      {"C:\\a ", {"C:\\a", false, true, false}},
      {"C:\\a\xA9", {"C:\\a", false, false, true}},
      // Each marker only when it is last at its turn: "^" first, then the space, then 0xA9.
      {"C:\\a ^", {"C:\\a", true, true, false}},
      {"C:\\a\xA9 ", {"C:\\a", false, true, true}},
      {"C:\\a\xA9 ^", {"C:\\a", true, true, true}},
      {"C:\\a^ ", {"C:\\a^", false, true, false}},
      {"C:\\a \xA9", {"C:\\a ", false, false, true}},
      {"C:\\a^\xA9", {"C:\\a^", false, false, true}},
      {"C:\\a^^", {"C:\\a^", true, false, false}},
      {"^", {"", true, false, false}},
      {"", {"", false, false, false}},
  };
  for (auto& c : cases) ExpectEntry(SplitSharedFileEntry(c.entry), c.split, c.entry);
}

TEST(SharedFileEntry, ReadingStopsAtTheFirstEntryWithoutAPath) {
  struct {
    const char* text;
    std::vector<Expected> entries;
  } cases[] = {
      {"", {}},
      {"\"C:\\a^\";\"C:\\b\";\"C:\\c \";\"C:\\d\xA9\"",
       {{"C:\\a", true, false, false}, {"C:\\b", false, false, false}, {"C:\\c", false, true, false},
        {"C:\\d", false, false, true}}},
      {"\"C:\\x\"\"y\"", {{"C:\\x\"y", false, false, false}}},         // a doubled quote is one quote
      {"\"C:\\open", {{"C:\\open", false, false, false}}},              // no closing quote: the rest
      {"\"C:\\a\"\"C:\\b\"", {{"C:\\a\"C:\\b", false, false, false}}},  // no ";": the quotes double up
      {"\"C:\\a\" ;\"C:\\b\"", {{"C:\\a", false, false, false}}},       // anything but ";" ends the list
      {"\"C:\\a\";;\"C:\\b\"", {{"C:\\a", false, false, false}}},       // one ";" only
      {"\"C:\\a\";\"\";\"C:\\b\"", {{"C:\\a", false, false, false}}},
      {"\"^\";\"C:\\b\"", {}},  // nothing left after the marker
      {"C:\\a;\"C:\\b\"", {}},  // not quoted
  };
  for (auto& c : cases) {
    const Array<SharedFileEntry> entries = ReadSharedFileEntries(c.text);
    // Has to be an ASSERT: with a differing count the loop below could index past the end of
    // c.entries.
    ASSERT_EQ(entries.Count(), static_cast<int>(c.entries.size())) << c.text;
    for (int i = 0; i < entries.Count(); ++i) ExpectEntry(entries[i], c.entries[i], c.text);
  }
}

// Taking an entry also removes one ";" after it, even when no further entry follows. That leaves
// "x", which has no opening quote, so the third call returns false and must not touch the text.
TEST(SharedFileEntry, TakingLeavesWhatFollowsTheList) {
  String text = "\"C:\\a^\";\"C:\\b\";x";
  SharedFileEntry entry;
  ASSERT_TRUE(TakeSharedFileEntry(text, entry));
  EXPECT_STREQ(text.c_str(), "\"C:\\b\";x");
  ASSERT_TRUE(TakeSharedFileEntry(text, entry));
  EXPECT_STREQ(entry.path.c_str(), "C:\\b");
  EXPECT_STREQ(text.c_str(), "x");
  EXPECT_FALSE(TakeSharedFileEntry(text, entry));
  EXPECT_STREQ(text.c_str(), "x");
}

TEST(SharedFileEntry, WrittenEntriesReadBack) {
  String text;
  for (const char* entry : {"C:\\Win\\System\\a.dll^", "C:\\Common\\b.dll", "C:\\Win\\System\\c.dll ",
                            "C:\\Win\\System\\d.tlb\xA9"}) {
    // The first entry goes in without a ";", each later one with it, and the markers stay inside
    // the quotes.
    AppendSharedFileEntry(text, entry);
  }
  EXPECT_STREQ(text.c_str(),
               "\"C:\\Win\\System\\a.dll^\";\"C:\\Common\\b.dll\";\"C:\\Win\\System\\c.dll \";"
               "\"C:\\Win\\System\\d.tlb\xA9\"");
  const Array<SharedFileEntry> entries = ReadSharedFileEntries(text);
  ASSERT_EQ(entries.Count(), 4);
  ExpectEntry(entries[0], {"C:\\Win\\System\\a.dll", true, false, false}, "a");
  ExpectEntry(entries[3], {"C:\\Win\\System\\d.tlb", false, false, true}, "d");

  // Whatever marker an entry had, its kept form ends in a single space. Read back, it has keep set
  // and the other two flags clear.
  for (const char* entry : {"C:\\a^", "C:\\a", "C:\\a ", "C:\\a\xA9"}) {
    EXPECT_STREQ(KeptSharedFileEntry(entry).c_str(), "C:\\a ") << entry;
  }
}

// A file is foreign only if it existed before, has a count of 0 and is not listed as brought by
// the earlier installation; paths are compared without regard to case.
TEST(SharedFileEntry, FilesNoProductBroughtAreForeign) {
  Array<SharedFileEntry> previous;
  previous.Append(SplitSharedFileEntry("C:\\Sys\\Ours.dll^"));
  // The trailing space sets keep, so this listing does not make the file the product's own, unlike
  // the "^" entry above.
  previous.Append(SplitSharedFileEntry("C:\\Sys\\Theirs.dll "));
  struct {
    const char* path;
    bool existed_before;
    int64_t count;
    bool foreign;
  } cases[] = {
      {"C:\\Sys\\New.dll", false, 0, false},    // this run brings it
      {"C:\\Sys\\Old.dll", true, 0, true},      // there already, counted by no one
      {"C:\\Sys\\Old.dll", true, 2, false},     // other products count it: the counts protect it
      {"c:\\sys\\OURS.DLL", true, 0, false},    // the earlier installation of this product brought it
      {"C:\\Sys\\Theirs.dll", true, 0, true},   // the earlier installation found it there too
      {"C:\\Sys\\Theirs.dll", false, 0, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(IsForeignSharedFile(c.path, c.existed_before, c.count, previous), c.foreign)
        << c.path << " " << c.existed_before << " " << c.count;
  }
}

}  // namespace
