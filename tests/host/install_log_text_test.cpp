// The section an installation appends to Install.LOG.
#include "actions/install_log_text.h"

#include <gtest/gtest.h>

namespace {

// Pins down the text that an installation adds to its log: a header whose type and version lines
// come and go with the facts, then the action log and the report. The tests start from one set of
// facts, change single members and compare with literal text. The section tests take the header
// from InstallLogHeader itself, so the whole header is checked word for word only by the first
// test.
InstallLogFacts Facts() {
  InstallLogFacts facts;
  facts.display_name = "Demo";
  facts.install_date.date = MakeDate(1, 5, 2007, 2007);
  facts.install_date.hour = 15;
  facts.install_date.minute = 4;
  facts.install_date.second = 9;
  facts.install_dir = "C:\\Program Files\\Demo";
  return facts;
}

TEST(InstallLogText, HeaderLines) {
  // Hour 15, minute 4, second 9 must print as 3:04:09p: a twelve-hour clock, no leading zero on
  // the hour, two digits for minutes and seconds.
  const char* const kTop = "\r\nInstallation log for: Demo\r\nInstall date: 5-Jan-2007 3:04:09p\r\n";
  const char* const kBottom = "Install location: C:\\Program Files\\Demo\r\nInstaller version: 16.0\r\n";
  struct {
    bool registered, reinstall;
    const char* version;
    const char* type_line;
    const char* version_line;
  } cases[] = {
      {false, false, "", "", ""},
      {false, true, " \t", "", ""},  // no registration, no type line; a blank version, no version line
      {true, false, "2.5", "Install type: New\r\n", "Product version: 2.5\r\n"},
      {true, true, "2.5 beta", "Install type: Reinstall\r\n", "Product version: 2.5 beta\r\n"},
  };
  for (auto& c : cases) {
    InstallLogFacts facts = Facts();
    facts.registered = c.registered;
    facts.reinstall = c.reinstall;
    facts.display_version = c.version;
    // The type line comes before the location and the version line after the installer version;
    // the header closes with an empty line whichever of them are present.
    const String expected = String(kTop) + c.type_line + kBottom + c.version_line + "\r\n";
    EXPECT_STREQ(InstallLogHeader(facts).c_str(), expected.c_str()) << c.registered << c.reinstall << c.version;
  }
}

TEST(InstallLogText, SectionKeepsTextsAsTheyStand) {
  InstallLogFacts facts = Facts();
  facts.display_name = "100% %s %n";  // never read as a format
  const String header = InstallLogHeader(facts);
  EXPECT_GE(header.Find("Installation log for: 100% %s %n\r\n"), 0);
  struct {
    const char* log;
    const char* report;
    const char* body;
  } cases[] = {
      {"", "Done\r\n\r\n", "Done\r\n\r\n"},
      {"\r\n \r\n\t", "Done\r\n\r\n", "Done\r\n\r\n"},  // a blank log is left out
      {"Deleted file: C:\\a\r\n", "Failed\r\n", "Deleted file: C:\\a\r\n\r\nFailed\r\n"},
      {"Deleted file: C:\\a\r\n", "", "Deleted file: C:\\a\r\n\r\n"},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(InstallLogSection(facts, c.log, c.report).c_str(), (header + c.body).c_str()) << c.log;
  }
}

TEST(InstallLogText, LongTextsArriveWhole) {
  String log, report;
  log.SetLength(100000);
  for (int i = 0; i < log.Length(); ++i) log.Data()[i] = static_cast<char>('a' + i % 26);
  report.SetLength(70000);
  for (int i = 0; i < report.Length(); ++i) report.Data()[i] = 'r';
  report.Append("END");
  const InstallLogFacts facts = Facts();
  const String section = InstallLogSection(facts, log, report);
  const String header = InstallLogHeader(facts);
  // The 2 is the line end between log and report, so 100000 + 2 + 70003 characters must follow the
  // header.
  ASSERT_EQ(section.Length(), header.Length() + log.Length() + 2 + report.Length());
  EXPECT_TRUE(section.Mid(header.Length(), log.Length()).Equals(log));
  EXPECT_TRUE(section.EndsWith("rrrEND"));
}

}  // namespace
