/*
 * Builds archive headers and payload records by hand in memory and checks what the two readers
 * make of them, field by field and error by error. The tables start from a valid block and damage
 * or cut it, so that the expected code can be traced to one cause. A record does not hold its own
 * content length: that comes from the size list of the header, which is why the entry tests need a
 * payload and a header together. Name rules and version numbers are tested on plain values.
 */
#include "startup/archive_header.h"

#include <gtest/gtest.h>

#include "startup/archive_errors.h"
#include "startup/file_entry.h"
#include "startup/little_endian.h"

namespace {

// A section of 0x1000 bytes: header, two sizes, a 16-byte settings block, section data size 0x100.
std::vector<uint8_t> Section() {
  std::vector<uint8_t> s(0x1000, 0);
  // Each value lands at 4 times its index. The fixed header fills bytes 0 to 35, the two file
  // sizes 36 to 43, the settings 44 to 59, and the payload would start at 60. The offsets in the
  // tests below rely on this order.
  const uint32_t fields[] = {kArchiveMagic, 1600, 16, 0x1234, 0x5678, 0x100, 2, 0x40, 0x9ABC, 10, 0x40000000};
  for (size_t i = 0; i < 11; ++i) StoreLE32(&s[4 * i], fields[i]);
  return s;
}

TEST(ReadArchiveHeader, ValidHeader) {
  const auto s = Section();
  ArchiveHeader h;
  const HeaderCheck check = ReadArchiveHeader(s.data(), 0x1000, h);
  ASSERT_EQ(check.error, 0);
  EXPECT_FALSE(check.version_refused);
  EXPECT_EQ(h.settings_size, 16u);
  EXPECT_EQ(h.settings_key, 0x1234u);
  EXPECT_EQ(h.stub_checksum, 0x5678u);
  EXPECT_EQ(h.file_count, 2);
  EXPECT_EQ(h.payload_size, 0x40);
  EXPECT_EQ(h.payload_checksum, 0x9ABCu);
  EXPECT_EQ(h.payload_offset, 36u + 8 + 16);
  // The header keeps a pointer into the section, not a copy, so the section buffer has to outlive
  // it.
  EXPECT_EQ(h.settings, s.data() + 44);
  EXPECT_EQ(FileSizeAt(h, 1), 0x40000000u);
}

// Limits are tried on both sides where they matter. A settings size of 0x31FFFFF passes its own
// limit and fails only against the section's end. A file count of 0x3FF needs 36 + 4 * 1023 = 4128
// bytes, more than the 4096 of the section. A refused version is reported by its flag with error
// 0, so callers have to look at both results.
TEST(ReadArchiveHeader, FieldBoundsInOrder) {
  struct {
    const char* what;
    size_t offset;
    uint32_t value;
    int error;
    bool version_refused;
  } cases[] = {
      {"magic", 0, 0xA4F23DE4, kErrorHeaderMagic, false},
      {"version 1600", 4, 1600, 0, false},
      {"version 0", 4, 0, 0, false},
      {"version 1601", 4, 1601, 0, true},
      {"version 1601 beats a bad settings size", 4, 0xFFFFFFFF, 0, true},
      {"settings size 0", 8, 0, kErrorSettingsSize, false},
      {"settings size 0x3200000", 8, 0x3200000, kErrorSettingsSize, false},
      {"settings size 0x31FFFFF passes, then runs past the section", 8, 0x31FFFFF, kErrorSectionExtent, false},
      {"section data size negative", 20, 0x80000000, kErrorSectionDataSize, false},
      {"section data size beyond the section", 20, 0x1001, kErrorSectionExtent, false},
      {"section data size at the section end", 20, 0x1000, 0, false},
      {"file count negative", 24, 0xFFFFFFFF, kErrorFileCount, false},
      {"file count past the section", 24, 0x3FF, kErrorSectionExtent, false},
      {"payload size negative", 28, 0x80000000, kErrorPayloadSize, false},
      {"size entry 0x40000001", 40, 0x40000001, kErrorFileSizeList, false},
      {"size entry negative", 36, 0xFFFFFFFF, kErrorFileSizeList, false},
  };
  for (auto& c : cases) {
    auto s = Section();
    StoreLE32(&s[c.offset], c.value);
    ArchiveHeader h;
    const HeaderCheck check = ReadArchiveHeader(s.data(), 0x1000, h);
    EXPECT_EQ(check.error, c.error) << c.what;
    EXPECT_EQ(check.version_refused, c.version_refused) << c.what;
  }
  auto s = Section();
  ArchiveHeader h;
  // One byte less than the fixed 36-byte header.
  EXPECT_EQ(ReadArchiveHeader(s.data(), 35, h).error, kErrorSectionExtent);
  // Without files there is no size list, so the settings run from 36 to 52: an extent of 52 is
  // enough and 51 is not. The payload size is still 0x40 and would not fit, which this reader
  // accepts, since a payload may be stored outside the section.
  StoreLE32(&s[24], 0);
  StoreLE32(&s[20], 36 + 16);
  EXPECT_EQ(ReadArchiveHeader(s.data(), 36 + 16, h).error, 0) << "no files, settings end at the section end";
  EXPECT_EQ(ReadArchiveHeader(s.data(), 36 + 15, h).error, kErrorSectionExtent);
}

TEST(ArchiveVersionNumber, Hundredths) {
  EXPECT_DOUBLE_EQ(ArchiveVersionNumber(1600), 16.0);
  EXPECT_DOUBLE_EQ(ArchiveVersionNumber(1601), 16.01);
}

// A payload of one entry "a.txt" with 3 content bytes "abc", and text 2 present (options bit 0).
std::vector<uint8_t> OneEntry(uint32_t options) {
  // Offsets used by the damage table: name 0 to 5, kind 6, options 10, attributes 14, contents 18
  // to 20, checksum 21 to 24, six time fields from 25, texts from 49. All five texts are written
  // whatever the options say.
  std::vector<uint8_t> p = {'a', '.', 't', 'x', 't', 0};
  auto u32 = [&p](uint32_t v) {
    uint8_t b[4];
    StoreLE32(b, v);
    p.insert(p.end(), b, b + 4);
  };
  u32(4);
  u32(options);
  u32(0xFFFFFFFF);
  p.insert(p.end(), {'a', 'b', 'c'});
  // The checksum is a start value plus the content bytes plus their count; here 97 + 98 + 99 + 3
  // adds 297.
  u32(0x79E2BC9D + 'a' + 'b' + 'c' + 3);
  for (int v : {2007, 5, 6, 7, 8, 9}) u32(static_cast<uint32_t>(v));
  for (const char* t : {"one", "two", "three", "four", "five"}) p.insert(p.end(), t, t + strlen(t) + 1);
  return p;
}

// The header points into the caller's list, so the list must live as long as the header and must
// not be resized meanwhile.
ArchiveHeader HeaderWithSize(std::vector<uint8_t>& list, uint32_t size) {
  list.resize(4);
  StoreLE32(list.data(), size);
  ArchiveHeader h;
  h.file_count = 1;
  h.file_sizes = list.data();
  return h;
}

// Both slashes separate parts. A single dot as a part is accepted, but two or more dots are
// refused even with spaces among or after them, because Windows drops trailing dots and spaces
// from a name. Dots next to other characters are harmless, as in "..a". A colon is refused
// anywhere, as it can name a drive or a stream.
TEST(IsSafeEntryName, NamesThatStayInTheirFolder) {
  struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"a.txt", true}, {"docs\\sub\\a.txt", true}, {"docs/a.txt", true}, {"docs\\", true}, {".\\a.txt", true},
      {"..a", true}, {"a..", true}, {"...txt", true}, {"a\\..b\\c", true},
      {"", false}, {"..", false}, {"..\\a.txt", false}, {"a\\..\\..\\b", false}, {"a/../b", false},
      {"a\\..", false}, {"a\\...\\b", false}, {"a\\.. \\b", false}, {"a\\. .\\b", false},
      {"\\a.txt", false}, {"/a.txt", false}, {"\\\\server\\a", false},
      {"C:\\a.txt", false}, {"C:a.txt", false}, {"a.txt:stream", false},
  };
  for (auto& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

TEST(ReadFileEntry, AllFields) {
  const auto p = OneEntry(1);
  std::vector<uint8_t> list;
  const ArchiveHeader h = HeaderWithSize(list, 3);
  PayloadCursor c{p.data(), p.size(), 0, 0};
  FileEntry e;
  ASSERT_EQ(ReadFileEntry(c, h, e), 0);
  EXPECT_STREQ(e.name.c_str(), "a.txt");
  EXPECT_EQ(e.kind, 4u);
  EXPECT_EQ(e.attributes, 0xFFFFFFFFu);
  // The contents are not zero-terminated, the checksum follows directly, so the string is made
  // with the size.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.contents), e.size), "abc");
  EXPECT_EQ(e.file_time[0], 2007);
  EXPECT_EQ(e.file_time[5], 9);
  EXPECT_STREQ(e.text1.c_str(), "one");
  EXPECT_STREQ(e.text2.c_str(), "two");
  EXPECT_STREQ(e.text5.c_str(), "five");
  // Ending exactly at the payload's end shows that all fields, the last text's zero included, were
  // consumed.
  EXPECT_EQ(c.position, p.size());
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(ReadFileEntry(c, h, e), kErrorEntryExtent) << "only one entry";
}

TEST(ReadFileEntry, Faults) {
  struct {
    const char* what;
    size_t damage_at;   // byte set to damage_value, or SIZE_MAX
    uint8_t damage_value;
    uint32_t list_size;
    size_t cut;         // payload cut to this length, or SIZE_MAX
    int error;
  } cases[] = {
      {"no text 2 without a shortcut switch", SIZE_MAX, 0, 3, SIZE_MAX, 0},
      {"empty name", 0, 0, 3, SIZE_MAX, kErrorEntryName},
      {"name with a leading backslash", 0, '\\', 3, SIZE_MAX, kErrorEntryUnsafeName},
      {"name with a drive", 1, ':', 3, SIZE_MAX, kErrorEntryUnsafeName},
      {"size negative", SIZE_MAX, 0, 0x80000000, SIZE_MAX, kErrorEntryNegativeSize},
      {"size above 0x40000000", SIZE_MAX, 0, 0x40000001, SIZE_MAX, kErrorEntryTooLarge},
      {"contents damaged", 18, 'x', 3, SIZE_MAX, kErrorEntryChecksum},
      {"contents run past the payload", SIZE_MAX, 0, 0x3FFFFFFF, SIZE_MAX, kErrorEntryExtent},
      {"name never ends", SIZE_MAX, 0, 3, 4, kErrorEntryExtent},
      {"cut in the checksum", SIZE_MAX, 0, 3, 23, kErrorEntryExtent},
      {"cut in the last text", SIZE_MAX, 0, 3, 0, kErrorEntryExtent},
  };
  for (auto& c : cases) {
    // Only the row without damage, cut or error gets options 0; the others keep text 2 so that
    // their fault is the first thing wrong.
    auto p = OneEntry(c.error == 0 && c.damage_at == SIZE_MAX && c.cut == SIZE_MAX ? 0 : 1);
    if (c.damage_at != SIZE_MAX) p[c.damage_at] = c.damage_value;
    // A cut of 0 stands for "drop the last byte", which leaves "five" without its zero. Other
    // values are lengths: 4 leaves "a.tx" without an end, 23 stops after two of the four checksum
    // bytes.
    if (c.cut != SIZE_MAX) p.resize(c.cut == 0 ? p.size() - 1 : c.cut);
    std::vector<uint8_t> list;
    const ArchiveHeader h = HeaderWithSize(list, c.list_size);
    PayloadCursor cursor{p.data(), p.size(), 0, 0};
    FileEntry e;
    EXPECT_EQ(ReadFileEntry(cursor, h, e), c.error) << c.what;
  }
}

}  // namespace
