/*
 * Checks path handling as pure text work, with tables of inputs and expected results for drive,
 * root, relative and network forms. Joining, splitting and comparing return a result, while
 * MakeAbsolute rewrites the path it is given and returns whether it changed it. The cases centre
 * on where a backslash is added, kept or dropped.
 */
#include "core/path.h"

#include <gtest/gtest.h>

namespace {

struct TwoIn {
  const char* a;
  const char* b;
  const char* out;
};

// Exactly one backslash ends up between the parts, whichever side brings it. A bare "C:" gets
// none, because "C:\x" would name the root instead of the drive's current folder. An empty part
// adds nothing.
TEST(JoinPath, Rules) {
  TwoIn cases[] = {
      {"C:\\", "x.txt", "C:\\x.txt"},    {"C:\\dir", "\\x", "C:\\dir\\x"},  {"C:", "x", "C:x"},
      {"C:\\dir\\", "\\x", "C:\\dir\\x"}, {"", "x", "x"},                    {"C:\\dir", "", "C:\\dir"},
      {"C:\\dir", "x", "C:\\dir\\x"},    {"C:\\dir\\", "x", "C:\\dir\\x"},  {"\\\\srv\\sh", "a", "\\\\srv\\sh\\a"},
  };
  for (auto& c : cases) EXPECT_STREQ(JoinPath(c.a, c.b).c_str(), c.out) << c.a << " + " << c.b;
}

// A drive root keeps its backslash even in FolderPart, as "C:" alone means something else. In the
// quoted case the ";" between a and b is inside quotes, so the scan goes on to the one after the
// closing quote, and the last backslash before that ends the folder.
TEST(PathParts, FolderNameAndSlash) {
  struct {
    const char* path;
    const char* folder;
    const char* with_slash;
    const char* name;
  } cases[] = {
      {"C:\\Data\\x.txt", "C:\\Data", "C:\\Data\\", "x.txt"},
      {"C:\\x.txt", "C:\\", "C:\\", "x.txt"},
      {"C:x.txt", "C:", "C:", "x.txt"},
      {"x.txt", "", "", "x.txt"},
      {"\\x.txt", "", "", "x.txt"},
      {"C:\\Data\\*.tmp;*.bak /s", "C:\\Data", "C:\\Data\\", "*.tmp;*.bak /s"},
      // The folder part stops at the first ";" outside quotes, the name part does not.
      {"*.tmp;C:\\x\\*.bak", "", "", "*.bak"},
      {"\"C:\\a;b\\x\";y", "\"C:\\a;b", "\"C:\\a;b\\", "x\";y"},
      {"\\\\srv\\share\\f", "\\\\srv\\share", "\\\\srv\\share\\", "f"},
      {"", "", "", ""},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(FolderPart(c.path).c_str(), c.folder) << c.path;
    EXPECT_STREQ(FolderPartWithSlash(c.path).c_str(), c.with_slash) << c.path;
    EXPECT_STREQ(NamePart(c.path).c_str(), c.name) << c.path;
  }
}

// Leading spaces are skipped. What follows must be a letter, a colon and a backslash, or two
// backslashes; "C:x" and "\x" still depend on the current folder or drive.
TEST(IsAbsolutePath, Forms) {
  struct {
    const char* text;
    bool absolute;
  } cases[] = {
      {"C:\\x", true}, {"  c:\\", true}, {"\\\\srv\\s", true}, {"C:x", false}, {"\\x", false},
      {"x", false},    {"1:\\x", false}, {"", false},          {"   ", false},
  };
  for (auto& c : cases) EXPECT_EQ(IsAbsolutePath(c.text), c.absolute) << c.text;
}

// Parts that the path lacks come from the base: "\f.txt" takes only the drive, and "D:f.txt" keeps
// its own drive but takes the folder, giving D:\Base\f.txt. A base that is not absolute changes
// nothing.
TEST(MakeAbsolute, AgainstBase) {
  struct {
    const char* path;
    const char* base;
    const char* out;
    bool changed;
  } cases[] = {
      {"sub\\f.txt", "C:\\Base", "C:\\Base\\sub\\f.txt", true},
      {"\\f.txt", "C:\\Base", "C:\\f.txt", true},
      {"D:\\f.txt", "C:\\Base", "D:\\f.txt", false},
      {"D:f.txt", "C:\\Base", "D:\\Base\\f.txt", true},
      {"  f.txt  ", "C:\\Base\\", "C:\\Base\\f.txt", true},  // trimmed, no doubled backslash
      {"f.txt", "C:\\", "C:\\f.txt", true},
      {"\\\\srv\\s\\f", "C:\\Base", "\\\\srv\\s\\f", false},
      {"f.txt", "\\\\srv\\s", "\\\\srv\\s\\f.txt", true},
      {"\\f.txt", "\\\\srv\\s", "\\f.txt", false},  // no drive to take
      {"f.txt", "relative", "f.txt", false},
      {"f.txt", "", "f.txt", false},
      {"", "C:\\Base", "", false},
  };
  for (auto& c : cases) {
    // Each case needs its own String, because MakeAbsolute edits it in place.
    String path = c.path;
    EXPECT_EQ(MakeAbsolute(path, c.base), c.changed) << c.path << " in " << c.base;
    EXPECT_STREQ(path.c_str(), c.out) << c.path << " in " << c.base;
  }
}

// The asterisk option admits "*" alone, while the wildcard option admits "?" as well; neither
// admits ";". A colon is valid only after the drive letter, and one surrounding pair of quotes is
// accepted.
TEST(IsValidPathSyntax, ForbiddenSets) {
  struct {
    const char* path;
    unsigned options;
    bool valid;
  } cases[] = {
      {"C:\\Program Files\\App", 0, true},
      {"\"C:\\Program Files\\App\"", 0, true},
      {"C:\\a*b", 0, false},
      {"C:\\a;b", 0, false},
      {"C:\\a?b", 0, false},
      {"C:\\a/b", 0, false},
      {"C:\\a|b", 0, false},
      {"C:\\a<b", 0, false},
      {"C:\\a:b", 0, false},
      {"1:\\x", 0, false},
      {"", 0, false},
      {"   ", kSyntaxTrim, false},
      {" C:\\x ", kSyntaxTrim, true},
      {"\"", 0, false},  // a lone quote is no pair
      {"C:\\a*b", kSyntaxAllowAsterisk, true},
      {"C:\\a?b", kSyntaxAllowAsterisk, false},
      {"C:\\a?*b", kSyntaxAllowWildcards, true},
      {"C:\\a;*b", kSyntaxAllowWildcards, false},
  };
  for (auto& c : cases) EXPECT_EQ(IsValidPathSyntax(c.path, c.options), c.valid) << c.path << " " << c.options;
}

TEST(IsSameFolder, CaseAndTrailingBackslashes) {
  EXPECT_TRUE(IsSameFolder("C:\\Program Files\\", "c:\\program files"));
  EXPECT_TRUE(IsSameFolder("C:\\A\\\\\\", "C:\\a"));
  EXPECT_FALSE(IsSameFolder("C:\\A", "C:\\AB"));
  // Once trailing backslashes are ignored, "\" is empty too, so it equals the empty path.
  EXPECT_TRUE(IsSameFolder("", "\\"));
}

}  // namespace
