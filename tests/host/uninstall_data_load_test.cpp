// Reading Uninstall.DAT back: the three parts, the line rules, the limits and the lines refused because
// the file may have been edited by anyone who can write the installation folder.
#include "uninstall/uninstall_data_load.h"

#include <gtest/gtest.h>

namespace {

String Message(TextTable& table, int n) { return LookUpMessage(table, n, "Prod", "C:\\WINDOWS"); }

TEST(UninstallDataLoad, PartsAsTheInstallationWritesThem) {
  TextTable texts;
  const String file =
      "C:\\App\\a.txt\r\n~C:\\App\\Sub\r\n!.dem\\shell\\open\r\n"
      "\r\n\r\n[Strings]\r\n~10\r\nFailed:\r\n%s\r\n~15\r\n\r\n~53\r\nRemove <product>?\r\n"
      "\r\n\r\n[Associations]\r\n.dem~!~Dem.File~!~open\r\n.x~!~X.File~!~print~!~to\r\n";
  LoadedUninstallData data = ParseUninstallData(file, texts);
  EXPECT_STREQ(data.file_list.c_str(), "C:\\App\\a.txt\r\n~C:\\App\\Sub\r\n!.dem\\shell\\open\r\n\r\n\r\n");
  EXPECT_STREQ(Message(texts, 10).c_str(), "Failed:\r\n%s");
  EXPECT_STREQ(Message(texts, 15).c_str(), "");
  EXPECT_STREQ(Message(texts, 53).c_str(), "Remove Prod?");  // the separator before [Associations] trimmed
  ASSERT_EQ(data.associations.Count(), 2);
  EXPECT_STREQ(data.associations[0].extension.c_str(), ".dem");
  EXPECT_STREQ(data.associations[0].file_class.c_str(), "Dem.File");
  EXPECT_STREQ(data.associations[0].verb.c_str(), "open");
  EXPECT_STREQ(data.associations[1].verb.c_str(), "print~!~to");  // further separators stay in the verb
  EXPECT_STREQ(data.unread_associations.c_str(), "");
}

// Ten file lines and the separator before [Strings] make 13 lines; the loader keeps that count, also when
// it refuses a line, so the progress of the removal stays where the file puts it.
TEST(UninstallDataLoad, LineCountKeptAndRefusedLinesEmptied) {
  String file;
  for (int i = 0; i < 10; ++i) file.AppendFormat("C:\\App\\f%d.txt\r\n", i);
  file += "\r\n\r\n[Strings]\r\n";
  TextTable texts;
  String list = ParseUninstallData(file, texts).file_list;
  EXPECT_EQ(list.Replace("\r\n", "\r\n"), 12);  // 13 lines
  EXPECT_TRUE(list.EndsWith("f9.txt\r\n\r\n\r\n"));

  const char mixed[] = "C:\\a\\x\nC:\\..\\y\r\0C:\\a\\z\n\rrelative\r\n";  // LF, CR, NUL, LF CR
  String mixed_text;
  mixed_text.AssignBytes(mixed, sizeof mixed - 1);
  list = ParseUninstallData(mixed_text, texts).file_list;
  EXPECT_STREQ(list.c_str(), "C:\\a\\x\r\n\r\n\r\nC:\\a\\z\r\n\r\n");
}

TEST(UninstallDataLoad, HeadersOnlyAsWholeLines) {
  struct {
    const char* file;
    const char* file_list;
    int associations;
  } cases[] = {
      // "[strings]" in any case; without it the whole file is the file list, [Associations] included
      {"C:\\a\\b\r\n[strings]\r\n[ASSOCIATIONS]\r\n.a~!~A~!~open\r\n", "C:\\a\\b\r\n", 1},
      {"C:\\a\\b\r\n[Associations]\r\n.a~!~A~!~open\r\n", "C:\\a\\b\r\n\r\n\r\n", 0},
      // inside a path or a text the headers are ordinary text
      {"C:\\a\\[Strings]\\b\r\n[Strings]\r\n~53\r\nsee [Associations] x\r\n", "C:\\a\\[Strings]\\b\r\n", 0},
      {"[Strings]", "", 0},
      {"", "", 0},
  };
  for (auto& c : cases) {
    TextTable texts;
    LoadedUninstallData data = ParseUninstallData(c.file, texts);
    EXPECT_STREQ(data.file_list.c_str(), c.file_list) << c.file;
    EXPECT_EQ(data.associations.Count(), c.associations) << c.file;
  }
}

TEST(UninstallDataLoad, MessageNumbersAndTextBoundaries) {
  TextTable texts;
  ParseUninstallData(
      "[Strings]\r\n~0\r\nzero\r\n~1001\r\nbig\r\n~1000\r\nlast \t\r\n\r\n~ 34 \r\none\n~not\ntwo\r\n"
      "~-5\r\nneg\r\n~4294967297\r\nwrapped\r\n",
      texts);
  EXPECT_STREQ(Message(texts, 0).c_str(), "");  // outside 1..1000: its text lines are passed over
  EXPECT_STREQ(Message(texts, 1).c_str(), "");  // the number itself is beyond 1000, not cut to 32 bits
  EXPECT_STREQ(Message(texts, 1000).c_str(), "last");
  EXPECT_STREQ(Message(texts, 34).c_str(), "one");  // a line starting with "~" ends the text
  EXPECT_EQ(texts.entries.Count(), 1001);
}

// At most 500 top-level lines of [Strings] are read; a message beyond them is not. The header's own line
// end is the first of them.
TEST(UninstallDataLoad, MessageLinesLimit) {
  struct {
    int lines_before;  // top-level lines before message 53's number
    const char* text;  // what message 53 reads as
  } cases[] = {{498, "inside"}, {499, "inside"}, {500, ""}, {600, ""}};
  for (auto& c : cases) {
    String file = "[Strings]";
    for (int i = 1; i < c.lines_before; ++i) file += "\r\nfiller";
    file += "\r\n~53\r\ninside\r\n";
    TextTable texts;
    ParseUninstallData(file, texts);
    EXPECT_STREQ(Message(texts, 53).c_str(), c.text) << c.lines_before;
  }
}

TEST(UninstallDataLoad, AssociationLinesAndLimit) {
  TextTable texts;
  LoadedUninstallData data =
      ParseUninstallData("[Strings]\r\n[Associations]\r\n.a~!~A\r\n.b~!~~!~open\r\n \t~!~B~!~open\r\n\r\n.c~!~C~!~open",
                         texts);
  ASSERT_EQ(data.associations.Count(), 1);
  EXPECT_STREQ(data.associations[0].extension.c_str(), ".c");

  // An installation writes up to 10,000 associations; all of them are read, and what lies beyond the
  // lines read is kept to be written back.
  String many = "[Strings]\r\n[Associations]";
  for (int i = 0; i < 10000; ++i) many.AppendFormat("\r\n.e%d~!~C%d~!~open", i, i);
  many += "\r\n.late~!~Late~!~open\r\n";
  data = ParseUninstallData(many, texts);
  EXPECT_EQ(data.associations.Count(), 9999);  // the header line's own end is the first line read
  EXPECT_STREQ(data.unread_associations.c_str(), ".e9999~!~C9999~!~open\r\n.late~!~Late~!~open\r\n");
}

TEST(UninstallDataLoad, RemovablePaths) {
  struct {
    const char* path;
    bool removable;
  } cases[] = {
      {"C:\\App\\a.txt", true},       {"c:\\App\\Sub\\", true},     {"\\\\srv\\share\\App\\x", true},
      {"C:\\a;b\\x.txt", true},       {"C:\\App\\v1.2\\x", true},
      {"C:\\", false},                {"C:\\\\", false},            {"C:", false},
      {"\\\\srv\\share", false},      {"\\\\srv\\share\\", false},  {"\\\\srv", false},
      {"C:\\App\\..\\Windows", false}, {"C:\\App/../x", false},     {"C:\\App\\.\\x", false},
      {"C:\\App\\...\\x", false},     {"C:\\App\\. .\\x", false},   {"C:\\..", false},
      {"App\\a.txt", false},          {"\\App\\a.txt", false},      {" C:\\App\\a.txt", false},
      {"C:App\\a.txt", false},        {"C:\\App\\*.*", false},      {"C:\\App\\a?.txt", false},
      {"C:\\App\\a.txt:stream", false}, {"\\\\?\\C:\\Windows", false}, {"\\\\.\\..\\x", false},
      {"", false},
  };
  for (auto& c : cases) EXPECT_EQ(IsRemovablePath(c.path), c.removable) << c.path;

  TextTable texts;
  EXPECT_STREQ(ParseUninstallData("~C:\\\r\n~C:\\App\\..\r\n~C:\\App\\Sub", texts).file_list.c_str(),
               "\r\n\r\n~C:\\App\\Sub");
}

TEST(UninstallDataLoad, RemovableClassKeys) {
  struct {
    const char* key;
    bool removable;
  } cases[] = {
      {".dem", true},          {"Dem.File\\shell\\open", true}, {"CLSIDs", true},
      {"CLSID", false},        {"clsid\\{0000}", false},        {"TypeLib\\{1}", false},
      {"*", false},            {"*\\shell\\x", false},          {"\\.dem", false},
      {"", false},             {"  ", false},
  };
  for (auto& c : cases) EXPECT_EQ(IsRemovableClassKey(c.key), c.removable) << c.key;
}

}  // namespace
