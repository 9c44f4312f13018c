// The install script reader on scripts the builder's writer makes: every field, every bound with its error
// code, the fields that bits 2 and 16 leave out, damage and the defaults of empty fields (truncation: in
// install_script_truncation_test.cpp).
#include "startup/install_script_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script_writer.h"
#include "startup/checksum32.h"

namespace {

// Encodes scripts to bytes, reads them back and compares fields and result codes. Sample() gives a
// valid script that many tests change in one place; the Read helpers pass the reader the checksum
// of the very bytes it gets, so a refusal comes from the field under test. Tests that need bytes
// the writer would not produce patch the encoded block or lay it out by hand. The hook reports
// through globals, which limits the checks to one read at a time. The last test applies the
// defaults to scripts that were never encoded.
constexpr int64_t kExecutableSize = 100000;

String Repeat(const char* text, int n) {
  String s;
  for (int i = 0; i < n; ++i) s += text;
  return s;
}

// A script with every field set to a value of its own.
InstallScript Sample() {
  InstallScript s;
  // Bits 2 and 16 must be set, or the patch fields and the master product name are not written at
  // all. Bits 40 and 63 show that the flags travel as a full 64-bit value.
  s.product_flags = (1ull << 2) | (1ull << 16) | (1ull << 40) | (1ull << 63) | 0x3;
  s.taskbar_text = "Hello Setup";
  s.progress_dialog_position = 5;
  s.minimum_step_time = 250;
  s.shortcut_mode = 1;
  s.uninstaller_file_times = {{2024, 5, 1, 12, 30, 45}};
  s.publisher = "Example Ltd";
  s.display_name = "Hello";
  s.shared_path = "Example Shared";
  s.product_start_menu = "Example\\Hello";
  s.default_install_dir = "%ProgramFiles%\\Hello";
  s.display_version = "1.2.3";
  s.product_registry = "Example\\Hello";
  s.bitmap_size = 75;
  s.stretch_mode = 3;
  s.license_texts.Append("Licence one\r\nline two");
  s.license_texts.Append("Licence two");
  s.readme_texts.Append("Read me");
  s.uninstall_subdir = "Uninstall";
  s.archive_name = "hello";
  s.uninstaller_file_name = "Uninst.exe";
  s.uninstall_key_name = "HelloKey";
  s.title_color = 0x00FFEEDD;
  s.title_shadow = 3;
  s.title_position = 2;
  s.title_font = "Arial";
  s.top_color = 0x00800000;
  s.bottom_color = 0x00000080;
  // The length is given because the bytes contain a zero, at which a plain text would end. The
  // icon below starts with one.
  s.background_bitmap.AssignBytes("BM\0\x01\x02", 5);
  s.master_product_name = "Hello Base";
  s.desktop_folder_name = "Hello Folder";
  s.desktop_folder_icon.AssignBytes("\0\0\x01\0icon", 8);
  s.pre_install_batch = "echo pre\r\n";
  s.post_install_batch = "echo post";
  s.exit_batch = "echo exit";
  s.uninstall_batch1 = "echo u1";
  s.uninstall_batch2 = "echo u2";
  // Runs from 1 to 20, so that a shifted or swapped byte would show; the last one must read back
  // as 20.
  for (int i = 0; i < 20; ++i) s.reserved[i] = static_cast<uint8_t>(i + 1);
  s.excluded_systems = 4 | 1024;
  s.data_in_file = 1;
  s.first_volume_serial = 0xCAFE0001;
  s.minimum_previous_version = "1.0";
  s.password = "secret";
  // An offset other than 0 makes a length and the patch bytes follow it in the block. It must also
  // stay within kExecutableSize.
  s.uninstaller_patch_offset = 1024;
  s.uninstaller_patch.AssignBytes("\x90\x90\0\x90", 4);
  s.file_deletions.Append({"%InstallDir%\\old.dll", 5, "1000", 2});
  s.file_deletions.Append({"*.tmp", 0, "", 0});
  FileAssociation a;
  a.options = 1;
  a.extension = ".hel";
  a.file_class = "!HelloFile";
  a.description = "Hello document";
  a.verb = "open";
  a.label = "&Open";
  a.command = "\"%InstallDir%\\hello.exe\" \"%1\"";
  a.language = "English";
  a.icon = "%InstallDir%\\hello.exe,0";
  s.file_associations.Append(a);
  Shortcut c;
  c.target = "%InstallDir%\\hello.exe";
  c.name = "Hello";
  c.icon = "hello.ico";
  c.arguments = "/x";
  c.working_dir = "%InstallDir%";
  c.desktop = 1;
  c.start_menu = 1;
  c.startup = 0;
  c.permanent = 1;
  s.shortcuts.Append(c);
  s.uninstall_data.Append({"HelpLink", 1, "http://example.com"});
  s.uninstall_data.Append({"EstimatedSize", 4, "42"});
  s.texts.language_names.Append("Deutsch");
  s.texts.language_names.Append("English");
  // Each message holds one text per language, in the order of language_names. The second text
  // already breaks its line with CR LF, which the reader leaves as it is, so the script can be
  // encoded again to the same bytes.
  for (int n = 0; n < 77; ++n) {
    Array<String> entry;
    entry.Append(String("de ") + String(std::to_string(n).c_str()));
    entry.Append(String("en ") + String(std::to_string(n).c_str()) + "\r\nsecond line");
    s.texts.entries.Append(entry);
  }
  return s;
}

struct ReadResult {
  // Starts at a value that no test expects, so a code that was never set cannot pass for success.
  int code = -1;
  InstallScript script;
  // A copy of the global count, so that it stays with this result when a later read resets the
  // counter.
  int hook_calls = 0;
};

// The hook gets the script but no context of the test, so what it saw has to leave through
// globals.
int g_hook_calls = 0;
uint64_t g_hook_flags = 0;
// Runs while the reader is still at work. The flags are field 1 and therefore already set when it
// is called after field 3.
void CountHook(const InstallScript& so_far) {
  ++g_hook_calls;
  g_hook_flags = so_far.product_flags;
}

MemoryStream Block(const std::vector<uint8_t>& bytes) {
  MemoryStream m;
  m.Append(bytes.data(), bytes.size());
  return m;
}

// Reads bytes with the key their own checksum gives, so that the checksum test passes.
ReadResult Read(const std::vector<uint8_t>& bytes) {
  ReadResult r;
  MemoryStream block = Block(bytes);
  ScriptReadOptions options;
  options.settings_key = Checksum32(bytes.data(), bytes.size());
  // The upper bound for the patch offset: 100000 itself is accepted, 100001 gives code 23.
  options.executable_size = kExecutableSize;
  options.after_field3 = CountHook;
  // Only the count is reset; g_hook_flags keeps the value of the latest hook call.
  g_hook_calls = 0;
  r.code = ReadInstallScript(block, options, r.script);
  r.hook_calls = g_hook_calls;
  return r;
}

// Encoding comes first, so an edited script gets a fitting key too and its bounds are judged, not
// its checksum.
ReadResult Read(const InstallScript& s) { return Read(EncodeInstallScript(s)); }

// Gives the offset of the first match, or npos. Because the zero byte is compared as well, a
// longer text that merely begins with the searched one is passed over, while one that ends with it
// does match.
size_t FindText(const std::vector<uint8_t>& bytes, const char* text) {
  const size_t n = std::strlen(text) + 1;  // with its zero byte
  // Adding n to i, rather than taking it from the size, keeps the condition right for a block
  // shorter than the text, where the unsigned difference would wrap.
  for (size_t i = 0; i + n <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, text, n) == 0) return i;
  return std::string::npos;
}

// Overwrites four existing bytes, lowest first: 0x80000001 becomes 01 00 00 80. The block does not
// grow, so at + 3 must lie inside it.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Equal bytes alone would not reveal a field that the writer drops, since it would be absent both
// times. The single field checks after the comparison cover that for the values they name.
TEST(InstallScript, EveryFieldSurvivesTheRoundTrip) {
  const InstallScript original = Sample();
  const std::vector<uint8_t> bytes = EncodeInstallScript(original);
  ReadResult r = Read(bytes);
  ASSERT_EQ(r.code, 0);
  // The writer is the reader's inverse: what was read writes the same bytes again.
  EXPECT_EQ(EncodeInstallScript(r.script), bytes);

  const InstallScript& s = r.script;
  EXPECT_EQ(s.product_flags, original.product_flags);
  EXPECT_STREQ(s.display_name.c_str(), "Hello");
  EXPECT_STREQ(s.master_product_name.c_str(), "Hello Base");
  EXPECT_EQ(s.uninstaller_file_times.part[5], 45);
  EXPECT_EQ(s.background_bitmap.Length(), 5);
  EXPECT_EQ(s.desktop_folder_icon.Length(), 8);
  EXPECT_EQ(s.uninstaller_patch_offset, 1024);
  EXPECT_EQ(s.uninstaller_patch.Length(), 4);
  EXPECT_EQ(s.reserved[19], 20);
  EXPECT_EQ(s.first_volume_serial, 0xCAFE0001u);
  ASSERT_EQ(s.file_deletions.Count(), 2);
  EXPECT_EQ(s.file_deletions[0].condition, 5);
  EXPECT_EQ(s.file_deletions[0].options, 2u);
  ASSERT_EQ(s.file_associations.Count(), 1);
  EXPECT_STREQ(s.file_associations[0].icon.c_str(), "%InstallDir%\\hello.exe,0");
  ASSERT_EQ(s.shortcuts.Count(), 1);
  EXPECT_EQ(s.shortcuts[0].permanent, 1);
  // Sample() does not set this member; it must be 1 after reading.
  EXPECT_EQ(s.shortcuts[0].expand_target, 1);
  ASSERT_EQ(s.uninstall_data.Count(), 2);
  EXPECT_EQ(s.uninstall_data[1].type, 4);
  EXPECT_EQ(s.texts.entries.Count(), 77);
  EXPECT_EQ(s.texts.language_index, 1);  // "English" is the second name
  EXPECT_STREQ(s.texts.entries[76][1].c_str(), "en 76\r\nsecond line");
  EXPECT_EQ(s.end_marker, kScriptEndMarker);
  EXPECT_EQ(r.hook_calls, 1);
  EXPECT_EQ(g_hook_flags, original.product_flags);
}

// The layout written out by hand, byte by byte, for a small script: guards against the writer and the
// reader agreeing on a wrong layout.
TEST(InstallScript, HandWrittenBlockReads) {
  std::vector<uint8_t> b;
  auto u8 = [&](uint8_t v) { b.push_back(v); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(v >> (8 * i))); };
  // The + 1 takes the terminating zero along, which is what ends a text in the block; no length is
  // stored.
  auto text = [&](const char* t) { b.insert(b.end(), t, t + std::strlen(t) + 1); };
  // The low half of the 64-bit flags comes first, so these two numbers read as 0x100000100.
  u32(0x100); u32(0x1);          // 1 ProductFlags: bit 8 and bit 32
  text("Bar");                   // 2
  u32(7);                        // 3
  // Two bytes, low one first: 0x270F is 9999, the largest step time that is accepted.
  u8(0x0F); u8(0x27);            // 4 MinimumStepTime 9999
  u8(1);                         // 5
  for (int i = 0; i < 6; ++i) u32(0);  // 6
  for (const char* t : {"Pub", "Name", "", "", "", "1.0", ""}) text(t);  // 7-13
  u32(100); u32(2);              // 14, 15
  u32(1); text("lic");           // 16
  u32(0);                        // 17
  text("sub"); text("arc"); text("un.exe"); text("");  // 18-21
  u32(0xFF); u8(1); u8(2); text("Font"); u32(1); u32(1);  // 22-27
  u32(0xFFFFFFFF);               // 28 BackgroundBitmap, negative length: none, nothing more read
  text("Desk");                  // 30 (29 absent without bit 16)
  u32(2); u8(0xAA); u8(0xBB);    // 31
  for (int i = 0; i < 5; ++i) text("");  // 32-36
  for (int i = 0; i < 20; ++i) u8(0);    // 37
  u32(8); u8(0); u32(3); text(""); text("");  // 38-42 (43 absent without bit 2)
  // The deletion list has no count. Its end is this text in the place of a pattern, so standing
  // first it means an empty list.
  text("~~THE END~~");           // 44
  // The counts of associations, shortcuts and uninstall values, in this order; at 0 no records
  // follow them.
  u32(0); u32(0); u32(0);        // 45-47
  // The language count takes 8 bits and the message count 32. The language names follow, then the
  // message text, whose bare line feed the reader turns into CR LF.
  u8(1); u32(1); text("English"); text("Hi\nthere");  // 48-51
  // Written as a number, so that the test fails if kScriptEndMarker changes.
  u32(0xD3E82B97);               // 52

  ReadResult r = Read(b);
  ASSERT_EQ(r.code, 0);
  const InstallScript& s = r.script;
  EXPECT_EQ(s.product_flags, 0x100000100ull);
  EXPECT_EQ(s.minimum_step_time, 9999);
  EXPECT_STREQ(s.display_name.c_str(), "Name");
  EXPECT_STREQ(s.license_texts[0].c_str(), "lic");
  EXPECT_TRUE(s.background_bitmap.IsEmpty());
  EXPECT_TRUE(s.master_product_name.IsEmpty());
  EXPECT_STREQ(s.desktop_folder_name.c_str(), "Desk");
  EXPECT_EQ(s.desktop_folder_icon.Length(), 2);
  EXPECT_EQ(s.excluded_systems, 8u);
  EXPECT_EQ(s.first_volume_serial, 3u);
  EXPECT_STREQ(s.texts.entries[0][0].c_str(), "Hi\r\nthere");
}

// Values on both sides of a limit show where it lies: a step time of 9999 passes and 10000 gives
// 19. The deletion list allows 1001 records, not 1000, and 1002 give 38.
TEST(InstallScript, BoundsGiveTheirErrorCodes) {
  struct Case {
    const char* what;
    // A plain function pointer, to which the lambdas convert because they capture nothing;
    // kExecutableSize has namespace scope and needs no capture.
    void (*edit)(InstallScript&);
    int code;
  } cases[] = {
      {"step time 9999", [](InstallScript& s) { s.minimum_step_time = 9999; }, 0},
      {"step time 10000", [](InstallScript& s) { s.minimum_step_time = 10000; }, 19},
      {"bitmap 100", [](InstallScript& s) { s.bitmap_size = 100; }, 0},
      {"bitmap 101", [](InstallScript& s) { s.bitmap_size = 101; }, 39},
      {"20 licences", [](InstallScript& s) { s.license_texts.Resize(20); }, 0},
      {"21 licences", [](InstallScript& s) { s.license_texts.Resize(21); }, 24},
      {"21 readmes", [](InstallScript& s) { s.readme_texts.Resize(21); }, 26},
      {"archive name blank", [](InstallScript& s) { s.archive_name = " \t "; }, 21},
      {"archive name empty", [](InstallScript& s) { s.archive_name = ""; }, 21},
      {"patch offset 0", [](InstallScript& s) { s.uninstaller_patch_offset = 0; }, 0},
      {"patch offset at file size", [](InstallScript& s) { s.uninstaller_patch_offset = kExecutableSize; }, 0},
      {"patch offset beyond", [](InstallScript& s) { s.uninstaller_patch_offset = kExecutableSize + 1; }, 23},
      {"patch offset negative", [](InstallScript& s) { s.uninstaller_patch_offset = -1; }, 23},
      {"1001 deletions", [](InstallScript& s) { s.file_deletions.Resize(1001); }, 0},
      {"1002 deletions", [](InstallScript& s) { s.file_deletions.Resize(1002); }, 38},
      {"10000 associations", [](InstallScript& s) { s.file_associations.Resize(10000); }, 0},
      {"10001 associations", [](InstallScript& s) { s.file_associations.Resize(10001); }, 36},
      {"10001 shortcuts", [](InstallScript& s) { s.shortcuts.Resize(10001); }, 48},
      {"10001 uninstall values", [](InstallScript& s) { s.uninstall_data.Resize(10001); }, 37},
      {"no language", [](InstallScript& s) { s.texts.language_names.Resize(0); }, 30},
      {"100 languages", [](InstallScript& s) { s.texts.language_names.Resize(100); }, 0},
      {"101 languages", [](InstallScript& s) { s.texts.language_names.Resize(101); }, 30},
      {"no message", [](InstallScript& s) { s.texts.entries.Resize(0); }, 31},
      {"10000 messages", [](InstallScript& s) { s.texts.entries.Resize(10000); }, 0},
      {"10001 messages", [](InstallScript& s) { s.texts.entries.Resize(10001); }, 31},
  };
  for (const Case& c : cases) {
    // A fresh script for each case, so that edits do not add up and the code belongs to this edit
    // alone.
    InstallScript s = Sample();
    c.edit(s);
    EXPECT_EQ(Read(s).code, c.code) << c.what;
  }
}

// As a signed number 0x80000001 is negative and would slip below the limit of 10000. Compared
// unsigned it is far above it and gives code 36.
TEST(InstallScript, CountsAreComparedUnsigned) {
  InstallScript s = Sample();
  s.file_associations.Resize(0);
  std::vector<uint8_t> bytes = EncodeInstallScript(s);
  // The association count stands straight behind the sentinel; the + 1 steps over the sentinel's
  // zero byte.
  const size_t count_at = FindText(bytes, kDeletionSentinel) + std::strlen(kDeletionSentinel) + 1;
  Put32(bytes, count_at, 0x80000001u);
  EXPECT_EQ(Read(bytes).code, 36);
}

TEST(InstallScript, FieldsLeftOutByTheirFlags) {
  InstallScript s = Sample();
  // The script still holds a master name and a patch; only the flags change, so the flags alone
  // decide what is written.
  s.product_flags &= ~((1ull << 2) | (1ull << 16));
  ReadResult r = Read(s);
  ASSERT_EQ(r.code, 0);
  // The writer left out MasterProductName and UninstallerPatch: the texts after them read in their place.
  EXPECT_TRUE(r.script.master_product_name.IsEmpty());
  EXPECT_STREQ(r.script.desktop_folder_name.c_str(), "Hello Folder");
  // Sample() has 1024 here, which must not come through when the field is absent.
  EXPECT_EQ(r.script.uninstaller_patch_offset, 0);
  EXPECT_EQ(r.script.file_deletions.Count(), 2);

  // With bit 2 and an offset of 0 no length follows.
  s = Sample();
  s.uninstaller_patch_offset = 0;
  r = Read(s);
  ASSERT_EQ(r.code, 0);
  EXPECT_TRUE(r.script.uninstaller_patch.IsEmpty());
  // This pattern comes out whole only if nothing was read between the offset and the list; a
  // length expected there would swallow its first four bytes.
  EXPECT_STREQ(r.script.file_deletions[0].pattern.c_str(), "%InstallDir%\\old.dll");
}

TEST(InstallScript, EmptyDeletionListAndOnlyTheExactSentinelEndsIt) {
  InstallScript s = Sample();
  s.file_deletions.Resize(0);
  ReadResult r = Read(s);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.script.file_deletions.Count(), 0);

  // Differs from the sentinel only in letter case, so it is an ordinary pattern and the list goes
  // on to the real sentinel.
  s.file_deletions.Append({"~~the end~~", 0, "", 0});
  r = Read(s);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.script.file_deletions.Count(), 1);
}

TEST(InstallScript, MessagesGetCrLfAndTheDefaultLanguage) {
  InstallScript s = Sample();
  // Append adds behind what is there, so the names and texts of Sample() are removed first. Two
  // names then need two texts in the message.
  s.texts.language_names.Resize(0);
  for (const char* name : {"French", "German"}) s.texts.language_names.Append(name);
  s.texts.entries.Resize(1);
  s.texts.entries[0].Resize(0);
  s.texts.entries[0].Append("a\nb\rc\n\rd");
  s.texts.entries[0].Append("x\r\ny");
  ReadResult r = Read(s);
  ASSERT_EQ(r.code, 0);
  // Neither name is "English", so the index falls back to the first language.
  EXPECT_EQ(r.script.texts.language_index, 0);
  // A lone line feed, a lone carriage return and the pair LF CR each become one CR LF, so c and d
  // are one line break apart, not two.
  EXPECT_STREQ(r.script.texts.entries[0][0].c_str(), "a\r\nb\r\nc\r\nd");
  EXPECT_STREQ(r.script.texts.entries[0][1].c_str(), "x\r\ny");
}

TEST(InstallScript, ChecksumAndEndMarker) {
  const std::vector<uint8_t> good = EncodeInstallScript(Sample());
  const uint32_t key = Checksum32(good.data(), good.size());

  // Any single changed byte fails the checksum test; the window hook has run before it.
  for (size_t at : {size_t{0}, size_t{9}, good.size() / 2, good.size() - 1}) {
    std::vector<uint8_t> bad = good;
    bad[at] ^= 0x40;
    MemoryStream block = Block(bad);
    ScriptReadOptions options;
    // The key of the undamaged bytes. Read() would work out a new one from the changed block, and
    // the damage would go unnoticed.
    options.settings_key = key;
    options.executable_size = kExecutableSize;
    options.after_field3 = CountHook;
    g_hook_calls = 0;
    InstallScript s;
    EXPECT_EQ(ReadInstallScript(block, options, s), 25) << at;
    // The hook is called even for a script that is refused afterwards, so it sees values that the
    // checksum has not yet confirmed.
    EXPECT_EQ(g_hook_calls, 1);
  }

  std::vector<uint8_t> marker = good;
  // Clears the lowest bit of the marker. Read() takes its key from the changed bytes, so the
  // checksum passes and the marker gives 32 rather than 25.
  Put32(marker, marker.size() - 4, 0xD3E82B96u);
  EXPECT_EQ(Read(marker).code, 32);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);  // bytes after the end marker are not looked at
  EXPECT_EQ(Read(longer).code, 0);
}

TEST(InstallScript, DefaultsOfEmptyFields) {
  struct Case {
    const char* publisher;
    const char* name;
    // When given, it replaces the script's own name before the other defaults are derived: "Other"
    // also yields the group Pub\Other and the key Other.
    const char* command_line_name;
    const char* start_menu;
    // Empty, it becomes the publisher, or the display name when the publisher is blank.
    const char* shared_path;
    // The mark <OS> is replaced wherever it stands and in either letter case; an empty folder
    // becomes the bare display name.
    const char* install_dir;
    // A key of blanks counts as missing, as the second case shows.
    const char* key;
    // expected
    const char* e_name;
    const char* e_start_menu;
    const char* e_shared;
    const char* e_install_dir;
    const char* e_key;
  } cases[] = {
      {"Pub", "App", "", "", "", "", "", "App", "Pub\\App", "Pub", "App", "App"},
      {"", "App", "", "", "", "", " ", "App", "App", "App", "App", "App"},
      // A publisher of blanks is not empty (group) but blank (shared folder).
      {"  ", "App", "", "", "", "", "", "App", "  \\App", "App", "App", "App"},
      {"Pub", "App", "Other", "", "", "<OS>\\x<os>", "", "Other", "Pub\\Other", "Pub", "C:\\WIN\\xC:\\WIN", "Other"},
      {"Pub", "App", "", "Grp", "Sh", "D:\\App", "K", "App", "Grp", "Sh", "D:\\App", "K"},
  };
  for (const Case& c : cases) {
    InstallScript s;
    s.publisher = c.publisher;
    s.display_name = c.name;
    s.product_start_menu = c.start_menu;
    s.shared_path = c.shared_path;
    s.default_install_dir = c.install_dir;
    s.uninstall_key_name = c.key;
    ApplyScriptDefaults(s, c.command_line_name, "C:\\WIN");
    EXPECT_STREQ(s.display_name.c_str(), c.e_name) << c.name;
    EXPECT_STREQ(s.product_start_menu.c_str(), c.e_start_menu) << c.name;
    EXPECT_STREQ(s.shared_path.c_str(), c.e_shared) << c.name;
    EXPECT_STREQ(s.default_install_dir.c_str(), c.e_install_dir) << c.name;
    EXPECT_STREQ(s.uninstall_key_name.c_str(), c.e_key) << c.name;
  }

  InstallScript s;
  s.display_name = "App";
  s.top_color = s.bottom_color = 5;
  // With bit 16 set, an empty master product name takes the display name.
  s.product_flags = 1ull << 16;
  ApplyScriptDefaults(s, "", "C:\\WIN");
  EXPECT_TRUE(s.mono_color);
  EXPECT_STREQ(s.master_product_name.c_str(), "App");
  s.bottom_color = 6;
  // Applied again to the same script: mono_color must be worked out anew and return to false once
  // the colours differ.
  ApplyScriptDefaults(s, "", "C:\\WIN");
  EXPECT_FALSE(s.mono_color);
}
