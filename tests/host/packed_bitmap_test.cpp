// The background bitmap block: values derived from both header kinds, refused blocks, .BMP file headers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/packed_bitmap.h"
#include "ui/window_appearance.h"

namespace {

// Stores the low 16 bits of v, low byte first, and drops the rest. There is no bounds check, so b
// must already hold at least at + 2 bytes.
void Put16(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A block with an info header, `colors` palette entries (4 bytes each) and `pixel_bytes` of pixels.
std::vector<unsigned char> InfoBlock(int32_t width, int32_t height, int bits, uint32_t clr_used, uint32_t compression,
                                     size_t palette_bytes, size_t pixel_bytes) {
  // The vector starts zeroed, so header fields not written below read as 0. The palette size is
  // given apart from clr_used, which lets a case declare more colours than it carries.
  std::vector<unsigned char> b(40 + palette_bytes + pixel_bytes);
  Put32(b, 0, 40);
  Put32(b, 4, static_cast<uint32_t>(width));
  // A negative height keeps its two's complement bits: -2 is stored as FE FF FF FF, which marks a
  // top-down bitmap.
  Put32(b, 8, static_cast<uint32_t>(height));
  Put16(b, 12, 1);
  Put16(b, 14, bits);
  Put32(b, 16, compression);
  Put32(b, 32, clr_used);
  return b;
}

// Builds a block with the 12-byte core header, whose width and height are 16-bit and which has no
// colour count. `rest` covers both the palette, at 3 bytes an entry, and the pixels.
std::vector<unsigned char> CoreBlock(int width, int height, int bits, size_t rest) {
  std::vector<unsigned char> b(12 + rest);
  Put32(b, 0, 12);
  Put16(b, 4, width);
  Put16(b, 6, height);
  Put16(b, 8, 1);
  Put16(b, 10, bits);
  return b;
}

}  // namespace

// The offset is header plus palette: 40 + 256 * 4 = 1064 when a zero count means a full 8-bit
// palette, 40 + 16 * 4 = 104 with 16 colours, 40 + 12 = 52 with three bit-field masks, and 12 + 16
// * 3 = 60 for the core header. Rows are padded to 4 bytes, so two 24-bit pixels take 8 bytes and
// two rows take 16.
TEST(PackedBitmap, DerivedValues) {
  struct { const char* name; std::vector<unsigned char> block; int width, height, bits, colors, offset; } cases[] = {
      {"24-bit 2x2", InfoBlock(2, 2, 24, 0, 0, 0, 16), 2, 2, 24, 0, 40},
      {"top-down", InfoBlock(2, -2, 24, 0, 0, 0, 16), 2, -2, 24, 0, 40},
      {"8-bit full palette", InfoBlock(4, 1, 8, 0, 0, 1024, 4), 4, 1, 8, 256, 1064},
      {"8-bit 16 used", InfoBlock(4, 1, 8, 16, 0, 64, 4), 4, 1, 8, 16, 104},
      {"16-bit bit fields", InfoBlock(2, 1, 16, 0, 3, 12, 4), 2, 1, 16, 0, 52},
      {"core 4-bit", CoreBlock(8, 2, 4, 48 + 8), 8, 2, 4, 16, 60},
      {"core 24-bit", CoreBlock(1, 1, 24, 4), 1, 1, 24, 0, 12},
  };
  for (auto& c : cases) {
    PackedBitmap bitmap;
    ASSERT_TRUE(TakeBitmapBlock(bitmap, c.block.data(), static_cast<int>(c.block.size()))) << c.name;
    EXPECT_TRUE(HasBitmap(bitmap)) << c.name;
    EXPECT_EQ(bitmap.width, c.width) << c.name;
    EXPECT_EQ(bitmap.height, c.height) << c.name;
    EXPECT_EQ(bitmap.bits_per_pixel, c.bits) << c.name;
    EXPECT_EQ(bitmap.color_count, c.colors) << c.name;
    EXPECT_EQ(bitmap.bits_offset, c.offset) << c.name;
    EXPECT_EQ(bitmap.block.Length(), static_cast<int>(c.block.size())) << c.name;
    // The block holds zero bytes, so it is compared by length and memory; a string comparison
    // would stop at the first zero.
    EXPECT_EQ(memcmp(bitmap.block.c_str(), c.block.data(), c.block.size()), 0) << c.name;
  }
}

TEST(PackedBitmap, RefusedBlocks) {
  std::vector<unsigned char> v5 = InfoBlock(2, 2, 24, 0, 0, 68, 16);
  // The block is long enough for a 108-byte header (40 + 68) and its 16 pixel bytes, so only the
  // header size can be the ground for refusal.
  Put32(v5, 0, 108);
  // Several cases miss by little: 15 pixel bytes where 16 are needed, or 1000 palette bytes where
  // 1024 are. The huge colour count times 4 wraps in 32 bits to -4, which would put the pixels
  // before the end of the header.
  struct { const char* name; std::vector<unsigned char> block; } cases[] = {
      {"108-byte header", v5},
      {"12 bytes only", CoreBlock(1, 1, 24, 0)},
      {"short pixels", InfoBlock(2, 2, 24, 0, 0, 0, 15)},
      {"short palette", InfoBlock(4, 1, 8, 0, 0, 1000, 0)},
      {"huge colour count", InfoBlock(1, 1, 24, 0xFFFFFFFF, 0, 0, 4)},
      {"no rows", InfoBlock(2, 0, 24, 0, 0, 0, 16)},
      {"zero width", InfoBlock(0, 2, 24, 0, 0, 0, 16)},
      {"negative width", InfoBlock(-2, 2, 24, 0, 0, 0, 16)},
      {"run-length data longer than the block", [] {
         auto b = InfoBlock(4, 4, 8, 2, 1, 8, 4);
         // Run-length data has no size that follows from width and height, so the header states
         // it: 100 bytes here, while 4 are present.
         Put32(b, 20, 100);
         return b;
       }()},
  };
  for (auto& c : cases) {
    PackedBitmap bitmap;
    // A valid 1x1 bitmap (40 + 4 = 44 bytes) is taken first, so the check below shows that a
    // refusal also clears what was held before.
    TakeBitmapBlock(bitmap, InfoBlock(1, 1, 24, 0, 0, 0, 4).data(), 44);
    EXPECT_FALSE(TakeBitmapBlock(bitmap, c.block.data(), static_cast<int>(c.block.size()))) << c.name;
    EXPECT_FALSE(HasBitmap(bitmap)) << c.name;
  }
  PackedBitmap bitmap;
  EXPECT_FALSE(TakeBitmapBlock(bitmap, nullptr, 100));
  EXPECT_FALSE(TakeBitmapBlock(bitmap, v5.data(), 0));
  EXPECT_FALSE(TakeBitmapBlock(bitmap, v5.data(), -1));
}

TEST(PackedBitmap, FileHeaderRoundTrip) {
  std::vector<unsigned char> block = InfoBlock(4, 1, 8, 16, 0, 64, 4);
  PackedBitmap bitmap;
  ASSERT_TRUE(TakeBitmapBlock(bitmap, block.data(), static_cast<int>(block.size())));
  unsigned char header[kBitmapFileHeaderSize];
  MakeBitmapFileHeader(bitmap, header);
  // 122 is the whole file, 14 + 40 + 64 + 4, and 118 is where its pixels begin, 14 + 40 + 64.
  // BitmapBlockLength goes back from 122 to the block's 108.
  const unsigned char expected[kBitmapFileHeaderSize] = {'B', 'M', 122, 0, 0, 0, 0, 0, 0, 0, 118, 0, 0, 0};
  EXPECT_EQ(memcmp(header, expected, sizeof header), 0);
  EXPECT_EQ(BitmapBlockLength(header), static_cast<int>(block.size()));

  unsigned char not_bmp[kBitmapFileHeaderSize] = {'B', 'X', 122};
  EXPECT_EQ(BitmapBlockLength(not_bmp), -1);
  // A stated file size of 14 leaves nothing after the file header, which gives -1 rather than a
  // length of 0.
  unsigned char header_only[kBitmapFileHeaderSize] = {'B', 'M', 14};
  EXPECT_EQ(BitmapBlockLength(header_only), -1);
}

TEST(PackedBitmap, SetBitmapFromMemoryFillsTheAppearance) {
  std::vector<unsigned char> block = InfoBlock(2, 2, 24, 0, 0, 0, 16);
  EXPECT_TRUE(SetBitmapFromMemory(block.data(), static_cast<int>(block.size())));
  EXPECT_EQ(Appearance.background_bitmap.width, 2);
  // Appearance is shared by the whole program; this refused call also empties it again, so the
  // bitmap does not stay behind for later tests.
  EXPECT_FALSE(SetBitmapFromMemory(nullptr, 10));
  EXPECT_FALSE(HasBitmap(Appearance.background_bitmap));
}

TEST(WindowAppearance, Defaults) {
  WindowAppearance fresh;
  EXPECT_EQ(fresh.stretch_mode, 2);
  EXPECT_EQ(fresh.title_shadow, 1);
  EXPECT_EQ(fresh.title_position, 0);
  EXPECT_TRUE(fresh.whole_screen);
  EXPECT_FALSE(fresh.mono_color);
  EXPECT_STREQ(fresh.title_font.c_str(), "Times New Roman Bold Italic");
  EXPECT_FALSE(HasBitmap(fresh.background_bitmap));
}
