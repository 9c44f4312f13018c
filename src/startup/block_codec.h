// startup/block_codec.h
// The archive's compressed block format, BlockCodec, and its decoder.
//
// A block is at least 8 bytes: the magic 0x9EC72BA1 (unsigned 32-bit), the decoded length L (signed
// 32-bit), then a bit stream up to the end of the block. Bits are read least-significant first; bit q of
// the block is bit (q mod 8) of byte (q div 8), and the stream starts at bit 64. A field of w bits takes the
// next w bits, the first one read becoming bit 0 of the value.
//
// VarInt(base, step): a prefix of 1 bits ended by a 0 bit, each 1 adding `step` to the width; the width
// base + ones * step (at most 32) then gives the number of value bits that follow.
//
// Tokens, by their selector bits:
//   0       literal run  n = VarInt(2,2) + 1, then n bytes as 8-bit fields
//   1 1     byte run     b = 8-bit field, n = VarInt(1,1) + 3: b repeated n times
//   1 0     copy         length = VarInt(2,1) + 4, distance = VarInt(12,2) + 4: length bytes from
//                        (output length - distance); the source lies wholly in the output produced so far
//                        and length <= distance, so a copy never overlaps what it writes.
//
// Tokens are decoded while the output is shorter than L; the block decodes exactly when the output then
// equals L. A token that needs more bits than remain, a VarInt begun with fewer than 2 bits left, a copy
// breaking the rule above or any token that would carry the output past L makes the block invalid. A
// single selector or prefix bit read past the end reads as 0, so the field after it fails instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "startup/memory_stream.h"

constexpr uint32_t kBlockMagic = 0x9EC72BA1u;
constexpr size_t kBlockHeaderSize = 8;

// Decodes one block into `out`, replacing what it held (its buffer is reused when it already has room for
// L bytes). On success `out` holds exactly the L decoded bytes with its read position at 0; on failure
// (absent or malformed block, or no memory for L bytes) `out` is left empty.
bool DecodeBlock(const uint8_t* block, size_t count, MemoryStream* out);
