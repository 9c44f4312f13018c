/*
 * Locates the archive section by walking the PE headers in a buffer that holds the start of the
 * file. Ranges are tested before anything is loaded, so a truncated file yields a numbered error.
 * The first section with the right name wins, and its fields give the extent that bounds the
 * reading of the archive header.
 */
#include "startup/archive_section.h"

#include <cstring>

#include "startup/archive_errors.h"
#include "startup/little_endian.h"

namespace {

constexpr char kArchiveSectionName[] = ".tolp";

// An 8-byte section name read as a zero-terminated text of at most 8 characters.
bool IsArchiveSectionName(const uint8_t* name) {
  size_t length = 0;
  while (length < 8 && name[length] != 0) ++length;
  // sizeof counts the terminator, so the length must be 5; ".tolp2" does not match.
  return length == sizeof(kArchiveSectionName) - 1 && std::memcmp(name, kArchiveSectionName, length) == 0;
}

bool Readable(size_t head_size, size_t offset, size_t width) {
  // Subtracting after the first test avoids the wrap that offset + width could have.
  return offset <= head_size && head_size - offset >= width;
}

SectionSearch Fail(int& error_code, int code) {
  error_code = code;
  return SectionSearch::kError;
}

}  // namespace

SectionSearch FindArchiveSection(const uint8_t* head, size_t head_size, ArchiveSectionInfo& info,
                                 int& error_code) {
  if (!Readable(head_size, 0x3C, 2)) return Fail(error_code, kErrorPeOffset);
  const uint32_t pe = LoadLE16(head + 0x3C);
  if (pe < 0x40 || pe > 0x1000) return Fail(error_code, kErrorPeOffset);
  if (!Readable(head_size, pe + 6, 2)) return Fail(error_code, kErrorSectionCount);
  const uint32_t count = LoadLE16(head + pe + 6);
  if (count < 4 || count > 99) return Fail(error_code, kErrorSectionCount);
  if (!Readable(head_size, pe + 20, 2)) return Fail(error_code, kErrorSectionTable);
  // Skips the 4-byte signature, the 20-byte file header and the optional header: pe 0x80 with an
  // optional header of 0xE0 gives 0x178.
  const uint32_t table = pe + 24 + LoadLE16(head + pe + 20);

  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = table + size_t{i} * kSectionEntrySize;
    if (!Readable(head_size, entry, kSectionEntrySize)) return Fail(error_code, kErrorSectionTable);
    const uint8_t* e = head + entry;
    if (!IsArchiveSectionName(e)) continue;
    info.pe_offset = pe;
    info.section_count = count;
    info.table_offset = table;
    info.index = i;
    info.virtual_size = LoadLE32(e + 8);
    info.virtual_address = LoadLE32(e + 12);
    info.size_of_raw_data = LoadLE32(e + 16);
    info.pointer_to_raw_data = LoadLE32(e + 20);
    // Tested for the matching section only; others may well have no raw data.
    if (info.pointer_to_raw_data == 0) return Fail(error_code, kErrorNoRawData);
    return SectionSearch::kFound;
  }
  return SectionSearch::kNotFound;
}

uint32_t ArchiveSectionExtent(const ArchiveSectionInfo& info) {
  // The loader maps VirtualSize bytes (SizeOfRawData when VirtualSize is 0); beyond the raw data they are zeros.
  const uint32_t mapped = info.virtual_size != 0 ? info.virtual_size : info.size_of_raw_data;
  // The smaller size wins: 0x1234 virtual and 0x1400 raw give 0x1234, 0x3000 virtual and 0x1400
  // raw give 0x1400.
  return mapped < info.size_of_raw_data ? mapped : info.size_of_raw_data;
}
