#include "startup/uninstaller_image.h"

#include <gtest/gtest.h>

#include "pe_fixture.h"

namespace {

// An archive section between two others: the later entry moves up and its raw data pointer follows the
// bytes that moved up in the file.
TEST(EditUninstallerImage, ArchiveInTheMiddle) {
  const auto file = MakePeImage({".text", ".data", ".tolp", ".rsrc"});
  ArchiveSectionInfo info;
  int code = 0;
  ASSERT_EQ(FindArchiveSection(file.data(), file.size(), info, code), SectionSearch::kFound);
  const size_t stub = info.pointer_to_raw_data;
  std::vector<uint8_t> image(file.begin(), file.begin() + stub);
  image.insert(image.end(), file.begin() + stub + info.size_of_raw_data, file.end());
  EditUninstallerImage(image.data(), stub, info);

  const auto expected = MakePeImage({".text", ".data", ".rsrc"});
  EXPECT_EQ(LoadLE16(&image[kFixturePeOffset + 6]), 3);
  EXPECT_EQ(LoadLE32(&image[kFixturePeOffset + 0x20]), 0x200u * 3);
  EXPECT_EQ(LoadLE32(&image[kFixturePeOffset + 0x50]), 0x5000u - 0x200);
  const uint8_t* moved = &image[kFixtureTable + 2 * 40];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved)), ".rsrc");
  EXPECT_EQ(LoadLE32(moved + 20), 0x800u);
  EXPECT_EQ(LoadLE32(moved + 12), 0x4000u) << "the virtual address stays";
  for (int i = 0; i < 80; ++i) EXPECT_EQ(image[kFixtureTable + 3 * 40 + i], 0) << i;
  EXPECT_EQ(image.size(), expected.size());
  EXPECT_EQ(image[0x800], 4) << "the .rsrc bytes follow the .data bytes";
}

// When SizeOfHeaders ends right after the table, the shift reads no byte past it and writes none.
TEST(EditUninstallerImage, StaysInsideTheHeaders) {
  auto file = MakePeImage({".text", ".data", ".rsrc", ".tolp"});
  const uint32_t table_end = kFixtureTable + 4 * 40;
  StoreLE32(&file[kFixturePeOffset + 0x54], table_end);
  file[table_end] = 0xEE;  // outside the headers now: must be neither read nor changed
  ArchiveSectionInfo info;
  int code = 0;
  ASSERT_EQ(FindArchiveSection(file.data(), file.size(), info, code), SectionSearch::kFound);
  std::vector<uint8_t> image(file.begin(), file.begin() + info.pointer_to_raw_data);
  EditUninstallerImage(image.data(), image.size(), info);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(image[kFixtureTable + 3 * 40 + i], 0) << i;
  EXPECT_EQ(image[table_end], 0xEE);
}

TEST(ApplyUninstallerPatch, OnlyWhenItFits) {
  struct {
    int64_t offset;
    size_t size;
    bool applied;
  } cases[] = {{0, 1, false}, {-1, 1, false}, {1, 3, true}, {2, 2, true}, {3, 2, false}, {4, 0, true},
               {5, 0, false}};
  for (auto& c : cases) {
    std::vector<uint8_t> image(4, 0);
    const uint8_t patch[3] = {7, 8, 9};
    EXPECT_EQ(ApplyUninstallerPatch(image.data(), image.size(), c.offset, patch, c.size), c.applied) << c.offset;
    if (c.applied && c.size) EXPECT_EQ(image[c.offset], 7);
  }
}

}  // namespace
