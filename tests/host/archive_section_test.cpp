/*
 * Runs the section search over small PE images made by the fixture, whole, with one header field
 * changed, or with a shortened length. The result tells found, not found and error apart, and the
 * tests read the error code only for the last. The extent rule is tested on sizes alone, without
 * an image.
 */
#include "startup/archive_section.h"

#include <gtest/gtest.h>

#include "pe_fixture.h"
#include "startup/archive_errors.h"

namespace {

SectionSearch Find(const std::vector<uint8_t>& image, ArchiveSectionInfo& info, int& code) {
  return FindArchiveSection(image.data(), image.size(), info, code);
}

// A longer name and one in capitals are passed over, and the first of two exact matches wins,
// hence index 4 rather than 5.
TEST(FindArchiveSection, FindsExactName) {
  ArchiveSectionInfo info;
  int code = 0;
  const auto image = MakePeImage({".text", ".tolpx", ".TOLP", ".data", ".tolp", ".tolp"});
  ASSERT_EQ(Find(image, info, code), SectionSearch::kFound);
  EXPECT_EQ(info.index, 4u);
  EXPECT_EQ(info.section_count, 6u);
  EXPECT_EQ(info.pe_offset, kFixturePeOffset);
  EXPECT_EQ(info.table_offset, kFixtureTable);
  EXPECT_EQ(info.virtual_address, 0x5000u);
  EXPECT_EQ(info.size_of_raw_data, 0x200u);
  EXPECT_EQ(info.pointer_to_raw_data, 0xC00u);
  EXPECT_EQ(ArchiveSectionExtent(info), 0x200u);
}

// The last name fills all 8 bytes of a PE section name, so it has no terminating zero; a
// comparison of only the first five characters would wrongly match it.
TEST(FindArchiveSection, NotFound) {
  ArchiveSectionInfo info;
  int code = 0;
  EXPECT_EQ(Find(MakePeImage({".text", ".data", ".rsrc", ".tolpabc"}), info, code), SectionSearch::kNotFound);
}

// Section counts from 4 to 99 are accepted. With 99 the fourth header matches before the search
// gets further, so the count alone is no error. The last row changes the upper half of e_lfanew
// and still succeeds, because only its low 16 bits are used.
TEST(FindArchiveSection, HeaderBounds) {
  struct {
    const char* what;
    uint32_t offset;
    int width;
    uint32_t value;
    int code;  // 0: found
  } cases[] = {
      {"e_lfanew below 0x40", 0x3C, 2, 0x3F, kErrorPeOffset},
      {"e_lfanew above 0x1000", 0x3C, 2, 0x1001, kErrorPeOffset},
      {"e_lfanew 0x1000 beyond the file", 0x3C, 2, 0x1000, kErrorSectionCount},
      {"three sections", kFixturePeOffset + 6, 2, 3, kErrorSectionCount},
      {"100 sections", kFixturePeOffset + 6, 2, 100, kErrorSectionCount},
      {"99 sections, the match comes first", kFixturePeOffset + 6, 2, 99, 0},
      {"optional header past the file", kFixturePeOffset + 20, 2, 0xFFFF, kErrorSectionTable},
      {"PointerToRawData 0", kFixtureTable + 3 * 40 + 20, 4, 0, kErrorNoRawData},
      {"e_lfanew upper bytes ignored", 0x3E, 2, 0xFFFF, 0},
  };
  for (auto& c : cases) {
    auto image = MakePeImage({".text", ".data", ".rsrc", ".tolp"});
    if (c.width == 2) StoreLE16(&image[c.offset], static_cast<uint16_t>(c.value));
    else StoreLE32(&image[c.offset], c.value);
    ArchiveSectionInfo info;
    int code = 0;
    const SectionSearch r = Find(image, info, code);
    if (c.code == 0) {
      EXPECT_EQ(r, SectionSearch::kFound) << c.what;
    } else {
      EXPECT_EQ(r, SectionSearch::kError) << c.what;
      EXPECT_EQ(code, c.code) << c.what;
    }
  }
}

// The buffer stays whole and only the length passed is shortened, so a read beyond that length
// shows up as a wrong code, not as a crash. At 0x3D the second byte of the field at 0x3C is cut
// off; the last row lacks one byte of the fourth header, the very one that would match.
TEST(FindArchiveSection, TruncatedFiles) {
  const auto image = MakePeImage({".text", ".data", ".rsrc", ".tolp"});
  struct {
    size_t size;
    int code;
  } cases[] = {{0, kErrorPeOffset}, {0x3D, kErrorPeOffset}, {0x86, kErrorSectionCount},
               {0x95, kErrorSectionTable}, {kFixtureTable + 4 * 40 - 1, kErrorSectionTable}};
  for (auto& c : cases) {
    ArchiveSectionInfo info;
    int code = 0;
    EXPECT_EQ(FindArchiveSection(image.data(), c.size, info, code), SectionSearch::kError) << c.size;
    EXPECT_EQ(code, c.code) << c.size;
  }
}

// The extent is the smaller of the two sizes, except that a virtual size of 0 counts as unset and
// gives the raw size: 0 and 0x600 give 0x600.
TEST(ArchiveSectionExtent, MappedFileBytes) {
  struct {
    uint32_t virtual_size, raw, extent;
  } cases[] = {{0x1000, 0x1000, 0x1000}, {0x800, 0x1000, 0x800}, {0x2000, 0x1000, 0x1000}, {0, 0x600, 0x600}};
  for (auto& c : cases) {
    ArchiveSectionInfo info;
    info.virtual_size = c.virtual_size;
    info.size_of_raw_data = c.raw;
    EXPECT_EQ(ArchiveSectionExtent(info), c.extent) << c.virtual_size << " " << c.raw;
  }
}

}  // namespace
