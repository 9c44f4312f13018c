/*
 * Turns a compressed image back into its mapped form. Decoding and the checksum work on scratch
 * alone, so a failure there leaves the image untouched. The order of the later steps matters: the
 * checksum covers call operands that are still absolute, so the filter is undone after it, and
 * fixups need the sections already in place.
 */
#include "startup/packed_image.h"

#include "startup/checksum32.h"
#include "startup/lzma_decode.h"

// This file runs before the program's code exists: it calls nothing but the decoder and the checksum, so
// its loads and copies are written out instead of going through the C library.
namespace {

// Only the top byte needs the cast: shifted by 24 as an int it could reach the sign bit.
uint32_t Load32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

void Store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace

void FilterCalls(uint8_t* code, size_t size, bool encode) {
  size_t i = 0;
  while (i + 5 <= size) {
    size_t operand = 0;
    if (code[i] == 0xE8 || code[i] == 0xE9)
      operand = i + 1;
    else if (code[i] == 0x0F && i + 6 <= size && (code[i + 1] & 0xF0) == 0x80)
      operand = i + 2;
    // Zero can mean "no match" because a real operand starts at index 1 or later.
    if (!operand) {
      ++i;
      continue;
    }
    // A rel32 counts from the byte after its operand. For E8 at offset 16 that is 21, so an
    // operand of 32 is stored as 53 and decoding subtracts 21 again; unsigned wrapping covers
    // backward targets.
    const uint32_t next = uint32_t(operand + 4);
    const uint32_t value = Load32(code + operand);
    Store32(code + operand, encode ? value + next : value - next);
    i = operand + 4;
  }
}

void ApplyFixups(uint8_t* base, const uint8_t* relocations, size_t size, uint32_t delta) {
  uint32_t rva = 0;
  for (size_t at = 0; at < size;) {
    uint32_t distance = 0;
    // The bytes 85 02 give 5 + (2 << 7) = 261.
    for (unsigned shift = 0; at < size && shift < 32; shift += 7) {
      const uint8_t byte = relocations[at++];
      distance |= uint32_t(byte & 0x7F) << shift;
      if (!(byte & 0x80)) break;
    }
    rva += distance;
    Store32(base + rva, Load32(base + rva) + delta);
  }
}

bool UnpackImage(uint8_t* base, const PackedImageInfo& info, uint8_t* scratch, uint16_t* probs, uint32_t delta) {
  if (!DecodeLzma(base + info.stream_rva, info.stream_size, scratch, info.unpacked_size, info.properties, probs))
    return false;
  if (Checksum32(scratch, info.unpacked_size) != info.unpacked_checksum) return false;
  const uint32_t sections = info.section_count < kMaxPackedSections ? info.section_count : kMaxPackedSections;
  if (sections) FilterCalls(scratch, info.sections[0].size, false);
  const uint8_t* from = scratch;
  for (uint32_t s = 0; s < sections; ++s) {
    uint8_t* to = base + info.sections[s].rva;
    for (uint32_t i = 0; i < info.sections[s].size; ++i) to[i] = from[i];
    from += info.sections[s].size;
  }
  // The copy loop left `from` just past the last section, where the fixup list begins. A zero
  // delta means the stored addresses already fit.
  if (delta) ApplyFixups(base, from, info.relocations_size, delta);
  return true;
}
