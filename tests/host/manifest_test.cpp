// The builder's manifest: every part of it reaches the install script and the file list, and every bad
// input is refused with the manifest line that holds it.
#include "manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "manifest_table.h"
#include "script_writer.h"
#include "settings_printer.h"
#include "startup/checksum32.h"
#include "startup/install_script_reader.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder holding a manifest and the files it names. Load runs
// the builder's loader on a manifest text, and ErrorLine turns a refusal into a line number that
// can be compared.
class ManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs in parallel processes out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("tolp_manifest_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "files");
    Write("files/a.txt", "hello\n");
    Write("files/lic.txt", "line one\nline two\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps "\n" as one byte, which the size and line-break checks rely on. The
    // temporary stream closes at the end of the statement, so the file is complete before anything
    // loads it. Zero bytes in the text are written too.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // The manifest sits beside the `files` folder, so a source such as files/a.txt names a file made
  // by SetUp. Every call overwrites m.toml, so one test can load several manifests in turn. The
  // output path only supplies the default archive name here.
  Manifest Load(const std::string& toml) {
    Write("m.toml", toml);
    return LoadManifest((dir_ / "m.toml").string(), "out/setup.exe");
  }
  // The line of the error a manifest gives, or 0 when it loads.
  uint32_t ErrorLine(const std::string& toml, std::string* text = nullptr) {
    // Only ManifestError counts as a refusal; another exception escapes and fails the test. When
    // the manifest loads, `text` is left as it was.
    try {
      Load(toml);
    } catch (const ManifestError& e) {
      if (text) *text = e.what();
      return e.line;
    }
    return 0;
  }

  fs::path dir_;
};

constexpr const char* kMinimal = "[product]\nname = \"Hello\"\n[[file]]\nsource = \"files/a.txt\"\n";

}  // namespace

TEST_F(ManifestTest, MinimalManifestNeedsOnlyANameAndFiles) {
  Manifest m = Load(kMinimal);
  const InstallScript& s = m.script;
  EXPECT_STREQ(s.display_name.c_str(), "Hello");
  EXPECT_STREQ(s.archive_name.c_str(), "setup");  // from the output's name
  // The name is held twice, in the script and in the layout, and both must agree.
  EXPECT_EQ(m.layout.archive_name, "setup");
  ASSERT_EQ(s.texts.language_names.Count(), 1);
  EXPECT_STREQ(s.texts.language_names[0].c_str(), "English");
  // Numbers run from 0 to 76, the range that BadInputNamesItsLine sees enforced for overrides. The
  // first index is the message, the second the language.
  EXPECT_EQ(s.texts.entries.Count(), 77);
  EXPECT_NE(std::string(s.texts.entries[13][0].c_str()).find("%d"), std::string::npos);
  ASSERT_EQ(m.files.size(), 1u);
  EXPECT_EQ(m.files[0].name, "a.txt");
  EXPECT_EQ(m.files[0].Size(), 6u);
  // The value a file keeps when the manifest lists no attributes.
  EXPECT_EQ(m.files[0].attributes, 0xFFFFFFFFu);
  EXPECT_GT(m.files[0].file_time[0], 1970);  // the source file's time by default

  // What the builder writes, the runtime reads.
  const std::vector<uint8_t> bytes = EncodeInstallScript(s);
  MemoryStream block;
  block.Append(bytes.data(), bytes.size());
  ScriptReadOptions options;
  // The reader is handed the checksum of the very bytes it is to read, so it has to be taken after
  // encoding. A result of 0 means the script was read.
  options.settings_key = Checksum32(bytes.data(), bytes.size());
  InstallScript back;
  EXPECT_EQ(ReadInstallScript(block, options, back), 0);
}

TEST_F(ManifestTest, EverySectionReachesTheScript) {
  // An icon file: reserved 0, type 1, one image of 4 bytes at offset 22.
  Write("files/icon.ico", std::string("\0\0\1\0\1\0" "\1\1\0\0\1\0\x20\0" "\4\0\0\0\x16\0\0\0" "icon", 26));
  Manifest m = Load(R"(
[product]
name = "Hello"
publisher = "Pub"
version = "2.0"
install_dir = "<os>\\Hello"
start_menu_group = "Pub\\Hello"
shared_folder = "PubShared"
registry_key = "Pub\\Hello"
uninstall_key = "HelloKey"
uninstall_subdir = "Uninstall"
uninstaller_name = "Uninst.exe"
uninstaller_time = 2024-05-01T12:30:45
master_product = "Base"
minimum_previous_version = "1.5"
password = "pw"
taskbar_text = "Hello Setup"
minimum_step_time = 300
shortcut_mode = "all_users"
excluded_systems = ["win95", "vista"]

[flags]
register_uninstall = true
update = true
compress_payload = true
whole_screen_window = true
extra_bits = [3, 63]

[window]
progress_position = "bottom_right"
title_color = "#102030"
title_shadow = 4
title_position = "bottom_centre"
title_font = "Arial"
top_color = "#FF0000"
bottom_color = 255
stretch_mode = "tile"

[pages]
license_files = ["files/lic.txt"]
readme_texts = ["Read\nme"]

[desktop_folder]
name = "Hello Folder"
icon = "files/icon.ico"

[batch]
pre_install = "echo pre"
exit = "echo a\necho b"

[archive]
name = "hello"
data_in_file = true
volume_size = 100000
first_volume_serial = 7

[[delete]]
pattern = "%InstallDir%\\old.dll"
when = "size_at_least"
value = "1000"
at_restart = true

[[association]]
extension = ".hel"
class = "!HelloFile"
command = "\"%InstallDir%\\a.txt\" \"%1\""
default_verb = true

[[shortcut]]
target = "%InstallDir%\\a.txt"
name = "A"
desktop = true
startup = true

[[uninstall_value]]
name = "EstimatedSize"
type = "dword"
value = 42

[languages]
names = ["Deutsch", "English"]

[messages.Deutsch]
49 = "Abbrechen"
16 = "Laufwerk %c: fehlt"

[[file]]
source = "files/a.txt"
name = "docs\\a.txt"
kind = "versioned"
version = "2.0.0.1"
overwrite = "if_missing"
permanent = true
attributes = ["read_only", "hidden"]
time = 2023-01-02
destination = "%DocumentDir%\\Hello\\"
)");
  const InstallScript& s = m.script;
  EXPECT_STREQ(s.default_install_dir.c_str(), "<os>\\Hello");  // substituted by the runtime
  // Parts run from the year to the seconds, so part[5] is the 45 of 12:30:45.
  EXPECT_EQ(s.uninstaller_file_times.part[0], 2024);
  EXPECT_EQ(s.uninstaller_file_times.part[5], 45);
  EXPECT_EQ(s.shortcut_mode, 1);
  EXPECT_EQ(s.minimum_step_time, 300);
  // Both system names end up in one mask: 4 | 1024 = 1028.
  EXPECT_EQ(s.excluded_systems, 4u | 1024u);
  // Four named flags and the two extra bits share one 64-bit mask. The constants need the ull
  // suffix, because bits 40 and 63 do not fit in an int.
  EXPECT_EQ(s.product_flags, (1ull << 2) | (1ull << 16) | (1ull << 5) | (1ull << 40) | (1ull << 3) | (1ull << 63));
  EXPECT_TRUE(m.layout.compress_payload);
  EXPECT_EQ(s.progress_dialog_position, 6u);
  EXPECT_EQ(s.title_color, 0x00302010u);  // COLORREF order
  // A "#RRGGBB" text has its bytes reversed, but a plain number is stored as it stands. "#FF0000"
  // and 255 therefore give the same red.
  EXPECT_EQ(s.top_color, 0x000000FFu);
  EXPECT_EQ(s.bottom_color, 255u);
  EXPECT_EQ(s.title_position, 5);
  EXPECT_EQ(s.stretch_mode, 3u);
  // Each lone "\n" becomes "\r\n", in a text read from a file as well as in one written in the
  // manifest; the batch text below is treated the same way.
  EXPECT_STREQ(s.license_texts[0].c_str(), "line one\r\nline two\r\n");
  EXPECT_STREQ(s.readme_texts[0].c_str(), "Read\r\nme");
  // 6 bytes of header, 16 for the one directory entry and 4 of image: the icon is stored whole.
  EXPECT_EQ(s.desktop_folder_icon.Length(), 26);
  EXPECT_STREQ(s.exit_batch.c_str(), "echo a\r\necho b");
  // The script's copy tells the runtime where the data is, the layout's copy tells the builder
  // where to put it. A mismatch would make the two disagree about the payload.
  EXPECT_EQ(s.data_in_file, 1);
  EXPECT_TRUE(m.layout.data_in_file);
  EXPECT_EQ(m.layout.max_section_size, 100000u);
  EXPECT_EQ(s.first_volume_serial, 7u);
  EXPECT_EQ(m.layout.first_volume_serial, 7u);
  EXPECT_STREQ(s.archive_name.c_str(), "hello");
  ASSERT_EQ(s.file_deletions.Count(), 1);
  EXPECT_EQ(s.file_deletions[0].condition, 5);
  EXPECT_EQ(s.file_deletions[0].options, 2u);
  EXPECT_EQ(s.file_associations[0].options, 1u);
  // The manifest gives no verb, so this is the default.
  EXPECT_STREQ(s.file_associations[0].verb.c_str(), "open");
  EXPECT_EQ(s.shortcuts[0].desktop, 1);
  // Not asked for in the manifest, so it stays off while desktop and startup are set.
  EXPECT_EQ(s.shortcuts[0].start_menu, 0);
  EXPECT_EQ(s.shortcuts[0].startup, 1);
  // 4 is REG_DWORD. The number 42 is kept as text whatever its type.
  EXPECT_EQ(s.uninstall_data[0].type, 4);
  EXPECT_STREQ(s.uninstall_data[0].value.c_str(), "42");
  // English is second in the list of names, hence index 1. An override changes only its own
  // language's column: message 49 becomes "Abbrechen" in column 0, while column 1 keeps the
  // built-in "Cancel".
  EXPECT_EQ(s.texts.language_index, 1);
  EXPECT_STREQ(s.texts.entries[49][0].c_str(), "Abbrechen");
  EXPECT_STREQ(s.texts.entries[49][1].c_str(), "Cancel");
  const ArchiveFile& f = m.files[0];
  EXPECT_EQ(f.name, "docs\\a.txt");
  // `versioned` is stored as kind 9, and the version that goes with it lands in text1.
  EXPECT_EQ(f.kind, 9u);
  EXPECT_EQ(f.text1, "2.0.0.1");
  EXPECT_EQ(f.options, 8u | 0x20u);
  // Read-only (1) and hidden (2) added together, as in the Windows file attributes.
  EXPECT_EQ(f.attributes, 3u);
  EXPECT_EQ(f.file_time[0], 2023);
  EXPECT_EQ(f.file_time[3], -1);  // a date without a time of day
  // The variable is passed on unexpanded.
  EXPECT_EQ(f.text4, "%DocumentDir%\\Hello\\");
}

TEST_F(ManifestTest, BadInputNamesItsLine) {
  struct {
    const char* toml;
    uint32_t line;
    const char* words;
  } cases[] = {
      {"[product]\nname = \"A\"\nnmae = \"B\"\n", 3, "unknown setting product.nmae"},
      {"[product]\n", 1, "product.name is required"},
      {"[product]\nname = \"A\"\nminimum_step_time = 10000\n", 3, "from 0 to 9999"},
      {"[product]\nname = \"A\"\n[flags]\nautomatic = true\nautomatc = true\n", 5, "no such flag"},
      {"[product]\nname = \"A\"\n[flags]\nextra_bits = [64]\n", 4, "0 to 63"},
      {"[product]\nname = \"A\"\nexcluded_systems = [\"win99\"]\n", 3, "unknown system"},
      {"[product]\nname = \"A\"\n[window]\ntitle_color = \"red\"\n", 4, "#RRGGBB"},
      {"[product]\nname = \"A\"\n[window]\nbitmap_size = 101\n", 4, "from 0 to 100"},
      {"[product]\nname = \"A\"\n[archive]\nname = \"  \"\n", 4, "must not be blank"},
      {"[product]\nname = \"A\"\n[[file]]\nsource = \"files/none.txt\"\n", 4, "no such file"},
      {"[product]\nname = \"A\"\n[[file]]\nsource = \"files/a.txt\"\nkind = \"weird\"\n", 5, "must be one of"},
      {"[product]\nname = \"A\"\n[[file]]\nsource = \"files/a.txt\"\nfont_name = \"F\"\n", 5,
       "does not apply"},
      {"[product]\nname = \"A\"\n[[file]]\nsource = \"files/a.txt\"\nicon = \"i.ico\"\n", 5, "needs desktop_shortcut"},
      {"[product]\nname = \"A\"\n[[file]]\nsource = \"files/a.txt\"\nname = \"..\\\\a.txt\"\n", 5, "leaves its folder"},
      {"[product]\nname = \"A\"\n[[file]]\nsource = \"files\"\nname = \"C:\\\\Windows\"\n", 5, "with a drive"},
      {"[product]\nname = \"A\"\n[messages.English]\n13 = \"broken %s\"\n", 4, "conversions"},
      {"[product]\nname = \"A\"\n[messages.English]\n19 = \"%s %d\"\n", 4, "conversions"},
      {"[product]\nname = \"A\"\n[messages.English]\n77 = \"x\"\n", 4, "0 to 76"},
      {"[product]\nname = \"A\"\n[messages.French]\n1 = \"x\"\n", 3, "not one of the languages"},
      {"[product]\nname = \"A\"\nmaster_product = \"B\"\n", 3, "flags.update"},
      {"[product]\nname = \"A\"\n[[delete]]\npattern = \"~~THE END~~\"\n", 4, "ends the list"},
      {"[product]\nname = \"A\"\n[[delete]]\npattern = \"*.x\"\nwhen = \"date_is\"\n", 3, "is needed"},
      {"[product]\nname = \"A\"\n[[shortcut]]\ntarget = \"x.exe\"\n", 3, "at least one of"},
      {"[product]\nname = \"A\"\n[archive.uninstaller_patch]\noffset = 5\nfile = \"files/a.txt\"\n", 3,
       "register_uninstall"},
      {"[product]\nname = \"A\"\nname = \"B\"\n", 3, ""},  // TOML itself: a key given twice
  };
  for (auto& c : cases) {
    std::string text;
    EXPECT_EQ(ErrorLine(c.toml, &text), c.line) << c.toml;
    // An empty `words` is found in any text, so the duplicate key case tests the line alone, not
    // the TOML parser's wording.
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
  }
}

// An override may leave out conversions of the built-in text but not bring in others: message 19
// accepts a lone %s here, while "%s %d" is refused in BadInputNamesItsLine. The percent sign in
// "100% sure?" must neither be refused nor changed. Message 38 is only required to load.
TEST_F(ManifestTest, MessageOverridesMayUseFewerConversionsAndPercentSigns) {
  Manifest m = Load(std::string(kMinimal) +
                    "[messages.English]\n19 = \"Only %s needed\"\n1 = \"100% sure?\"\n38 = \"Run %s (100%%)\"\n");
  EXPECT_STREQ(m.script.texts.entries[19][0].c_str(), "Only %s needed");
  EXPECT_STREQ(m.script.texts.entries[1][0].c_str(), "100% sure?");
}

TEST_F(ManifestTest, BitmapLosesItsFileHeader) {
  // The 14-byte file header, with all fields after "BM" left zero, so the loader must accept a
  // bitmap whose size and pixel offset are not filled in.
  std::string bmp = "BM" + std::string(12, '\0');
  std::string info(40, '\0');
  info[0] = 40;    // BITMAPINFOHEADER
  info[4] = 1;     // width 1
  info[8] = 1;     // height 1
  info[14] = 24;   // bits per pixel
  Write("files/b.bmp", bmp + info + std::string(4, '\x7F'));
  Manifest m = Load(std::string(kMinimal) + "[window]\nbitmap = \"files/b.bmp\"\n");
  // 40 bytes of info header and one row of 4: a 24-bit pixel takes 3 bytes and rows are padded to
  // a multiple of 4. The file had 58 bytes, 14 of them header.
  EXPECT_EQ(m.script.background_bitmap.Length(), 44);
  EXPECT_EQ(m.script.bitmap_size, 100u);

  Write("files/bad.bmp", "not a bitmap at all");
  EXPECT_EQ(ErrorLine(std::string(kMinimal) + "[window]\nbitmap = \"files/bad.bmp\"\n"), 6u);
}

TEST_F(ManifestTest, ListsAboveTheirBoundsAreRefused) {
  std::string toml = std::string(kMinimal) + "[pages]\nreadme_texts = [";
  // One more than the bound of 20. TOML allows the comma left after the last element.
  for (int i = 0; i < 21; ++i) toml += "\"r\",";
  toml += "]\n";
  std::string text;
  EXPECT_EQ(ErrorLine(toml, &text), 6u);
  EXPECT_NE(text.find("at most 20"), std::string::npos);
}

// `tolp inspect` prints settings as a manifest: read back, it gives the same script bytes.
TEST_F(ManifestTest, PrintedSettingsReadBackToTheSameScript) {
  Manifest m = Load(R"(
[product]
name = "Hello \"quoted\""
publisher = "Pub\\Sub"
install_dir = "<os>\\Hello"
uninstaller_time = 2024-05-01T12:30:45
master_product = "Base"
excluded_systems = ["win95", "vista"]
shortcut_mode = 7
[flags]
register_uninstall = true
update = true
extra_bits = [3, 63]
[window]
progress_position = 12
title_color = "#102030"
title_position = 9
[pages]
readme_texts = ["Read\nme", "tab\there"]
[batch]
exit = "echo a\necho b"
[archive]
name = "hello"
data_in_file = true
first_volume_serial = 7
[[delete]]
pattern = "*.x"
when = "size_is"
value = "3"
at_restart = true
options = 16
[[association]]
extension = ".hel"
[[shortcut]]
target = "x.exe"
startup = true
[[uninstall_value]]
name = "N"
type = 9
value = "v"
[languages]
names = ["Deutsch", "English"]
[messages.Deutsch]
49 = "Abbrechen \u00e4"
)");
  // Comparing encoded bytes covers every field the script stores, without naming each one here.
  const std::vector<uint8_t> original = EncodeInstallScript(m.script);
  const std::string printed = PrintSettings(m.script) + PrintMessages(m.script.texts);
  Manifest back = Load(printed);
  EXPECT_EQ(EncodeInstallScript(back.script), original) << printed;

  // Set only after the round trip, because a printed password is replaced by a comment and could
  // not be read back. The closing quote in the search keeps other uses of these two letters from
  // matching.
  m.script.password = "pw";
  const std::string with_password = PrintSettings(m.script);
  EXPECT_EQ(with_password.find("pw\""), std::string::npos);
  EXPECT_NE(with_password.find("# password: set (not shown)"), std::string::npos);
}

TEST_F(ManifestTest, TextsAreConvertedToTheCodePage) {
  // File names of this machine stay UTF-8; the name the installer writes is converted.
  Write("files/caf\u00e9.txt", "x");
  // The name is two bytes for the accented letter in UTF-8 and one byte, E9, in code page 1252.
  // The source must still be opened under its UTF-8 name.
  Manifest m = Load("[product]\nname = \"Caf\u00e9\"\n[[file]]\nsource = \"files/caf\u00e9.txt\"\n");
  EXPECT_STREQ(m.script.display_name.c_str(), "Caf\xE9");
  ASSERT_EQ(m.files.size(), 1u);
  EXPECT_EQ(m.files[0].name, "caf\xE9.txt");

  std::string text;
  EXPECT_EQ(ErrorLine("[product]\nname = \"\u0416\"\n", &text), 2u);  // Cyrillic is not in 1252
  EXPECT_NE(text.find("code page 1252"), std::string::npos) << text;

  // With code page 1251 the letter refused above becomes the single byte C6. The language's name
  // is converted as well, yet its messages table must still be matched to it.
  m = Load("[languages]\ncode_page = 1251\nnames = [\"\u0420\u0443\u0441\"]\n[product]\nname = \"\u0416\"\n"
           "[messages.\"\u0420\u0443\u0441\"]\n49 = \"\u041e\u0442\u043c\u0435\u043d\u0430\"\n");
  EXPECT_STREQ(m.script.display_name.c_str(), "\xC6");
  EXPECT_STREQ(m.script.texts.language_names[0].c_str(), "\xD0\xF3\xF1");
  EXPECT_STREQ(m.script.texts.entries[49][0].c_str(), "\xCE\xF2\xEC\xE5\xED\xE0");
  // Printed in its code page, the manifest reads back to the same script.
  const std::vector<uint8_t> original = EncodeInstallScript(m.script);
  // Both printers need the code page to turn the script's bytes back into UTF-8 text.
  Manifest back = Load(PrintSettings(m.script, 1251) + PrintMessages(m.script.texts, 1251));
  EXPECT_EQ(EncodeInstallScript(back.script), original);
  // An unknown code page is refused at its own line.
  EXPECT_EQ(ErrorLine("[languages]\ncode_page = 99999\n[product]\nname = \"A\"\n"), 2u);
}

TEST_F(ManifestTest, FolderAndPatternSources) {
  fs::create_directories(dir_ / "tree" / "sub");
  Write("tree/b.txt", "b");
  Write("tree/sub/c.dat", "c");
  Write("tree/a.txt", "a");
  // The folder source takes in subfolders and puts their paths under "docs"; the pattern source
  // adds bare file names. The same file may be packed by both.
  Manifest m = Load("[product]\nname = \"A\"\n"
                    "[[file]]\nsource = \"tree\"\nname = \"docs\"\ntime = \"none\"\n"
                    "[[file]]\nsource = \"tree/*.txt\"\nkind = \"versioned\"\nversion = \"1.0\"\n");
  std::vector<std::string> names;
  for (const ArchiveFile& f : m.files) names.push_back(f.name);
  // Sorted within each source, not in the order written above (b.txt came first), and the sources
  // follow the manifest's order.
  EXPECT_EQ(names, (std::vector<std::string>{"docs\\a.txt", "docs\\b.txt", "docs\\sub\\c.dat", "a.txt", "b.txt"}));
  EXPECT_EQ(m.files[2].Size(), 1u);
  EXPECT_EQ(m.files[0].file_time[1], 0);  // "none"
  // The settings of a [[file]] table apply to each file its pattern matches, here checked on the
  // last one.
  EXPECT_EQ(m.files[4].text1, "1.0");
  EXPECT_EQ(m.files[4].kind, 9u);

  std::string text;
  EXPECT_EQ(ErrorLine("[product]\nname = \"A\"\n[[file]]\nsource = \"tree/*.none\"\n", &text), 4u);
  EXPECT_NE(text.find("names no file"), std::string::npos) << text;
  // One shortcut name cannot serve a whole folder, so the setting is refused at its own line.
  EXPECT_EQ(ErrorLine("[product]\nname = \"A\"\n[[file]]\nsource = \"tree\"\nshortcut_name = \"X\"\n", &text), 5u);
  EXPECT_NE(text.find("several files"), std::string::npos) << text;

  // A file name of this machine that would leave the folder on Windows.
  Write("tree/sub/c:x.dat", "x");
  // The bad name comes from the disk, not the manifest, so the source line is reported. This case
  // comes last because the file just written would make any later load of the folder fail.
  EXPECT_EQ(ErrorLine("[product]\nname = \"A\"\n[[file]]\nsource = \"tree\"\n", &text), 4u);
  EXPECT_NE(text.find("installed as \"sub\\c:x.dat\""), std::string::npos) << text;
}
