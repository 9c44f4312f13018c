// ui/packed_bitmap.h
// PackedBitmap: a device-independent bitmap kept as one block of bytes in the layout of a .BMP file without
// its 14-byte file header: the info header, the colour table, the pixel bits. Two header kinds are taken:
//
//   value            BITMAPCOREHEADER (12 bytes)   BITMAPINFOHEADER (40 bytes)
//   width            u16 at 4                      u32 at 4
//   height           u16 at 6                      i32 at 8 (negative: top-down)
//   bits per pixel   u16 at 10                     u16 at 14
//   colours          2^bits below 16 bits, else 0  biClrUsed (u32 at 32); when 0, as for the core header
//   colour entry     3 bytes                       4 bytes
//   header counted   12                            40; 52 with BI_BITFIELDS (u32 at 16 == 3: three masks)
//
// The pixel bits start at the counted header size plus the colour table. Any other first value (a later
// header version such as 108) or a block of 12 bytes or fewer gives no bitmap. The bitmap exists exactly
// when its width is above 0.
//
// A .BMP file is the 14-byte header "BM", u32 file size, two u16 zeros, u32 offset of the pixel bits
// (counted from the start of the file), followed by the block.
#pragma once

#include <cstdint>

#include "core/string.h"

constexpr int kBitmapFileHeaderSize = 14;

struct PackedBitmap {
  String block;
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  int color_count = 0;
  int bits_offset = 0;  // of the pixel bits within the block
};

inline bool HasBitmap(const PackedBitmap& bitmap) { return bitmap.width > 0; }

// Copies a block and derives its values; false, and no bitmap, when the block is not one of the two
// header kinds. A null pointer or a length of 0 or less gives false.
bool TakeBitmapBlock(PackedBitmap& bitmap, const void* bytes, int length);

// The length of the block that follows a .BMP file header, or -1 when the header is not one.
int BitmapBlockLength(const unsigned char (&file_header)[kBitmapFileHeaderSize]);

// The 14-byte file header that goes before the bitmap's block in a .BMP file.
void MakeBitmapFileHeader(const PackedBitmap& bitmap, unsigned char (&file_header)[kBitmapFileHeaderSize]);

// The number of pixel rows, whichever way the rows are stored.
inline int BitmapRows(const PackedBitmap& bitmap) { return bitmap.height < 0 ? -bitmap.height : bitmap.height; }
