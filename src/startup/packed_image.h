// startup/packed_image.h
// varnobe.exe is stored packed: the contents of its code and data sections (.text, .data, .rdata), followed
// by the base relocations that fall inside them, are one raw LZMA stream, kept where .text's file bytes were.
// The other sections stay as linked: the start-up section .unpack (this unpacker, the LZMA decoder, Checksum32
// and the corrupt-installer text), .bss, .idata (Windows fills the import table before any code runs), .rsrc
// (Explorer reads the icon and version from the file) and .reloc, which keeps only the relocations of the
// sections that are not packed. The packed sections are marked writable in the file; their pages are given
// their own protection back once unpacked.
//
// The unpacked bytes, unpacked_size of them:
//   every packed section's VirtualSize bytes, in the order of sections[] (the code section first)
//   relocations_size bytes: the RVAs of the 32-bit fixups inside the packed sections, in rising order, each
//   as its distance from the one before (from 0 for the first), 7 bits a byte, low bits first, the top bit
//   set on every byte but a number's last
// Before compression the code section's rel32 operands of call (E8), jmp (E9) and the near conditional jumps
// (0F 80..8F) are made absolute (FilterCalls): the same target then gives the same bytes wherever it is
// called from, which compresses better. The scan is left to right and skips the operand it changed, and it
// decides from opcode bytes only, which it never changes: undoing it retraces exactly the same positions.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMaxPackedSections = 4;
constexpr char kPackedImageMagic[8] = {'V', 'N', 'P', 'A', 'C', 'K', '1', 0};

struct PackedSection {
  uint32_t rva = 0;
  uint32_t size = 0;        // the section's VirtualSize
  uint32_t protection = 0;  // the page protection it gets once unpacked (PAGE_EXECUTE_READ, PAGE_READONLY...)
};

// In the .unpack section, found by the packer through its magic. stream_size 0: the image is not packed.
struct PackedImageInfo {
  char magic[8];
  uint32_t stream_rva;
  uint32_t stream_size;
  uint32_t properties;         // the LZMA properties byte
  uint32_t unpacked_size;
  uint32_t unpacked_checksum;  // Checksum32 of the unpacked bytes, calls still absolute
  uint32_t relocations_size;   // the last bytes of the unpacked bytes
  uint32_t preferred_base;     // the ImageBase the relocations were made for
  uint32_t section_count;
  PackedSection sections[kMaxPackedSections];
};

// Makes the rel32 operands of size bytes of code absolute (encode) or relative again (decode).
void FilterCalls(uint8_t* code, size_t size, bool encode);

// Adds delta to the 32-bit value at every fixup of relocations (size bytes, the distances above) of the
// image at base.
void ApplyFixups(uint8_t* base, const uint8_t* relocations, size_t size, uint32_t delta);

// The distances of ApplyFixups for fixups in rising order, appended to out (of any byte container).
template <typename Bytes>
void AppendFixups(const uint32_t* fixups, size_t count, Bytes& out) {
  uint32_t previous = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t distance = fixups[i] - previous;
    previous = fixups[i];
    for (; distance >= 0x80; distance >>= 7) out.push_back(uint8_t(0x80 | (distance & 0x7F)));
    out.push_back(uint8_t(distance));
  }
}

// Unpacks the image mapped at base: decodes the stream into scratch (info.unpacked_size bytes), checks the
// checksum, undoes the call filter, copies every section to its place and applies the relocations with
// delta (the image's actual base minus preferred_base). probs: LzmaProbCount(info.properties) slots.
// false, with the image unchanged, when the stream does not decode or the checksum differs.
bool UnpackImage(uint8_t* base, const PackedImageInfo& info, uint8_t* scratch, uint16_t* probs, uint32_t delta);
