// The packer and the unpacking the start-up code does, on a small image with code, data, constants, a
// start-up section and relocations in all of them.
#include <gtest/gtest.h>

#include <random>

#include "image_packer.h"
#include "pe_fixture.h"
#include "startup/packed_image.h"

namespace {

constexpr uint32_t kBase = 0x400000;
// MakePeImage puts section i at RVA 0x1000 * (i + 1) and its file bytes at 0x400 + 0x200 * i.
enum : uint32_t { kUnpack, kText, kData, kRdata, kReloc };
constexpr uint32_t Rva(uint32_t section) { return 0x1000 * (section + 1); }
constexpr uint32_t FileAt(uint32_t section) { return 0x400 + 0x200 * section; }

uint8_t* SectionEntry(std::vector<uint8_t>& image, uint32_t section) {
  return &image[kFixtureTable + 40 * section];
}

// Fixups: one absolute address in each of .unpack, .text (twice, one on the next page's edge is not
// possible in 0x200 bytes), .data and .rdata, each pointing into .rdata.
const uint32_t kFixups[] = {Rva(kUnpack) + 0x40, Rva(kText) + 0x11, Rva(kText) + 0x1F0, Rva(kData) + 8,
                            Rva(kRdata) + 0x100};

std::vector<uint8_t> LinkedImage(uint16_t odd_type = 0) {
  std::vector<uint8_t> f = MakePeImage({".unpack", ".text", ".data", ".rdata", ".reloc"});
  uint8_t* opt = &f[kFixturePeOffset + 24];
  StoreLE32(opt + 28, kBase);
  StoreLE32(opt + 92, 16);
  StoreLE32(opt + 96 + 8 * 5, Rva(kReloc));
  StoreLE32(SectionEntry(f, kText) + 36, 0x60000020);   // code, execute, read
  StoreLE32(SectionEntry(f, kData) + 36, 0xC0000040);   // data, read, write
  StoreLE32(SectionEntry(f, kRdata) + 36, 0x40000040);  // data, read
  std::memcpy(&f[FileAt(kUnpack) + 0x80], kPackedImageMagic, sizeof kPackedImageMagic);
  std::memset(&f[FileAt(kUnpack) + 0x88], 0, sizeof(PackedImageInfo) - 8);
  std::mt19937 random(7);
  for (uint32_t i = 0; i < 0x200; ++i) f[FileAt(kText) + i] = i % 7 == 0 ? 0xE8 : uint8_t(random() % 16);
  for (uint32_t rva : kFixups) {
    const uint32_t section = rva / 0x1000 - 1;
    StoreLE32(&f[FileAt(section) + rva % 0x1000], kBase + Rva(kRdata) + 0x20);
  }
  // One block per page, padded with a type 0 entry where the count is odd.
  std::vector<uint8_t> blocks;
  for (uint32_t section : {kUnpack, kText, kData, kRdata}) {
    std::vector<uint16_t> entries;
    for (uint32_t rva : kFixups)
      if (rva / 0x1000 - 1 == section) entries.push_back(uint16_t(0x3000 | (rva & 0xFFF)));
    if (section == kData && odd_type) entries.push_back(uint16_t(odd_type << 12 | 0x10));
    if (entries.size() % 2) entries.push_back(0);
    const size_t at = blocks.size();
    blocks.resize(at + 8 + 2 * entries.size());
    StoreLE32(&blocks[at], Rva(section));
    StoreLE32(&blocks[at + 4], uint32_t(8 + 2 * entries.size()));
    std::memcpy(&blocks[at + 8], entries.data(), 2 * entries.size());
  }
  std::memcpy(&f[FileAt(kReloc)], blocks.data(), blocks.size());
  StoreLE32(opt + 100 + 8 * 5, uint32_t(blocks.size()));
  return f;
}

std::vector<uint8_t> Packed(const std::vector<uint8_t>& linked) {
  std::vector<uint8_t> packed;
  std::string error;
  EXPECT_TRUE(PackImage(linked, packed, error)) << error;
  return packed;
}

}  // namespace

TEST(ImagePacker, UnpacksToTheLinkedImageAtAnyBase) {
  const std::vector<uint8_t> linked = LinkedImage();
  const std::vector<uint8_t> packed = Packed(linked);
  ASSERT_FALSE(packed.empty());
  for (uint32_t delta : {0u, 0x10000u, 0x80000000u, 0xFFFF0000u}) {
    const std::vector<uint8_t> expected = MapImage(linked, delta), unpacked = MapAndUnpack(packed, delta);
    ASSERT_EQ(unpacked.size(), expected.size());
    for (uint32_t section : {kText, kData, kRdata})
      EXPECT_TRUE(std::equal(&unpacked[Rva(section)], &unpacked[Rva(section) + 0x200], &expected[Rva(section)]))
          << "section " << section << " delta " << delta;
    for (uint32_t rva : kFixups) EXPECT_EQ(LoadLE32(&unpacked[rva]), kBase + Rva(kRdata) + 0x20 + delta) << rva;
  }
}

TEST(ImagePacker, LayoutOfThePackedFile) {
  std::vector<uint8_t> packed = Packed(LinkedImage());
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(LoadLE32(SectionEntry(packed, kText) + 16), 0x200u);  // the stream, in .text's place
  for (uint32_t section : {kData, kRdata}) {
    EXPECT_EQ(LoadLE32(SectionEntry(packed, section) + 16), 0u) << section;
    EXPECT_EQ(LoadLE32(SectionEntry(packed, section) + 8), 0x200u) << "VirtualSize kept";
  }
  for (uint32_t section : {kText, kData, kRdata})
    EXPECT_TRUE(LoadLE32(SectionEntry(packed, section) + 36) & 0x80000000u) << "writable until unpacked";
  // .reloc keeps the one fixup outside the packed sections: one block of 8 + 2 entries (one padding).
  EXPECT_EQ(LoadLE32(&packed[kFixturePeOffset + 24 + 100 + 8 * 5]), 12u);
  const uint8_t* info_bytes = &packed[LoadLE32(SectionEntry(packed, kUnpack) + 20) + 0x80];
  PackedImageInfo info;
  std::memcpy(&info, info_bytes, sizeof info);
  EXPECT_EQ(info.stream_rva, Rva(kText));
  EXPECT_LT(info.stream_size, 0x200u);
  EXPECT_EQ(info.preferred_base, kBase);
  ASSERT_EQ(info.section_count, 3u);
  const uint32_t protections[] = {0x20, 0x04, 0x02};  // execute-read, read-write, read-only
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(info.sections[i].rva, Rva(kText + i));
    EXPECT_EQ(info.sections[i].protection, protections[i]) << i;
  }
}

TEST(ImagePacker, RefusesWhatItCannotPack) {
  std::vector<uint8_t> not_pe = LinkedImage();
  not_pe[0] = 'X';
  std::vector<uint8_t> no_record = LinkedImage();
  no_record[FileAt(kUnpack) + 0x80] = 'X';
  const struct {
    const char* name;
    std::vector<uint8_t> image;
    const char* error;
  } cases[] = {
      {"not a program", not_pe, "not a PE32 program"},
      {"no packing record", no_record, "no .text, .reloc or .unpack section with the packing record"},
      {"packed already", Packed(LinkedImage()), "the program is packed already"},
      {"relocation type 10", LinkedImage(10), "relocation type 10 is not supported"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(PackImage(c.image, out, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(ImagePacker, DamagedStreamDoesNotUnpack) {
  std::vector<uint8_t> packed = Packed(LinkedImage());
  ASSERT_FALSE(packed.empty());
  const uint32_t stream_at = LoadLE32(SectionEntry(packed, kText) + 20);
  for (uint32_t offset : {1u, 20u, 60u}) {
    std::vector<uint8_t> damaged = packed;
    damaged[stream_at + offset] ^= 0x5A;
    EXPECT_TRUE(MapAndUnpack(damaged, 0).empty()) << offset;
  }
}

TEST(FilterCalls, OperandsAbsoluteThenRelativeAgain) {
  struct {
    std::vector<uint8_t> code, filtered;
  } cases[] = {
      {{0xE8, 0x10, 0, 0, 0}, {0xE8, 0x15, 0, 0, 0}},
      {{0x90, 0xE9, 0xFB, 0xFF, 0xFF, 0xFF}, {0x90, 0xE9, 1, 0, 0, 0}},
      {{0x0F, 0x84, 2, 0, 0, 0}, {0x0F, 0x84, 8, 0, 0, 0}},
      // An E8 inside a changed operand is skipped; one too near the end is left as it is.
      {{0xE8, 0xE8, 0, 0, 0, 0xE8, 0, 0, 0}, {0xE8, 0xED, 0, 0, 0, 0xE8, 0, 0, 0}},
      {{0x0F, 0x85, 0, 0, 0}, {0x0F, 0x85, 0, 0, 0}},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> bytes = c.code;
    FilterCalls(bytes.data(), bytes.size(), true);
    EXPECT_EQ(bytes, c.filtered);
    FilterCalls(bytes.data(), bytes.size(), false);
    EXPECT_EQ(bytes, c.code);
  }
  std::mt19937 random(3);
  std::vector<uint8_t> code(5000);
  for (uint8_t& b : code) b = random() % 3 ? uint8_t(random()) : 0xE8;
  std::vector<uint8_t> bytes = code;
  FilterCalls(bytes.data(), bytes.size(), true);
  FilterCalls(bytes.data(), bytes.size(), false);
  EXPECT_EQ(bytes, code);
}
