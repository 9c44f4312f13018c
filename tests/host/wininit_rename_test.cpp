#include "actions/wininit_rename.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(WininitRename, AddsLineAtEndOfRenameSection) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      // A missing file reads as the empty text: the section goes on a line of its own.
      {"", "\r\n[rename]\r\nNUL=C:\\NEW.TXT"},
      {"[boot]\r\nshell=x", "[boot]\r\nshell=x\r\n[rename]\r\nNUL=C:\\NEW.TXT"},
      {"[boot]\r\nshell=x\r\n", "[boot]\r\nshell=x\r\n[rename]\r\nNUL=C:\\NEW.TXT"},
      {"[boot]\nshell=x\n", "[boot]\nshell=x\n[rename]\r\nNUL=C:\\NEW.TXT"},
      // An existing section, in any letter case: the new line follows the lines already there, which
      // Windows carries out first.
      {"[Rename]\r\nNUL=C:\\OLD.TXT", "[Rename]\r\nNUL=C:\\OLD.TXT\r\nNUL=C:\\NEW.TXT"},
      {"[RENAME]", "[RENAME]\r\nNUL=C:\\NEW.TXT"},
      {"[rename]\r\n", "[rename]\r\nNUL=C:\\NEW.TXT\r\n"},
      {"[rename]\r\nA=B  \r\n\r\n[other]\r\nk=v\r\n", "[rename]\r\nA=B  \r\nNUL=C:\\NEW.TXT\r\n\r\n[other]\r\nk=v\r\n"},
      {"[x]\r\n[rename]\r\nA=B\r\n  [later]\r\n", "[x]\r\n[rename]\r\nA=B\r\nNUL=C:\\NEW.TXT\r\n  [later]\r\n"},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(AddWininitRenameLine(c.in, "NUL", "C:\\NEW.TXT").c_str(), c.out) << c.in;
  }
}

TEST(WininitRename, DeletionBeforeReplacementKeepsItsPlace) {
  String text = AddWininitRenameLine("", "NUL", "C:\\APP\\MAIN.EXE");
  text = AddWininitRenameLine(text, "C:\\APP\\MAIN.EXE", "C:\\APP\\VNB1.TMP");
  EXPECT_STREQ(text.c_str(), "\r\n[rename]\r\nNUL=C:\\APP\\MAIN.EXE\r\nC:\\APP\\MAIN.EXE=C:\\APP\\VNB1.TMP");
}

TEST(WininitRename, RemovesTheDeletionOfAReplacedFile) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\r\n[rename]\r\nNUL=C:\\APP\\MAIN~1.EXE", "\r\n[rename]"},
      {"[Rename]\r\nnul=c:\\app\\main~1.exe  \r\nA=B\r\n", "[Rename]\r\nA=B\r\n"},
      {"[rename]\nX=Y\nNUL=C:\\APP\\MAIN~1.EXE\nNUL=C:\\APP\\MAIN~1.EXE\n[x]\n", "[rename]\nX=Y\n[x]\n"},
      // Only that file's deletion, only in the section.
      {"[rename]\r\nNUL=C:\\APP\\MAIN~1.EXEC\r\nC:\\APP\\MAIN~1.EXE=NUL\r\n",
       "[rename]\r\nNUL=C:\\APP\\MAIN~1.EXEC\r\nC:\\APP\\MAIN~1.EXE=NUL\r\n"},
      {"[boot]\r\nNUL=C:\\APP\\MAIN~1.EXE\r\n[rename]\r\n[other]\r\nNUL=C:\\APP\\MAIN~1.EXE",
       "[boot]\r\nNUL=C:\\APP\\MAIN~1.EXE\r\n[rename]\r\n[other]\r\nNUL=C:\\APP\\MAIN~1.EXE"},
      {"", ""},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(RemoveWininitDeletionLine(c.in, "C:\\APP\\MAIN~1.EXE").c_str(), c.out) << c.in;
  }
}

TEST(WininitRename, LongFileSurvivesWhole) {
  // Longer than the 65,535 bytes a formatted text may have.
  String text;
  text.SetLength(70000);
  std::memset(text.Data(), ';', 70000);
  text.Append("\r\n");
  String edited = AddWininitRenameLine(text, "NUL", "C:\\X");
  ASSERT_EQ(edited.Length(), text.Length() + 18);
  EXPECT_TRUE(edited.BeginsWith(text.c_str()));
  EXPECT_TRUE(edited.EndsWith("[rename]\r\nNUL=C:\\X"));
}

}  // namespace
