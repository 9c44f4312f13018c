// The self-removal batch, the uninstaller named by a record's command and the interpreter's command line.
#include "uninstall/self_removal.h"

#include <gtest/gtest.h>

namespace {

TEST(SelfRemoval, BatchText) {
  struct {
    SelfRemovalPaths paths;
    const char* text;
  } cases[] = {
      {{"C:\\P\\Un\\uninst.exe", "C:\\P\\Un", "C:\\P", "C:\\T\\vu1.bat"},
       ":Repeat\r\ndel \"C:\\P\\Un\\uninst.exe\"\r\nif exist \"C:\\P\\Un\\uninst.exe\" goto Repeat\r\n"
       "rd \"C:\\P\\Un\"\r\nrd \"C:\\P\"\r\ndel \"C:\\T\\vu1.bat\"\r\n"},
      // no uninstall folder of its own: one rd line
      {{"C:\\P\\uninst.exe", "", "C:\\P", "C:\\T\\b.bat"},
       ":Repeat\r\ndel \"C:\\P\\uninst.exe\"\r\nif exist \"C:\\P\\uninst.exe\" goto Repeat\r\n"
       "rd \"C:\\P\"\r\ndel \"C:\\T\\b.bat\"\r\n"},
      // a copy that is not the registered uninstaller stays
      {{"", "", "C:\\P", "C:\\T\\b.bat"}, "rd \"C:\\P\"\r\ndel \"C:\\T\\b.bat\"\r\n"},
      // "%" would be expanded by the interpreter; a line break would start a command of its own
      {{"C:\\100%\\%PATH%.exe", "", "C:\\100%\r\ndel C:\\x", "C:\\T\\b.bat"},
       ":Repeat\r\ndel \"C:\\100%%\\%%PATH%%.exe\"\r\nif exist \"C:\\100%%\\%%PATH%%.exe\" goto Repeat\r\n"
       "del \"C:\\T\\b.bat\"\r\n"},
      {{"C:\\a\"b.exe", "", "C:\\P", "C:\\T\\b.bat"}, "rd \"C:\\P\"\r\ndel \"C:\\T\\b.bat\"\r\n"},
  };
  for (auto& c : cases) EXPECT_STREQ(SelfRemovalBatchText(c.paths).c_str(), c.text) << c.text;
}

TEST(SelfRemoval, UninstallerOfARecordCommand) {
  struct {
    const char* command;
    const char* path;
  } cases[] = {
      {"\"C:\\Program Files\\P\\uninst.exe\" /u:\"P\"", "C:\\Program Files\\P\\uninst.exe"},
      {"\"C:\\P\\u.exe\" /a /u:\"P\"", "C:\\P\\u.exe"},
      {"C:\\Program Files\\P\\uninst.exe /u:\"P /x\"", "C:\\Program Files\\P\\uninst.exe"},  // written unquoted
      {"C:\\P\\u.exe /a /u:\"P\"", "C:\\P\\u.exe"},
      {"C:\\P\\u.exe", "C:\\P\\u.exe"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(UninstallerPathOf(c.command).c_str(), c.path) << c.command;
}

TEST(SelfRemoval, CommandLine) {
  EXPECT_STREQ(SelfRemovalCommandLine("C:\\WINDOWS\\system32\\cmd.exe", "C:\\DOCUME~1\\x.bat").c_str(),
               "\"C:\\WINDOWS\\system32\\cmd.exe\" /c C:\\DOCUME~1\\x.bat");
  // the start-up paths quote an interpreter with a space; it is quoted once, and a batch without a short
  // name is quoted
  EXPECT_STREQ(SelfRemovalCommandLine("\"C:\\My Tools\\cmd.exe\"", "C:\\a b\\x.bat").c_str(),
               "\"C:\\My Tools\\cmd.exe\" /c \"C:\\a b\\x.bat\"");
}

}  // namespace
