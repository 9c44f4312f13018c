// The install script reader on scripts that end too early: cut at every byte, and cut at the start of a
// field and followed by a few bytes of its own (often a large count with nothing behind it). A read past the
// end completes with zeros, so each must give exactly the code of the same bytes followed by enough zero
// bytes for every declared entry; and the reader must not build entries that the bytes cannot hold.
#include "startup/install_script_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script_list_entries.h"
#include "script_writer.h"
#include "startup/checksum32.h"

namespace {

// Enough zero bytes behind a cut for the largest declared counts: 100 x 10000 message texts of one byte,
// 10000 association records of 12 bytes and 1002 deletion records of 7 bytes.
constexpr size_t kFullPadding = 1400000;
// Enough for the small counts of Base().
constexpr size_t kBasePadding = 16384;

// A script with every list and both blobs in use, each text its own, so that fields can be found by text.
InstallScript Base() {
  InstallScript s;
  s.product_flags = (1ull << 2) | (1ull << 16);
  s.taskbar_text = "Taskbar";
  s.publisher = "Publisher";
  s.display_name = "Name";
  s.product_registry = "Registry";
  s.license_texts.Append("licence one");
  s.license_texts.Append("licence two");
  s.readme_texts.Append("readme one");
  s.archive_name = "archive";
  s.title_font = "TitleFont";
  s.top_color = 1;
  s.background_bitmap.AssignBytes("BM\0\x01", 4);
  s.master_product_name = "Master";
  s.desktop_folder_icon.AssignBytes("\0\0\x01\0", 4);
  s.password = "Password";
  s.uninstaller_patch_offset = 1024;
  s.uninstaller_patch.AssignBytes("\x90\x90", 2);
  s.file_deletions.Append({"old.dll", 5, "1000", 2});
  s.file_deletions.Append({"*.tmp", 0, "", 0});
  FileAssociation a;
  a.options = 1;
  a.extension = ".ext";
  a.command = "open.exe";
  s.file_associations.Append(a);
  Shortcut c;
  c.target = "target.exe";
  c.name = "Shortcut";
  c.desktop = 1;
  s.shortcuts.Append(c);
  s.uninstall_data.Append({"HelpLink", 1, "help"});
  s.texts.language_names.Append("Deutsch");
  s.texts.language_names.Append("English");
  for (int n = 0; n < 3; ++n) {
    Array<String> entry;
    entry.Append(String("de ") + String(std::to_string(n).c_str()));
    entry.Append(String("en ") + String(std::to_string(n).c_str()));
    s.texts.entries.Append(entry);
  }
  return s;
}

size_t FindText(const std::vector<uint8_t>& bytes, const char* text) {
  const size_t n = std::strlen(text) + 1;  // with its zero byte
  for (size_t i = 0; i + n <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, text, n) == 0) return i;
  ADD_FAILURE() << "no text " << text;
  return 0;
}

// Where each field begins in Base()'s bytes.
enum Field { kLicenseCount, kBackgroundBitmap, kDeletions, kAssociations, kShortcuts, kUninstallData, kLanguages,
             kMessages };

size_t FieldStart(const std::vector<uint8_t>& bytes, Field field) {
  switch (field) {
    case kLicenseCount: return FindText(bytes, "licence one") - 4;
    case kBackgroundBitmap: return FindText(bytes, "TitleFont") + sizeof "TitleFont" + 8;  // after both colours
    case kDeletions: return FindText(bytes, "old.dll");
    case kAssociations: return FindText(bytes, ".ext") - 8;  // count, options
    case kShortcuts: return FindText(bytes, "target.exe") - 4;
    case kUninstallData: return FindText(bytes, "HelpLink") - 4;
    case kLanguages: return FindText(bytes, "Deutsch") - 5;  // 8-bit languages, 32-bit messages
    case kMessages: return FindText(bytes, "de 0");
  }
  return 0;
}

// The bytes put behind a cut.
struct Tail {
  std::vector<uint8_t> b;
  Tail& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Tail& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Tail& Raw(const char* t) {  // without a zero byte
    b.insert(b.end(), t, t + std::strlen(t));
    return *this;
  }
  Tail& Text(const char* t) { return Raw(t).U8(0); }
  Tail& Deletions(int n) {
    for (int i = 0; i < n; ++i) Text("x").U8(0).Text("").U32(0);
    return *this;
  }
};

struct ReadResult {
  int code = -1;
  InstallScript script;
};

// Reads bytes with the key their own checksum gives, so that the checksum test passes.
ReadResult Read(const std::vector<uint8_t>& bytes) {
  MemoryStream block;
  block.Append(bytes.data(), bytes.size());
  ScriptReadOptions options;
  options.settings_key = Checksum32(bytes.data(), bytes.size());
  options.executable_size = 100000;
  ReadResult r;
  r.code = ReadInstallScript(block, options, r.script);
  return r;
}

std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, size_t zeros) {
  bytes.resize(bytes.size() + zeros, 0);
  return bytes;
}

// Reads a cut script, checks it against the same bytes followed by zeros and returns its code.
int CutReadCode(const std::vector<uint8_t>& cut, size_t padding, const std::string& what) {
  const ReadResult r = Read(cut);
  EXPECT_EQ(Read(Padded(cut, padding)).code, r.code) << what << ": not the code of the zeros read past the end";
  EXPECT_LE(ListEntries(r.script), cut.size() + kMaxLanguages) << what;
  return r.code;
}

}  // namespace

TEST(InstallScriptTruncation, FieldsCutAndOverDeclaredGiveTheirCodes) {
  const std::vector<uint8_t> full = EncodeInstallScript(Base());
  ASSERT_EQ(Read(full).code, 0);
  const char* sentinel = kDeletionSentinel;
  struct Case {
    const char* what;
    Field at;
    Tail tail;
    int code;
  } cases[] = {
      // Cut in the head, everything after reads empty: the blank ArchiveName fails.
      {"20 licences declared, none behind", kLicenseCount, Tail().U32(20), 21},
      {"21 licences declared, none behind", kLicenseCount, Tail().U32(21), 24},
      {"licence count cut after its low byte 21", kLicenseCount, Tail().U8(21), 24},
      {"a licence text without its zero byte", kLicenseCount, Tail().U32(20).Raw("lic"), 21},
      // Cut before the deletion list: empty patterns are never the sentinel, so records pile up to the bound.
      {"bitmap longer than the rest", kBackgroundBitmap, Tail().U32(1000).Raw("BM"), 38},
      {"negative bitmap length, then the end", kBackgroundBitmap, Tail().U32(0xFFFFFFFFu), 38},
      {"nothing left at the deletion list", kDeletions, Tail(), 38},
      {"a pattern without its zero byte", kDeletions, Tail().Raw("*.tmp"), 38},
      {"a deletion record cut after its condition", kDeletions, Tail().Text("*.tmp").U8(1), 38},
      {"1000 deletions, then the end", kDeletions, Tail().Deletions(1000), 38},
      {"1001 deletions, then the end", kDeletions, Tail().Deletions(1001), 38},
      // The sentinel read: the later counts read 0, so the language count fails.
      {"the sentinel without its zero byte", kDeletions, Tail().Raw(sentinel), 30},
      {"the sentinel, then the end", kDeletions, Tail().Text(sentinel), 30},
      {"10000 associations declared, none behind", kAssociations, Tail().U32(10000), 30},
      {"10001 associations declared, none behind", kAssociations, Tail().U32(10001), 36},
      {"an association cut in its texts", kAssociations, Tail().U32(2).U32(1).Text(".ext"), 30},
      {"10000 shortcuts declared, none behind", kShortcuts, Tail().U32(10000), 30},
      {"10001 shortcuts declared, none behind", kShortcuts, Tail().U32(10001), 48},
      {"a shortcut cut at its switches", kShortcuts, Tail().U32(9).Text("t").Text("n").Text("").Text("").Text("").U8(1),
       30},
      {"10000 uninstall values declared, none behind", kUninstallData, Tail().U32(10000), 30},
      {"10001 uninstall values declared, none behind", kUninstallData, Tail().U32(10001), 37},
      {"an uninstall value cut after its type", kUninstallData, Tail().U32(5).Text("name").U8(4), 30},
      {"nothing left at the language count", kLanguages, Tail(), 30},
      {"100 languages, no message count", kLanguages, Tail().U8(100), 31},
      {"101 languages declared", kLanguages, Tail().U8(101).U32(10000), 30},
      {"10001 messages declared", kLanguages, Tail().U8(100).U32(10001), 31},
      // Counts accepted, the table missing: the end marker reads 0.
      {"100 languages x 10000 messages, none behind", kLanguages, Tail().U8(100).U32(10000), 32},
      {"message count 10000 cut after two bytes", kLanguages, Tail().U8(100).U8(0x10).U8(0x27), 32},
      {"language names cut short", kLanguages, Tail().U8(100).U32(10000).Text("English").Raw("Deu"), 32},
      {"one of 10000 messages", kLanguages, Tail().U8(1).U32(10000).Text("English").Text("Hello"), 32},
      {"message table cut in its first text", kMessages, Tail().Raw("de"), 32},
      {"whole table, no end marker", kLanguages, Tail().U8(1).U32(1).Text("English").Text("Hello"), 32},
      {"whole table, end marker cut", kLanguages, Tail().U8(1).U32(1).Text("English").Text("Hello").U8(0x97).U8(0x2B),
       32},
      {"whole table and end marker", kLanguages, Tail().U8(1).U32(1).Text("English").Text("Hello").U32(kScriptEndMarker),
       0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(FieldStart(full, c.at)));
    cut.insert(cut.end(), c.tail.b.begin(), c.tail.b.end());
    EXPECT_EQ(CutReadCode(cut, kFullPadding, c.what), c.code) << c.what;
  }
}

// Cut anywhere (with a matching key, so the checksum passes), the script is always refused, with the code
// that reading on through zero bytes gives.
TEST(InstallScriptTruncation, CutAtEveryByte) {
  const std::vector<uint8_t> full = EncodeInstallScript(Base());
  for (size_t n = 0; n < full.size(); ++n) {
    const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
    EXPECT_NE(CutReadCode(cut, kBasePadding, "cut at " + std::to_string(n)), 0) << "cut at " << n;
  }
  // Cut within the head, the blank ArchiveName is the first test to fail.
  EXPECT_EQ(Read(std::vector<uint8_t>(full.begin(), full.begin() + 20)).code, 21);
  // Cut just before the end marker: the marker reads as zero.
  EXPECT_EQ(Read(std::vector<uint8_t>(full.begin(), full.end() - 4)).code, 32);
}
