/*
 * Makes room for an archive section at the end of a PE32 stub: it checks the headers, adds a
 * section entry and updates the header fields that depend on it. AddArchiveSection first reads the
 * stub through ReadStubHeaders, whose bounds checks the later indexing relies on, then looks for
 * an existing archive section and works out the placement. Nothing is written to `out` until all
 * checks have passed. The result ends where the section's data begins; the content itself is not
 * written here, and `placement` tells where it goes and how large the section is.
 */
#include "pe_writer.h"

#include <cstring>

#include "startup/archive_section.h"
#include "startup/little_endian.h"

namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint32_t kArchiveCharacteristics = 0x40000040;  // initialised data, readable
constexpr uint32_t kMaxSections = 99;

// 0x1234 with alignment 0x200 gives 0x1400; a multiple stays as it is, and so does 0. The
// alignment must not be 0, which ReadStubHeaders ensures before any call.
uint64_t RoundUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// A power of two has a single bit set, so v & (v - 1) clears it to 0: 8 & 7 is 0, 12 & 11 is 8.
// Zero would pass that test and is excluded first.
bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

bool Refuse(std::string& error, const std::string& why) {
  error = "the stub is not a usable PE32 program: " + why;
  return false;
}

// The PE fields the section is added with; offsets are file offsets into the stub.
struct StubHeaders {
  uint32_t pe = 0, optional = 0, table = 0, count = 0;
  uint32_t section_alignment = 0, file_alignment = 0, size_of_image = 0, size_of_headers = 0;
};

bool ReadStubHeaders(const std::vector<uint8_t>& s, StubHeaders& h, std::string& error) {
  if (s.size() < 0x40 || s[0] != 'M' || s[1] != 'Z') return Refuse(error, "no MZ header");
  h.pe = LoadLE32(&s[0x3C]);
  if (h.pe < 0x40 || h.pe > 0x1000) return Refuse(error, "e_lfanew outside 0x40..0x1000");
  // 24 bytes are the signature and the COFF header, 96 the fixed part of a PE32 optional header.
  // With both inside the file, all the fixed fields read below are in range.
  if (s.size() < h.pe + 24 + 96 || LoadLE32(&s[h.pe]) != 0x4550) return Refuse(error, "no PE signature");
  h.optional = h.pe + 24;
  if (LoadLE16(&s[h.optional]) != kPe32Magic) return Refuse(error, "not a 32-bit (PE32) image");
  h.count = LoadLE16(&s[h.pe + 6]);
  // The section table follows the optional header, whose length is taken from the COFF header
  // because the number of data directories can differ.
  h.table = h.optional + LoadLE16(&s[h.pe + 20]);
  h.section_alignment = LoadLE32(&s[h.optional + 32]);
  h.file_alignment = LoadLE32(&s[h.optional + 36]);
  h.size_of_image = LoadLE32(&s[h.optional + 56]);
  h.size_of_headers = LoadLE32(&s[h.optional + 60]);
  if (!PowerOfTwo(h.section_alignment) || !PowerOfTwo(h.file_alignment) ||
      h.section_alignment < h.file_alignment)
    return Refuse(error, "bad section or file alignment");
  // The limits apply to the count after the new section is added, so a stub may have 3 to 98
  // sections.
  if (h.count + 1 < 4 || h.count + 1 > kMaxSections) return Refuse(error, "section count outside 3..98");
  // Together with the room test below this proves that the whole section table lies inside the
  // file, so the loops over it need no bounds checks.
  if (h.size_of_headers > s.size()) return Refuse(error, "SizeOfHeaders beyond the file");
  // Room for the new entry, the slot past it and the slot the uninstaller's table shift reads after that.
  const uint64_t room_end = h.table + uint64_t(kSectionEntrySize) * (h.count + 3);
  if (room_end > h.size_of_headers) return Refuse(error, "no room in the headers for another section entry");
  // With four sections, slots 4, 5 and 6 must be all zero. Anything there could be data that a
  // linker placed after the table, which the new entry would overwrite.
  for (uint64_t i = h.table + uint64_t(kSectionEntrySize) * h.count; i < room_end; ++i)
    if (s[i] != 0) return Refuse(error, "the bytes after the section table are in use");
  return true;
}

bool HasArchiveSection(const std::vector<uint8_t>& s, const StubHeaders& h) {
  for (uint32_t i = 0; i < h.count; ++i) {
    const char* name = reinterpret_cast<const char*>(&s[h.table + i * kSectionEntrySize]);
    // A section name that fills all 8 bytes has no terminating zero, so the comparison is limited
    // to 8.
    if (std::strncmp(name, ".tolp", 8) == 0) return true;
  }
  return false;
}

}  // namespace

bool AddArchiveSection(const std::vector<uint8_t>& stub, uint64_t content_size, std::vector<uint8_t>& out,
                       ArchiveSectionPlacement& placement, std::string& error) {
  StubHeaders h;
  if (!ReadStubHeaders(stub, h, error)) return false;
  if (HasArchiveSection(stub, h)) return Refuse(error, "it already carries an archive section");

  // Empty content still gets one alignment unit, so the section never has size 0. With section
  // alignment 0x1000, 5000 bytes become 0x2000. Rounding to the section alignment also satisfies
  // the file alignment, as both are powers of two and the latter is not larger.
  const uint64_t raw_size = RoundUp(content_size == 0 ? 1 : content_size, h.section_alignment);
  const uint64_t file_offset = RoundUp(stub.size(), h.file_alignment);
  // The section is mapped right after the current end of the image, so no existing section has to
  // move.
  const uint64_t virtual_address = RoundUp(h.size_of_image, h.section_alignment);
  // The sums are made in 64 bits and tested before they are narrowed to the 32-bit header fields
  // below.
  if (raw_size > 0x7FFFFFFF || file_offset + raw_size > 0x7FFFFFFF || virtual_address + raw_size > 0x7FFFFFFF) {
    error = "the archive section would be larger than 2 GB; give a maximum section size to use volumes";
    return false;
  }

  out = stub;
  // Pads the stub with zeros up to the section's file offset. This comes before any pointer into
  // `out` is taken, because growing the vector can move its bytes.
  out.resize(file_offset, 0);
  uint8_t* entry = &out[h.table + h.count * kSectionEntrySize];
  const char name[8] = {'.', 't', 'o', 'l', 'p', 0, 0, 0};
  for (int i = 0; i < 8; ++i) entry[i] = static_cast<uint8_t>(name[i]);
  // Both sizes are the rounded one. The fields not set here, for relocations and line numbers, are
  // already zero because ReadStubHeaders required an empty slot.
  StoreLE32(entry + 8, static_cast<uint32_t>(raw_size));           // VirtualSize
  StoreLE32(entry + 12, static_cast<uint32_t>(virtual_address));
  StoreLE32(entry + 16, static_cast<uint32_t>(raw_size));          // SizeOfRawData
  StoreLE32(entry + 20, static_cast<uint32_t>(file_offset));       // PointerToRawData
  StoreLE32(entry + 36, kArchiveCharacteristics);

  // The loader reads only as many entries as this count says, so the new one takes effect here.
  StoreLE16(&out[h.pe + 6], static_cast<uint16_t>(h.count + 1));
  uint8_t* optional = &out[h.optional];
  StoreLE32(optional + 8, LoadLE32(optional + 8) + static_cast<uint32_t>(raw_size));  // SizeOfInitializedData
  // The image now ends with the new section: at address 0x9000 with size 0x2000 it becomes 0xB000.
  // The value stays a multiple of the section alignment, as the format demands.
  StoreLE32(optional + 56, static_cast<uint32_t>(virtual_address + raw_size));         // SizeOfImage
  // The stub's checksum no longer fits the changed file; 0 means that none is given.
  StoreLE32(optional + 64, 0);                                                         // CheckSum

  // Hands back the numbers just written to the headers, so the caller need not parse them again.
  placement.pointer_to_raw_data = static_cast<uint32_t>(file_offset);
  placement.size_of_raw_data = static_cast<uint32_t>(raw_size);
  placement.virtual_address = static_cast<uint32_t>(virtual_address);
  placement.section_alignment = h.section_alignment;
  return true;
}
