// The walk and the file specification list on a small tree held in memory.
#include "core/file_walk.h"

#include <gtest/gtest.h>

#include "core/path.h"

namespace {

struct Node {
  const char* path;
  int64_t size;  // -1: a folder
};

// In the order the "system" enumerates them.
const Node kTree[] = {
    {"C:\\App", -1},
    {"C:\\App\\a.tmp", 10},
    {"C:\\App\\b.bak", 20},
    {"C:\\App\\both.tmp", 1},
    {"C:\\App\\sub", -1},
    {"C:\\App\\sub\\c.tmp", 100},
    {"C:\\App\\sub\\deep", -1},
    {"C:\\App\\sub\\deep\\d.tmp", 1000},
    {"C:\\App\\sub\\e.bak", 2000},
    {"C:\\App\\z", -1},
    {"C:\\App\\z\\f.tmp", 5},
    {"C:\\Other", -1},
    {"C:\\Other\\g.txt", 7},
};

int g_pumps = 0;

bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
  if (*name == '\0') return false;
  if (*pattern != '?' && LowerAscii(*pattern) != LowerAscii(*name)) return false;
  return Matches(pattern + 1, name + 1);
}

Array<FolderEntry> Enumerate(const String& pattern) {
  Array<FolderEntry> entries;
  String folder = FolderPart(pattern);
  String name = NamePart(pattern);
  bool all = name == "*.*";  // as on Windows, "*.*" also matches names without a dot
  for (const Node& node : kTree) {
    String path = node.path;
    if (!FolderPart(path).EqualsIgnoreCase(folder)) continue;
    String entry_name = NamePart(path);
    if (!all && !Matches(name.c_str(), entry_name.c_str())) continue;
    FolderEntry& entry = entries.Append(FolderEntry());
    entry.name = entry_name;
    entry.is_folder = node.size < 0;
    entry.size = node.size < 0 ? 0 : node.size;
  }
  return entries;
}

bool Exists(const String& path) {
  for (const Node& node : kTree) {
    if (node.size < 0 && path.EqualsIgnoreCase(node.path)) return true;
  }
  return false;
}

String Current() { return "C:\\Other"; }
String NoCurrent() { return String(); }
void Pump() { ++g_pumps; }

const FileSystemView kView = {Enumerate, Exists, Current, Pump};
const FileSystemView kViewWithoutCurrent = {Enumerate, Exists, NoCurrent, nullptr};

String Joined(const FileList& list) {
  String out;
  for (const String& path : list.paths) out += path + "|";
  return out;
}

TEST(WalkFiles, OptionsOrderAndTotals) {
  struct {
    const char* pattern;
    unsigned options;
    const char* paths;
    int64_t total;
  } cases[] = {
      {"C:\\App\\*.tmp", 0, "C:\\App\\a.tmp|C:\\App\\both.tmp|", 11},
      // Recursive: a folder's own matches first, then each subfolder depth first.
      {"C:\\App\\*.tmp /s", 0,
       "C:\\App\\a.tmp|C:\\App\\both.tmp|C:\\App\\sub\\c.tmp|C:\\App\\sub\\deep\\d.tmp|C:\\App\\z\\f.tmp|", 1116},
      {"C:\\App\\*.tmp /S", 0,
       "C:\\App\\a.tmp|C:\\App\\both.tmp|C:\\App\\sub\\c.tmp|C:\\App\\sub\\deep\\d.tmp|C:\\App\\z\\f.tmp|", 1116},
      {"C:\\App\\*.bak", kWalkRecursive, "C:\\App\\b.bak|C:\\App\\sub\\e.bak|", 2020},
      {"C:\\App\\*", kWalkFoldersOnly, "C:\\App\\sub|C:\\App\\z|", 0},
      {"C:\\App\\*", kWalkFoldersToo,
       "C:\\App\\a.tmp|C:\\App\\b.bak|C:\\App\\both.tmp|C:\\App\\sub|C:\\App\\z|", 31},
      {"C:\\App\\*", kWalkSortDescending,
       "C:\\App\\both.tmp|C:\\App\\b.bak|C:\\App\\a.tmp|", 31},
      {"C:\\App\\*.none", kWalkRecursive, "", 0},
      {"C:\\Missing\\*.tmp", 0, "", 0},
  };
  for (auto& c : cases) {
    FileList list;
    list.paths.Append("stale");
    int found = WalkFiles(kView, c.pattern, c.options, list);
    EXPECT_STREQ(Joined(list).c_str(), c.paths) << c.pattern;
    EXPECT_EQ(list.total_size, c.total) << c.pattern;
    EXPECT_EQ(found, list.paths.Count()) << c.pattern;
  }
}

TEST(WalkFiles, KeepAppendsAndQuietDoesNotPump) {
  FileList list;
  g_pumps = 0;
  WalkFiles(kView, "C:\\App\\*.bak", kWalkQuiet, list);
  EXPECT_EQ(g_pumps, 0);
  WalkFiles(kView, "C:\\App\\a.tmp", kWalkKeep, list);
  EXPECT_EQ(g_pumps, 1);
  EXPECT_STREQ(Joined(list).c_str(), "C:\\App\\b.bak|C:\\App\\a.tmp|");
  EXPECT_EQ(list.total_size, 30);
  // Every level of a recursive walk pumps: App, sub, sub\deep and z.
  g_pumps = 0;
  WalkFiles(kView, "C:\\App\\*.tmp /s", 0, list);
  EXPECT_EQ(g_pumps, 4);
}

TEST(ListFileSpecifications, LinesFoldersAndErrors) {
  struct {
    const char* text;
    const char* default_folder;
    unsigned options;
    const char* paths;
    int64_t total;
    const char* errors;
  } cases[] = {
      // Every .tmp of C:\App and below, then the .bak files the same way; both.tmp is matched once.
      {"*.tmp;*.bak /s", "C:\\App", 0,
       "C:\\App\\a.tmp|C:\\App\\both.tmp|C:\\App\\sub\\c.tmp|C:\\App\\sub\\deep\\d.tmp|C:\\App\\z\\f.tmp|"
       "C:\\App\\b.bak|C:\\App\\sub\\e.bak|",
       3136, ""},
      {"both.tmp;*.tmp", "C:\\App", 0, "C:\\App\\both.tmp|C:\\App\\a.tmp|", 12,
       "The file \"C:\\App\\both.tmp\" occurs more than once.\r\n"},
      {"both.tmp;*.tmp", "C:\\App", kSpecDuplicatesAllowed, "C:\\App\\both.tmp|C:\\App\\a.tmp|C:\\App\\both.tmp|", 12, ""},
      // A line's own folder; the later specifications of the line are taken in it.
      {"C:\\App\\sub\\*.tmp;*.bak", "C:\\Other", 0, "C:\\App\\sub\\c.tmp|C:\\App\\sub\\e.bak|", 2100, ""},
      {"sub\\*.tmp;*.bak", "C:\\App", 0, "C:\\App\\sub\\c.tmp|C:\\App\\sub\\e.bak|", 2100, ""},
      // A line's " /s" is exact; " /S" stays with the specification, whose walk takes it in either case.
      {"*.bak /S", "C:\\App", 0, "C:\\App\\b.bak|C:\\App\\sub\\e.bak|", 2020, ""},
      // Lines are counted from 1; empty specifications are passed over.
      {"a.tmp\r\n;;\nnone.x", "C:\\App", 0, "C:\\App\\a.tmp|", 10,
       "The file specification \"C:\\App\\none.x\" on line 3 did not match any files.\r\n"},
      {"none.x", "C:\\App", kSpecNoLineNumbers, "", 0,
       "The file specification \"C:\\App\\none.x\" did not match any files.\r\n"},
      {"none.x", "C:\\App", kSpecNoMatchIsFine, "", 0, ""},
      // Without a default folder the current folder is the base.
      {"*.txt", "", 0, "C:\\Other\\g.txt|", 7, ""},
      {"g.txt", "C:\\Nowhere", 0, "", 0,
       "The default directory \"C:\\Nowhere\" does not exist.\r\n"
       "The file specification \"C:\\Nowhere\\g.txt\" on line 1 did not match any files.\r\n"},
      {"  \r\n ", "C:\\App", kSpecBlankIsError, "", 0, "No files were specified.\r\n"},
      {"  \r\n ", "C:\\App", 0, "", 0, ""},
      {"*.tmp;*.bak", "C:\\App", kWalkSortAscending,
       "C:\\App\\a.tmp|C:\\App\\b.bak|C:\\App\\both.tmp|", 31, ""},
  };
  for (auto& c : cases) {
    FileList list;
    String errors;
    ListFileSpecifications(kView, c.text, c.default_folder, c.options, &errors, list);
    EXPECT_STREQ(Joined(list).c_str(), c.paths) << c.text;
    EXPECT_EQ(list.total_size, c.total) << c.text;
    EXPECT_STREQ(errors.c_str(), c.errors) << c.text;
  }
}

TEST(ListFileSpecifications, RelativeWithoutAnyFolder) {
  FileList list;
  String errors;
  ListFileSpecifications(kViewWithoutCurrent, "x.tmp;C:\\App\\a.tmp", "", 0, &errors, list);
  EXPECT_STREQ(Joined(list).c_str(), "C:\\App\\a.tmp|");
  EXPECT_STREQ(errors.c_str(),
               "The file specification \"x.tmp\" on line 1 is not an absolute path.  Please include the drive and "
               "directory.\r\n");
  // Without an error text nothing is reported, and the matches are the same.
  ListFileSpecifications(kViewWithoutCurrent, "x.tmp;C:\\App\\a.tmp", "", 0, nullptr, list);
  EXPECT_STREQ(Joined(list).c_str(), "C:\\App\\a.tmp|");
}

}  // namespace
