/*
 * Checks how a command line is cut into atoms and how atoms become options, plus the usage text
 * and the setup path found in the first item. Splitting closes an open quote and halves doubled
 * ones, and the same quoting rules show again in the option values. In the tables, a parse that
 * succeeds is judged by the options it filled, and one that fails by the exact fault text it left.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(NextCommandLineAtom, QuotingRules) {
  struct {
    const char* in;
    const char* atom;
    const char* rest;
  } cases[] = {
      {"", "", ""},
      {" \t\r\n", "", ""},
      {"  /a /b", "/a", "/b"},
      {"/a\t/b", "/a", "/b"},
      {"/d:\"c:\\my dir\" /a", "/d:\"c:\\my dir\"", "/a"},
      {"/d:\"c:\\my dir\"x /a", "/d:\"c:\\my dir\"x", "/a"},
      {"/n:\"say \"\"hi\"\"\" /a", "/n:\"say \"hi\"\"", "/a"},
      {"/d:\"open to the end", "/d:\"open to the end\"", ""},
      {"\"\"", "\"\"", ""},
      {"a\"b c\"d e", "a\"b c\"d", "e"},
  };
  for (auto& c : cases) {
    // The string is both input and output: the atom is cut off its front together with the blanks
    // before the next one, so "  /a /b" leaves "/b".
    String remainder = c.in;
    EXPECT_STREQ(NextCommandLineAtom(remainder).c_str(), c.atom) << c.in;
    EXPECT_STREQ(remainder.c_str(), c.rest) << c.in;
  }
}

TEST(ParseCommandLine, Options) {
  CommandLineOptions o;
  String fault;
  // Switches may start with a dash or a slash and come in either case. Inside quoted values a
  // backquote stands for a double quote and ~~ for a line break, since neither can be written
  // there directly as itself.
  ASSERT_TRUE(ParseCommandLine("-A /D:\"c:\\Program Files\\X\" /n:Name /u:\"Prod\" "
                               "/r:\"notepad `a b`\" /b1:\"echo 1~~echo 2\" /B2:\"x\" /b3:\"y",
                               o, fault));
  EXPECT_TRUE(o.automatic_mode);
  EXPECT_TRUE(o.uninstall_mode);
  EXPECT_STREQ(o.install_dir.c_str(), "c:\\Program Files\\X");
  EXPECT_STREQ(o.display_name.c_str(), "Name");
  EXPECT_STREQ(o.uninstall_key_name.c_str(), "Prod");
  EXPECT_STREQ(o.launch_on_exit.c_str(), "notepad \"a b\"");
  EXPECT_STREQ(o.batch_additions[0].c_str(), "echo 1\r\necho 2");
  EXPECT_STREQ(o.batch_additions[1].c_str(), "x");
  EXPECT_STREQ(o.batch_additions[2].c_str(), "y");
}

// The outer quotes are dropped when they enclose the whole value; in "c:\a"b text follows the
// closing quote, so both quotes stay. A repeated option replaces the earlier value, and a lone
// slash is passed over.
TEST(ParseCommandLine, Values) {
  struct {
    const char* line;
    const char* install_dir;
  } cases[] = {
      {"/d:c:\\plain", "c:\\plain"},
      {"/d:\"c:\\with space\"", "c:\\with space"},
      {"/d:\"c:\\open", "c:\\open"},
      {"/d:\"c:\\a\"b", "\"c:\\a\"b"},
      {"/d:\"q\"\"uote\"", "q\"uote"},
      {"/d:first /d:second", "second"},
      {"/ /d:x", "x"},
  };
  for (auto& c : cases) {
    CommandLineOptions o;
    String fault;
    ASSERT_TRUE(ParseCommandLine(c.line, o, fault)) << c.line;
    EXPECT_STREQ(o.install_dir.c_str(), c.install_dir) << c.line;
  }
}

// Without a name the key stays empty although uninstall mode is on, so the mode has to be read
// from the flag and not from the key.
TEST(ParseCommandLine, UninstallOption) {
  struct {
    const char* line;
    const char* key;
  } cases[] = {{"/u:\"My Product\"", "My Product"}, {"/u", ""}, {"/uninstall", ""}, {"-U:name", "name"}};
  for (auto& c : cases) {
    CommandLineOptions o;
    String fault;
    ASSERT_TRUE(ParseCommandLine(c.line, o, fault)) << c.line;
    EXPECT_TRUE(o.uninstall_mode) << c.line;
    EXPECT_STREQ(o.uninstall_key_name.c_str(), c.key) << c.line;
  }
}

// An atom without a leading slash or dash is reported whole as unexpected; a bad switch is
// reported as illegal, without its lead character. The values of /r and /b1 must be quoted, unlike
// those of /d and /u.
TEST(ParseCommandLine, Faults) {
  struct {
    const char* line;
    const char* fault;
  } cases[] = {
      {"setup", "Unexpected command line parameter:\nsetup"},
      {"/a \"quoted\"", "Unexpected command line parameter:\n\"quoted\""},
      {"/ab", "Illegal command line atom:\nab"},
      {"-x", "Illegal command line atom:\nx"},
      {"/r:notepad", "Illegal command line atom:\nr:notepad"},
      {"/b1:echo", "Illegal command line atom:\nb1:echo"},
      {"/b4:\"echo\"", "Illegal command line atom:\nb4:\"echo\""},
  };
  for (auto& c : cases) {
    CommandLineOptions o;
    String fault;
    EXPECT_FALSE(ParseCommandLine(c.line, o, fault)) << c.line;
    EXPECT_STREQ(fault.c_str(), c.fault) << c.line;
  }
}

TEST(ParseCommandLine, TwentiethAtomIgnored) {
  String line;
  for (int i = 0; i < 19; ++i) line += "/d:x ";
  CommandLineOptions o;
  String fault;
  EXPECT_TRUE(ParseCommandLine((line + "/bad").c_str(), o, fault));
  // One entry is five characters long, so Mid(5) drops exactly one. That makes /bad the nineteenth
  // atom, which is still read and refused.
  EXPECT_FALSE(ParseCommandLine((line.Mid(5) + "/bad").c_str(), o, fault));
}

TEST(UsageText, ExactText) {
  EXPECT_STREQ(UsageText("Illegal command line atom:\nx", "setup.exe").c_str(),
               "Illegal command line atom:\nx\r\n\r\nUsage:\r\n"
               "setup.exe [/a] [/b1:\"commands\"] [/b2:\"commands\"] [/b3:\"commands\"] [/d:\"dir\"] "
               "[/n:\"name\"] [/u:\"name\"] [/r:\"program\"]\r\n\r\n"
               "/a" "                  " "\tAutomatic mode.\r\n"
               "/d:\"dir\"" "        " "\tOverride installation directory.\r\n"
               "/b1:\"commands\"\tAdd commands to the end of the Pre-Installation Batch.\r\n"
               "/b2:\"commands\"\tAdd commands to the end of the Post-Installation Batch.\r\n"
               "/b3:\"commands\"\tAdd commands to the end of the Installation-Exit Batch.\r\n"
               "/n:\"name\"\tOverride product name.\r\n"
               "/u:\"name\"\tUninstall product by name.\r\n"
               "/r:\"program\"\tRun the specified program after a successful installation.");
  // The fault is inserted as plain text: used as a printf pattern, the "% s" in it would be taken
  // for a conversion.
  EXPECT_EQ(UsageText("100% sure", "setup.exe").Find("100% sure\r\n\r\nUsage:\r\nsetup.exe [/a]"), 0);
}

// The extension is added when the last path part has no dot, so the dot in the folder v1.0 does
// not count. Empty input stays empty and does not become a bare ".EXE".
TEST(InstallSourceFromCommandLine, FirstItem) {
  struct {
    const char* line;
    const char* source;
  } cases[] = {
      {"\"C:\\My Setups\\setup\" /a", "C:\\My Setups\\setup.EXE"},
      {"C:\\setups\\setup.exe /a", "C:\\setups\\setup.exe"},
      {"  C:\\setups\\setup", "C:\\setups\\setup.EXE"},
      {"C:\\v1.0\\setup", "C:\\v1.0\\setup.EXE"},
      {"\"C:\\dir\\a.b.exe\"", "C:\\dir\\a.b.exe"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_STREQ(InstallSourceFromCommandLine(c.line).c_str(), c.source) << c.line;
}

}  // namespace
