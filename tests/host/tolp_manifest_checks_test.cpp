// The builder's checks of what a manifest asks for: names inside the installation that Windows would refuse or
// that leave their folder, settings the runtime refuses or cuts, settings that do nothing, and every file read
// answered with the manifest line and the system's reason; all of a manifest's errors in one run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "installed_names.h"
#include "manifest.h"

namespace fs = std::filesystem;

// The table pairs names just inside a rule with names just outside it: dots within a part pass but
// a part ".." that climbs out does not, COM10 is no device while CON is, and 259 characters fit
// where 260 do not. "sub\..\..\x" goes down one folder and up two, so it ends outside.
TEST(InstalledNames, WindowsNamesThatStayInTheirFolder) {
  struct {
    std::string name;
    const char* problem;  // a word of the reason; "" for a valid name
  } cases[] = {
      {"a.txt", ""},
      {"docs\\sub/a b.txt", ""},
      {"x..y.txt", ""},
      {"COM10", ""},
      {"CONSOLE.txt", ""},
      {"..\\..\\x", "leaves its folder"},
      {"sub\\..\\..\\x", "leaves its folder"},
      {"a/../../x", "leaves its folder"},
      {"..", "leaves its folder"},
      {"C:\\Windows\\system32\\evil.dll", "drive"},
      {"\\\\server\\share\\x", "network"},
      {"\\Windows\\x", "absolute"},
      {"bad:name*?.txt", "character :"},
      {"bad*name.txt", "character *"},
      {"tab\tname", "control character"},
      {"sub\\", "empty part"},
      {"a\\\\b", "empty part"},
      {".", "\".\""},
      {"CON", "device name"},
      {"docs\\nul.txt", "device name"},
      {"lpt1 ", "dot or a space"},
      {"name.", "dot or a space"},
      {"folder \\a.txt", "dot or a space"},
      {"", "empty"},
      {std::string(259, 'a'), ""},
      {std::string(260, 'a'), "at most 259"},
  };
  for (const auto& c : cases) {
    const std::string problem = InstalledNameProblem(c.name);
    // A valid name must give exactly the empty string. For the others a word of the reason is
    // enough, so the wording may change around it, but a refusal for the wrong reason still fails.
    if (!*c.problem) EXPECT_EQ(problem, "") << c.name;
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
  }
}

// Destinations follow looser rules than names: a full drive path, a network path and a closing
// backslash are accepted here. Still refused are a drive without a root ("C:x\y"), a server
// without a share, climbing out, and device names or a colon after a %...% folder.
TEST(InstalledNames, DestinationsMayBeAbsoluteButNeverClimb) {
  struct {
    const char* destination;
    bool valid;
  } cases[] = {
      {"new name.txt", true},          {"%SystemDir%\\x.dll", true},    {"%DocumentDir%\\Hello\\", true},
      {"C:\\Tools\\x.exe", true},      {"\\\\server\\share\\x", true}, {"sub\\", true},
      {"..\\x\\", false},              {"sub\\..\\..\\x", false},      {"C:x\\y", false},
      {"\\\\server\\", false},         {"%InstallDir%\\a:b", false},   {"CON", false},
      {"%InstallDir%\\aux\\x", false}, {"sub\\\\x", false},
  };
  // An empty answer means valid, so emptiness is compared directly with the expected flag.
  for (const auto& c : cases) EXPECT_EQ(DestinationProblem(c.destination).empty(), c.valid) << c.destination;
}

// Two names mean one installed file when their keys are equal, as Windows ignores case and takes
// both slashes as separators. The second check keeps the key from being so coarse that different
// files collide.
TEST(InstalledNames, SameFileIgnoresCaseAndSeparator) {
  EXPECT_EQ(SameFileKey("Docs/A.TXT"), SameFileKey("docs\\a.txt"));
  EXPECT_NE(SameFileKey("docs\\a.txt"), SameFileKey("docs\\b.txt"));
}

namespace {

// These tests stop at LoadManifest and build no installer: they look at the filled Manifest and at
// the errors and warnings in the report.
class ManifestChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolp_checks_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // files/folder is a path that exists but cannot be read as a file, which the "cannot read"
    // cases need.
    fs::create_directories(dir_ / "files" / "folder");
    Write("files/a.txt", "hello\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // Loads the manifest; report holds every error and warning.
  bool Load(const std::string& toml, Manifest& m, ManifestReport& report) {
    // Each load replaces m.toml, so a line number in the report refers to the text of the latest
    // call.
    Write("m.toml", toml);
    return LoadManifest((dir_ / "m.toml").string(), "setup.exe", m, report);
  }
  // The errors of a manifest as "LINE: TEXT" lines.
  std::string Errors(const std::string& toml) {
    // A fresh manifest and report for each call keep one case's errors out of the next. The result
    // of Load is not used, as the list of errors tells more.
    Manifest m;
    ManifestReport report;
    Load(toml, m, report);
    std::string out;
    for (const ManifestProblem& p : report.errors) out += std::to_string(p.line) + ": " + p.text + "\n";
    return out;
  }

  fs::path dir_;
};

constexpr const char* kProduct = "[product]\nname = \"A\"\n";
constexpr const char* kFile = "[[file]]\nsource = \"files/a.txt\"\n";

}  // namespace

TEST_F(ManifestChecks, RefusedSettingsNameTheirLine) {
  // The file exists and can be read, so the icon case fails on its contents and not on opening it.
  Write("files/fake.ico", "not an icon");
  struct {
    std::string toml;
    const char* error;  // "LINE: " and a part of the text
  } cases[] = {
      {std::string(kProduct) + "[languages]\nnames = [\"English\", \"English\"]\n", "4: languages.names: \"English\" is listed twice"},
      {std::string(kProduct) + "[languages]\nnames = [\"\"]\n", "4: languages.names: a language name must not be empty"},
      {std::string(kProduct) + "[[association]]\nextension = \".a\"\nlanguage = \"Deutsch\"\n", "5: association.language"},
      {std::string(kProduct) + "[[delete]]\npattern = \"*.x\"\nwhen = \"date_is\"\nvalue = \"banana\"\n", "6: delete.value: \"banana\" is not a date"},
      {std::string(kProduct) + "[[delete]]\npattern = \"*.x\"\noptions = 2\n", "5: delete.options: bit 1"},
      {std::string(kProduct) + "[[uninstall_value]]\nname = \"N\"\ntype = \"dword\"\nvalue = \"abc\"\n", "6: uninstall_value.value: a dword value must be a decimal"},
      {std::string(kProduct) + "[[uninstall_value]]\nname = \"N\"\ntype = \"dword\"\nvalue = 0x100000000\n", "6: uninstall_value.value: a dword value must be from"},
      {std::string(kProduct) + "[desktop_folder]\nicon = \"files/fake.ico\"\n", "4: desktop_folder.icon"},
      {std::string(kProduct) + "[desktop_folder]\nname = \"a\\\\b\"\n", "4: desktop_folder.name"},
      {std::string(kProduct) + "[flags]\nextra_bits = [3, 5]\n", "4: flags.extra_bits: bit 5 is the flag compress_payload"},
      {std::string(kProduct) + "[archive]\nname = \"sub\\\\setup\"\n", "4: archive.name must be a file name without a folder"},
      {std::string(kProduct) + "[archive]\nname = \"a/b\"\n", "4: archive.name must be a file name without a folder"},
      {std::string(kProduct) + "[archive]\nname = \"a|b\"\n", "4: archive.name gives volume names"},
      {std::string(kProduct) + "password = \"" + std::string(65, 'p') + "\"\n", "3: product.password: the password dialog takes at most 64"},
      {std::string(kProduct) + "install_dir = \"" + std::string(260, 'd') + "\"\n", "3: product.install_dir"},
      {std::string(kProduct) + kFile + "kind = \"shared\"\ndesktop_shortcut = true\n", "6: file.desktop_shortcut: shortcuts are made only"},
      {std::string(kProduct) + kFile + "destination = \"..\\\\up\\\\\"\n", "5: file.destination"},
      {std::string(kProduct) + kFile + "name = \"sub\\\\\"\n", "5: file.name: \"sub\\\" has an empty part"},
      {std::string(kProduct) + kFile + "name = \"CON\"\n", "5: file.name: \"CON\" has the part \"CON\", which is a Windows device name"},
      {std::string(kProduct) + kFile + kFile + "name = \"A.TXT\"\n", "6: file.source: \"A.TXT\" is installed as the same file as \"a.txt\" of the entry at line 4"},
      {std::string(kProduct) + kFile + "name = \"d/x.txt\"\n" + kFile + "name = \"D\\\\X.txt\"\n", "7: file.source"},
      {std::string(kProduct) + "[pages]\nlicense_files = [\"files/folder\"]\n", "4: pages.license_files: cannot read"},
      {std::string(kProduct) + "[window]\nbitmap = \"files/folder\"\n", "4: window.bitmap: cannot read"},
      {std::string(kProduct) + "[window]\nbitmap = \"files/none.bmp\"\n", "4: window.bitmap: cannot read"},
      {std::string(kProduct) + "[flags]\nregister_uninstall = true\n[archive.uninstaller_patch]\noffset = 5\nfile = \"files/folder\"\n",
       "7: archive.uninstaller_patch.file: cannot read"},
      {std::string(kProduct) + "[[file]]\nsource = \"files/folder\"\n", "4: file.source: "},
  };
  for (const auto& c : cases) {
    const std::string errors = Errors(c.toml);
    // The expected text is searched for in all the errors, so a case may raise others as well. The
    // number in front ties the message to the setting's line.
    EXPECT_NE(errors.find(c.error), std::string::npos) << c.toml << "\n" << errors;
  }
  // The system's reason comes with a file that cannot be read.
  EXPECT_NE(Errors(std::string(kProduct) + "[window]\nbitmap = \"files/folder\"\n").find("Is a directory"), std::string::npos);
  // The two reasons differ because Linux lets a folder be opened for reading and fails only the
  // read, while a missing name already fails to open.
  EXPECT_NE(Errors(std::string(kProduct) + "[window]\nbitmap = \"files/none.bmp\"\n").find("No such file"), std::string::npos);
}

TEST_F(ManifestChecks, AcceptedForms) {
  Manifest m;
  ManifestReport report;
  // code_page alone: the names default to English. A dword from text; a valid date; a time with an offset.
  ASSERT_TRUE(Load(std::string(kProduct) + "[languages]\ncode_page = 1250\n"
                       "[[uninstall_value]]\nname = \"N\"\ntype = \"dword\"\nvalue = \"4294967295\"\n"
                       "[[delete]]\npattern = \"*.x\"\nwhen = \"date_from\"\nvalue = \"5/1/2024 12:00\"\n" +
                       kFile + "time = 2024-05-01T01:30:00+02:00\n",
                   m, report))
      << report.errors[0].text;
  EXPECT_STREQ(m.script.texts.language_names[0].c_str(), "English");
  // 4294967295 is the largest 32-bit value, one below the refused 0x100000000, and it stays text
  // in the script.
  EXPECT_STREQ(m.script.uninstall_data[0].value.c_str(), "4294967295");
  // The time is converted to UTC: 01:30 at two hours ahead is 23:30 of the day before, which here
  // also moves the month from May to April. The fields run from year to second.
  const int32_t utc[6] = {2024, 4, 30, 23, 30, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.files[0].file_time[i], utc[i]) << i;
}

TEST_F(ManifestChecks, PageFilesAreUtf8) {
  // The literal is split after the byte order mark because c, a and f are hexadecimal digits:
  // unsplit, they would be read as part of the \xBF escape.
  Write("files/bom.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\n");
  // These two bytes are valid UTF-8 for U+0416, a Cyrillic letter, so the file passes decoding and
  // fails only in the conversion to the code page.
  Write("files/cyrillic.txt", "\xD0\x96");
  // In UTF-8 the byte E9 opens a sequence of three bytes. With nothing after it the file is not
  // valid, though it would be a good code page 1252 text.
  Write("files/latin1.txt", "caf\xE9");
  Manifest m;
  ManifestReport report;
  ASSERT_TRUE(Load(std::string(kProduct) + "[pages]\nreadme_files = [\"files/bom.txt\"]\n", m, report));
  // Three changes show here: the byte order mark is gone, C3 A9 has become the single byte E9 of
  // code page 1252, and the line feed has become a carriage return and line feed.
  EXPECT_STREQ(m.script.readme_texts[0].c_str(), "caf\xE9\r\n");
  EXPECT_NE(Errors(std::string(kProduct) + "[pages]\nreadme_files = [\"files/cyrillic.txt\"]\n").find("code page 1252 lacks"),
            std::string::npos);
  EXPECT_NE(Errors(std::string(kProduct) + "[pages]\nlicense_files = [\"files/latin1.txt\"]\n").find("is not UTF-8"),
            std::string::npos);
}

TEST_F(ManifestChecks, EveryErrorOfAManifestInOneRun) {
  const std::string errors = Errors(
      "[product]\nname = \"A\"\nnmae = \"B\"\nminimum_step_time = 10000\n"  // two keys of one table: the first
      "[window]\ntitle_color = \"red\"\nbogus = 1\n"                          // only the read stops there
      "[[file]]\nsource = \"files/none.txt\"\n"
      "[[file]]\nsource = \"files/a.txt\"\nname = \"..\\\\x\"\n"
      "[[delete]]\npattern = \"*.x\"\nwhen = \"date_is\"\nvalue = \"x\"\n");
  for (const char* line : {"4: product.minimum_step_time", "6: window.title_color", "9: file.source", "12: file.name",
                           "16: delete.value"})
    EXPECT_NE(errors.find(line), std::string::npos) << line << "\n" << errors;
  // Unknown keys are all named, also next to another error of their table.
  EXPECT_NE(Errors("[product]\nname = \"A\"\nnmae = 1\nvesion = 2\n").find("4: unknown setting product.vesion"),
            std::string::npos);
}

// Warnings do not make the load fail, so the manifest must be accepted while the report still
// names each setting and its line.
TEST_F(ManifestChecks, SettingsThatDoNothingAreWarnings) {
  // The tree source needs one real file beside the empty folder, so that the entry installs
  // something and only the folder is worth a warning.
  fs::create_directories(dir_ / "tree" / "empty");
  Write("tree/x.txt", "x");
  Manifest m;
  ManifestReport report;
  ASSERT_TRUE(Load(std::string(kProduct) + "minimum_previous_version = \"1.0\"\n"
                       "[flags]\nuninstaller_start_menu_shortcut = true\n"
                       "[[file]]\nsource = \"tree\"\n" +
                       "[[file]]\nsource = \"files/a.txt\"\nname = \"" + std::string(245, 'n') + "\"\n",
                   m, report));
  std::string warnings;
  for (const ManifestProblem& p : report.warnings) warnings += std::to_string(p.line) + ": " + p.text + "\n";
  for (const char* words : {"3: product.minimum_previous_version does nothing", "5: flags.uninstaller_start_menu_shortcut does nothing",
                            "7: file.source: the empty folder", "9: file.source: \"nnn"})
    EXPECT_NE(warnings.find(words), std::string::npos) << words << "\n" << warnings;
}
