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

// A signed installer: the tail after the archive section holds appended bytes and the certificate table its
// security directory names. The table leaves the image and the entry is cleared; everything else is carried.
TEST(DropCertificateTable, OnlyATableInTheTail) {
  struct {
    int64_t offset_in_tail;  // the table's file offset, relative to the start of the tail
    uint32_t size;
    uint32_t directory_count;  // NumberOfRvaAndSizes
    const char* tail;          // the image's tail afterwards, entry cleared; nullptr: all kept, entry too
  } cases[] = {
      {4, 8, 16, "aaaazz"},         // between appended bytes
      {4, 10, 16, "aaaa"},          // the table ends the file
      {4, 100, 16, "aaaa"},         // a size past the end cuts to the end
      {0, 14, 16, ""},              // the whole tail
      {-4, 8, 16, nullptr},         // in the archive section: not carried, nothing to drop
      {14, 8, 16, nullptr},         // past the end of the file
      {4, 0, 16, nullptr},          // no table
      {4, 8, 4, nullptr},           // the optional header lists no security directory
  };
  const std::string tail = "aaaacccccccczz";
  for (auto& c : cases) {
    auto file = MakePeImage({".text", ".data", ".rsrc", ".tolp"});
    const uint32_t tail_start = static_cast<uint32_t>(file.size());
    file.insert(file.end(), tail.begin(), tail.end());
    StoreLE32(&file[kFixturePeOffset + 0x74], c.directory_count);
    StoreLE32(&file[kFixturePeOffset + 0x98], static_cast<uint32_t>(tail_start + c.offset_in_tail));
    StoreLE32(&file[kFixturePeOffset + 0x9C], c.size);
    ArchiveSectionInfo info;
    int code = 0;
    ASSERT_EQ(FindArchiveSection(file.data(), file.size(), info, code), SectionSearch::kFound);
    const size_t stub = info.pointer_to_raw_data;
    std::vector<uint8_t> image(file.begin(), file.begin() + stub);
    image.insert(image.end(), file.begin() + tail_start, file.end());
    EditUninstallerImage(image.data(), stub, info);
    image.resize(DropCertificateTable(image.data(), image.size(), stub, info, tail_start));

    const bool dropped = c.tail != nullptr;
    EXPECT_EQ(std::string(image.begin() + stub, image.end()), dropped ? c.tail : tail) << c.offset_in_tail;
    EXPECT_EQ(LoadLE32(&image[kFixturePeOffset + 0x98]) == 0 && LoadLE32(&image[kFixturePeOffset + 0x9C]) == 0,
              dropped)
        << c.offset_in_tail;
  }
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
