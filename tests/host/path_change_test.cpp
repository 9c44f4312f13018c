#include "actions/path_change.h"

#include <gtest/gtest.h>

namespace {

const String kLine = PathLine("C:\\APP");

TEST(PathChange, PathLine) { EXPECT_STREQ(kLine.c_str(), "PATH=%PATH%;C:\\APP\r\n"); }

TEST(PathChange, Adding) {
  struct {
    const char* in;
    const char* out;  // null: the text is left as it is
  } cases[] = {
      // A new, empty file holds the line alone.
      {"", "PATH=%PATH%;C:\\APP\r\n"},
      {"@ECHO OFF\r\n", "@ECHO OFF\r\nPATH=%PATH%;C:\\APP\r\n"},
      {"@ECHO OFF\n", "@ECHO OFF\nPATH=%PATH%;C:\\APP\r\n"},
      {"@ECHO OFF", "@ECHO OFF\r\nPATH=%PATH%;C:\\APP\r\n"},
      // command.com stops at a ^Z: the line goes before where it stood.
      {"@ECHO OFF\r\n\x1A", "@ECHO OFF\r\nPATH=%PATH%;C:\\APP\r\n"},
      {"@ECHO OFF\x1A", "@ECHO OFF\r\nPATH=%PATH%;C:\\APP\r\n"},
      {"\x1A", "PATH=%PATH%;C:\\APP\r\n"},
      // Already there, in any letter case: no second line.
      {"PATH=%PATH%;C:\\APP\r\n", nullptr},
      {"@ECHO OFF\r\npath=%path%;c:\\app\r\nSET X=1\r\n", nullptr},
      // Only a whole line counts: not the end of a longer one, nor a line without its line end.
      {"XPATH=%PATH%;C:\\APP\r\n", "XPATH=%PATH%;C:\\APP\r\nPATH=%PATH%;C:\\APP\r\n"},
      {"PATH=%PATH%;C:\\APP", "PATH=%PATH%;C:\\APP\r\nPATH=%PATH%;C:\\APP\r\n"},
  };
  for (auto& c : cases) {
    String text = c.in;
    EXPECT_EQ(AddPathLine(text, kLine), c.out != nullptr) << c.in;
    EXPECT_STREQ(text.c_str(), c.out ? c.out : c.in) << c.in;
  }
}

TEST(PathChange, Removing) {
  struct {
    const char* in;
    const char* out;  // null: nothing removed
  } cases[] = {
      {"PATH=%PATH%;C:\\APP\r\n", ""},
      {"@ECHO OFF\r\nPath=%Path%;c:\\App\r\nSET X=1\r\n", "@ECHO OFF\r\nSET X=1\r\n"},
      // Only the first one goes.
      {"PATH=%PATH%;C:\\APP\r\nPATH=%PATH%;C:\\APP\r\n", "PATH=%PATH%;C:\\APP\r\n"},
      // Without its CR LF: the last line, or one ended by a bare LF or a ^Z.
      {"@ECHO OFF\r\nPATH=%PATH%;C:\\APP", "@ECHO OFF\r\n"},
      {"@ECHO OFF\nPATH=%PATH%;C:\\APP\nSET X=1\n", "@ECHO OFF\n\nSET X=1\n"},
      {"@ECHO OFF\r\nPATH=%PATH%;C:\\APP\x1A", "@ECHO OFF\r\n\x1A"},
      // Another folder whose name begins with the same text, or a longer line, is never cut.
      {"PATH=%PATH%;C:\\APPS\r\n", nullptr},
      {"PATH=%PATH%;C:\\APPS", nullptr},
      {"SET XPATH=%PATH%;C:\\APP\r\n", nullptr},
      {"REM PATH=%PATH%;C:\\APP", nullptr},
      {"", nullptr},
      // The whole line is preferred to an earlier line without its CR LF.
      {"PATH=%PATH%;C:\\APP\nPATH=%PATH%;C:\\APP\r\n", "PATH=%PATH%;C:\\APP\n"},
  };
  for (auto& c : cases) {
    String text = c.in;
    EXPECT_EQ(RemovePathLine(text, kLine), c.out != nullptr) << c.in;
    EXPECT_STREQ(text.c_str(), c.out ? c.out : c.in) << c.in;
  }
}

}  // namespace
