// startup/archive_section.h
// Finds the ".tolp" archive section through the PE headers of the program's own file. The search works on the
// file's first bytes (kPeHeadBytes, or the whole file when it is shorter): every header field lies there, and a
// field outside them counts as unreadable.
//
//   e_lfanew              file offset 0x3C, 16 bits, 0x40..0x1000            (43)
//   NumberOfSections      e_lfanew + 6, 16 bits, 4..99                        (44)
//   SizeOfOptionalHeader  e_lfanew + 20, 16 bits; the section table follows it at e_lfanew + 24 + that size
//   section entries       40 bytes each: name[8], VirtualSize, VirtualAddress, SizeOfRawData,
//                         PointerToRawData, ...; the first whose name is exactly ".tolp"
//   an entry, or the fields above, beyond the file                           (46)
//   PointerToRawData      not 0                                               (9)
#pragma once

#include <cstddef>
#include <cstdint>

// e_lfanew (at most 0x1000) + 24 + SizeOfOptionalHeader (at most 0xFFFF) + 99 entries of 40 bytes + one slot.
constexpr size_t kPeHeadBytes = 0x1000 + 24 + 0xFFFF + 100 * 40;

constexpr size_t kSectionEntrySize = 40;

struct ArchiveSectionInfo {
  uint32_t pe_offset = 0;         // e_lfanew
  uint32_t section_count = 0;     // NumberOfSections
  uint32_t table_offset = 0;      // file offset of the section table
  uint32_t index = 0;             // the archive section's entry number
  uint32_t virtual_size = 0;
  uint32_t virtual_address = 0;
  uint32_t size_of_raw_data = 0;
  uint32_t pointer_to_raw_data = 0;
};

enum class SectionSearch { kFound, kNotFound, kError };

// Reads the headers from head (the file's first head_size bytes). kFound fills info; kError sets error_code to
// the archive error; kNotFound means every entry was examined without a match.
SectionSearch FindArchiveSection(const uint8_t* head, size_t head_size, ArchiveSectionInfo& info,
                                 int& error_code);

// The bytes of the mapped section that come from the file: an archive must fit in them.
uint32_t ArchiveSectionExtent(const ArchiveSectionInfo& info);
