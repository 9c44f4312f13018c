/*
 * Checks the text rules for shortcut paths. They add the .LNK ending, compare two shortcut files
 * after that ending is added, find a shortcut's folder, clean a quoted path and take a target out
 * of the arguments. The functions work on strings alone, so the paths in the tables need not
 * exist.
 */
#include "actions/shortcut_rules.h"

#include <gtest/gtest.h>

TEST(ShortcutRules, LinkEndingLooksAtTheNameOnly) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\Desk\\Tool", "C:\\Desk\\Tool.LNK"},
      {"C:\\Desk\\Tool.lnk", "C:\\Desk\\Tool.lnk"},
      {"C:\\Desk\\Tool.LnK", "C:\\Desk\\Tool.LnK"},
      {"C:\\Desk\\Old.lnk copy", "C:\\Desk\\Old.lnk copy"},  // ".lnk" inside the name also counts
      {"C:\\Links.lnk\\Tool", "C:\\Links.lnk\\Tool.LNK"},    // a folder's ".lnk" does not
      {"C:\\Desk\\Group\\Tool.exe", "C:\\Desk\\Group\\Tool.exe.LNK"},
      {"Tool", "Tool.LNK"},
  };
  for (auto& c : cases) EXPECT_STREQ(WithLinkEnding(c.in).c_str(), c.out) << c.in;
}

// The first pair matches because the bare name gains ".LNK" and letter case is ignored. "App.exe"
// gains the ending too, becoming "App.exe.LNK", and so differs from "App.LNK".
TEST(ShortcutRules, SameFileAfterTheEndingRule) {
  struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\Win\\Start Menu\\Programs\\G\\App", "c:\\win\\start menu\\programs\\g\\app.lnk", true},
      {"C:\\Win\\Start Menu\\Programs\\G\\App", "C:\\Win\\Start Menu\\Programs\\G\\App", true},
      {"C:\\Win\\All Users\\Programs\\G\\App", "C:\\Win\\Start Menu\\Programs\\G\\App", false},
      {"C:\\P\\App", "C:\\P\\App.exe", false},
  };
  for (auto& c : cases) EXPECT_EQ(IsSameShortcutFile(c.a, c.b), c.same) << c.a << " | " << c.b;
}

// A file directly in a drive's root keeps the backslash, since "C:" alone would mean the current
// folder of that drive.
TEST(ShortcutRules, FolderOfAShortcutFile) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\Desk\\Group\\Tool.LNK", "C:\\Desk\\Group"},
      {"C:\\Desk\\A;B\\Tool.LNK", "C:\\Desk\\A;B"},  // ";" is part of a name here
      {"C:\\Tool.LNK", "C:\\"},
      {"Tool.LNK", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(ShortcutFolderOf(c.in).c_str(), c.out) << c.in;
}

// Blanks go first outside the quotes and then inside them, and the quotes come off only as a pair.
TEST(ShortcutRules, CleanQuotedPath) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  \" C:\\Work \"  ", "C:\\Work"},
      {"C:\\Work", "C:\\Work"},
      {"\"C:\\Work", "\"C:\\Work"},  // an unmatched quote stays
      {"\"\"", ""},
      {"   ", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(CleanQuotedPath(c.in).c_str(), c.out) << c.in;
}

// A target is taken only when the arguments begin with ~ and a quote at once. In the case with
// three quotes, the outer pair delimits and each doubled quote becomes one, giving a path still in
// quotes, which the cleaning then removes. Blanks before the remaining arguments are dropped.
TEST(ShortcutRules, TargetTakenFromTheArguments) {
  struct {
    const char* arguments;
    bool taken;
    const char* target;
    const char* rest;
  } cases[] = {
      {"~\"C:\\WINDOWS\\notepad.exe\" readme.txt", true, "C:\\WINDOWS\\notepad.exe", "readme.txt"},
      {"~\"C:\\My \"\"Tools\"\"\\t.exe\"   -a \"b c\"", true, "C:\\My \"Tools\"\\t.exe", "-a \"b c\""},
      {"~\" C:\\t.exe \"", true, "C:\\t.exe", ""},
      {"~\"\"\"C:\\q.exe\"\"\" x", true, "C:\\q.exe", "x"},  // quotes doubled inside are cleaned too
      {"~\"C:\\no end", true, "C:\\no end", ""},
      {"\"C:\\t.exe\" x", false, "original", "\"C:\\t.exe\" x"},
      {" ~\"C:\\t.exe\" x", false, "original", " ~\"C:\\t.exe\" x"},
      {"~C:\\t.exe", false, "original", "~C:\\t.exe"},
      {"", false, "original", ""},
  };
  for (auto& c : cases) {
    String arguments = c.arguments;
    // A value no case can produce, so a refused call shows that it left the target alone.
    String target = "original";
    EXPECT_EQ(TakeTargetFromArguments(arguments, target), c.taken) << c.arguments;
    EXPECT_STREQ(target.c_str(), c.target) << c.arguments;
    EXPECT_STREQ(arguments.c_str(), c.rest) << c.arguments;
  }
}
