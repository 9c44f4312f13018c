// ui/packed_bitmap.cpp
#include "ui/packed_bitmap.h"

namespace {

// Checks a bitmap block from outside and turns it into a PackedBitmap, and converts between that
// block and the .BMP file layout. TakeBitmapBlock reads the header, computes where the pixel bits
// start and has PixelsFit compare their size with the block. BitmapBlockLength gives the block's
// length from a file header, and MakeBitmapFileHeader builds such a header from a taken bitmap.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;

uint32_t Load16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t Load32(const unsigned char* p) {
  // The top byte is widened to unsigned first, since shifting a byte of 128 or more by 24 would
  // overflow an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Store16(unsigned char* p, uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
}
void Store32(unsigned char* p, uint32_t v) {
  Store16(p, v & 0xFFFF);
  Store16(p + 2, v >> 16);
}

// 8 bits give 256 colours; from 16 bits on, the pixels hold their colours directly and the count
// is 0.
int PaletteSize(int bits) { return bits < 16 ? 1 << bits : 0; }

void Forget(PackedBitmap& bitmap) { bitmap = PackedBitmap(); }

// The pixel bits must lie inside the block, so that drawing never reads past it: uncompressed rows
// are counted, run-length data must fit its stated size.
bool PixelsFit(const unsigned char* p, uint32_t header_size, const PackedBitmap& taken, int length) {
  int64_t available = static_cast<int64_t>(length) - taken.bits_offset;
  // The core header has no compression field, so its pixels count as uncompressed.
  uint32_t compression = header_size == kInfoHeaderSize ? Load32(p + 16) : 0;
  if (compression == kRunLength8 || compression == kRunLength4) return Load32(p + 20) <= available;
  if (compression != 0 && compression != kBitFields) return true;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 units, so
  // 32 bytes.
  int64_t row = (static_cast<int64_t>(taken.width) * taken.bits_per_pixel + 31) / 32 * 4;
  int64_t rows = taken.height < 0 ? -static_cast<int64_t>(taken.height) : taken.height;
  return row * rows <= available;
}

}  // namespace

bool TakeBitmapBlock(PackedBitmap& bitmap, const void* bytes, int length) {
  // The old bitmap goes first, so every failure below leaves none.
  Forget(bitmap);
  if (!bytes || length <= static_cast<int>(kCoreHeaderSize)) return false;
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint32_t header_size = Load32(p);
  if (header_size != kCoreHeaderSize && header_size != kInfoHeaderSize) return false;
  // The 40-byte header is read up to offset 35, so a shorter block must be turned away before the
  // fields are loaded.
  if (header_size == kInfoHeaderSize && length < static_cast<int>(kInfoHeaderSize)) return false;
  // Values gather in a local and reach the caller's bitmap only after the last check.
  PackedBitmap taken;
  int64_t counted = header_size;
  int64_t colors = 0;
  int entry_size = 3;
  if (header_size == kCoreHeaderSize) {
    taken.width = static_cast<int>(Load16(p + 4));
    taken.height = static_cast<int>(Load16(p + 6));
    taken.bits_per_pixel = static_cast<int>(Load16(p + 10));
    colors = PaletteSize(taken.bits_per_pixel);
  } else {
    taken.width = static_cast<int>(Load32(p + 4));
    taken.height = static_cast<int>(Load32(p + 8));
    taken.bits_per_pixel = static_cast<int>(Load16(p + 14));
    uint32_t used = Load32(p + 32);
    // The count comes from the block and can be any 32-bit value; 64-bit arithmetic keeps the
    // offset below from wrapping.
    colors = used ? used : PaletteSize(taken.bits_per_pixel);
    entry_size = 4;
    if (Load32(p + 16) == kBitFields) counted += 12;
  }
  // A bitmap without rows, or with more bits per pixel than any format has, cannot be drawn.
  if (taken.height == 0 || taken.height == INT32_MIN || taken.bits_per_pixel > 32) return false;
  int64_t offset = counted + colors * entry_size;
  // This also makes the two narrowing casts below lossless, as the offset is at most `length`.
  if (offset > length) return false;
  taken.color_count = static_cast<int>(colors);
  taken.bits_offset = static_cast<int>(offset);
  // A 32-bit width above INT32_MAX has become negative by now and is refused here with 0.
  if (taken.width <= 0 || !PixelsFit(p, header_size, taken, length)) return false;
  taken.block.AssignBytes(static_cast<const char*>(bytes), length);
  bitmap = static_cast<PackedBitmap&&>(taken);
  return true;
}

int BitmapBlockLength(const unsigned char (&file_header)[kBitmapFileHeaderSize]) {
  if (file_header[0] != 'B' || file_header[1] != 'M') return -1;
  uint32_t file_size = Load32(file_header + 2);
  // The lower limit leaves at least one byte after the header; the upper one keeps the result
  // within an int.
  if (file_size <= kBitmapFileHeaderSize || file_size > 0x3FFFFFFF) return -1;
  return static_cast<int>(file_size - kBitmapFileHeaderSize);
}

void MakeBitmapFileHeader(const PackedBitmap& bitmap, unsigned char (&file_header)[kBitmapFileHeaderSize]) {
  file_header[0] = 'B';
  file_header[1] = 'M';
  Store32(file_header + 2, static_cast<uint32_t>(bitmap.block.Length() + kBitmapFileHeaderSize));
  Store16(file_header + 6, 0);
  Store16(file_header + 8, 0);
  // For an 8-bit bitmap with a 40-byte header and 256 colours, bits_offset is 40 + 1024 = 1064 and
  // the file offset 1078.
  Store32(file_header + 10, static_cast<uint32_t>(bitmap.bits_offset + kBitmapFileHeaderSize));
}
