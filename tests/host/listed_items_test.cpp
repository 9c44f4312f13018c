/*
 * Covers three steps in working through a list of installed items: splitting the text into lines,
 * reading what a line asks for, and ordering folders. A line may name a file, a folder (`~`) or a
 * class key (`!`). One that is malformed, relative, shared or climbs out of its folder must come
 * back as kListedNothing. The tests share no state.
 */
#include "uninstall/listed_items.h"

#include <gtest/gtest.h>

namespace {

TEST(ListedItems, LinesCountEveryBreakAndTheEmptyLastLine) {
  struct {
    const char* text;
    // Kept apart from the text because the last case holds a zero byte, where strlen would stop at
    // 1.
    int length;
    int count;
  } cases[] = {
      {"", 0, 0},       {"a", 1, 1},          {"a\r\n", 3, 2},   {"a\r\n\r\n", 5, 3},
      {"a\n\rb", 4, 2}, {"a\r\rb", 4, 3},     {"a\n\nb", 4, 3},  {"a\0b", 3, 2},
  };
  for (auto& c : cases) {
    String text;
    text.AppendBytes(c.text, c.length);
    EXPECT_EQ(FileListLines(text).Count(), c.count) << c.text;
  }
  // Ten files followed by the separator before [Strings]: 13 lines, and the files' percentages.
  String list;
  for (int i = 0; i < 10; ++i) list.AppendFormat("C:\\App\\f%d.txt\r\n", i);
  list += "\r\n\r\n";  // the separator before [Strings]
  const Array<String> lines = FileListLines(list);
  // Ten breaks after the files and two in the separator make 12, so 13 lines with the empty last
  // one.
  ASSERT_EQ(lines.Count(), 13);
  EXPECT_STREQ(lines[9].c_str(), "C:\\App\\f9.txt");
  EXPECT_TRUE(lines[12].IsEmpty());
  // These fit 10 + k * 80 / 13 in whole numbers: k = 7 gives 10 + 43 = 53.
  const int percents[] = {10, 16, 22, 28, 34, 40, 46, 53, 59, 65};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(ListedFilePercent(k, lines.Count()), percents[k]) << k;
}

TEST(ListedItems, WhatEachLineAsks) {
  struct {
    const char* line;
    ListedItemKind kind;
    const char* path;
  } cases[] = {
      {"C:\\App\\a.txt", kListedFile, "C:\\App\\a.txt"},
      {"~C:\\App\\Data", kListedFolder, "C:\\App\\Data"},
      {"~\\\\srv\\share\\App", kListedFolder, "\\\\srv\\share\\App"},
      {"!MyApp.Document\\", kListedClassKey, "MyApp.Document"},
      {"!.myext", kListedClassKey, ".myext"},
      {"!*\\shell\\MyVerb", kListedNothing, ""},  // keys every program shares
      {"!clsid", kListedNothing, ""},
      {"!TypeLib\\{00000000-0000-0000-0000-000000000000}", kListedNothing, ""},
      {"!", kListedNothing, ""},
      {"!\\", kListedNothing, ""},
      {"!\\CLSID", kListedNothing, ""},
      {"", kListedNothing, ""},
      {"~C:\\", kListedNothing, ""},  // drive roots
      {"C:\\", kListedNothing, ""},
      {"~C:\\App\\..\\..", kListedNothing, ""},  // climbing out
      {"C:\\App\\..\\Windows\\win.ini", kListedNothing, ""},
      {"App\\a.txt", kListedNothing, ""},  // relative: would land in the current folder
      {"~Data", kListedNothing, ""},
      {"~\\\\?\\C:\\Documents and Settings\\me\\Desktop", kListedNothing, ""},
  };
  for (auto& c : cases) {
    const ListedItem item = ReadListedItem(c.line);
    EXPECT_EQ(item.kind, c.kind) << c.line;
    if (c.kind != kListedNothing) EXPECT_STREQ(item.path.c_str(), c.path) << c.line;
  }
}

// A longer path sorts first, so a nested folder precedes its parent. The two six-character paths
// tie and are expected in input order.
TEST(ListedItems, FoldersLongestFirst) {
  Array<String> folders;
  for (const char* folder : {"C:\\A", "C:\\A\\B\\C", "C:\\A\\B", "C:\\Z\\Y"}) folders.Append(folder);
  SortLongestFirst(folders);
  const char* expected[] = {"C:\\A\\B\\C", "C:\\A\\B", "C:\\Z\\Y", "C:\\A"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(folders[i].c_str(), expected[i]) << i;
}

}  // namespace
