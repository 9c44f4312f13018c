// tools/tolp/pe_writer.h
// Adds the ".tolp" archive section to a stub executable (PE32) so that Windows maps it with the image.
//
// The section goes at the end of the file, at the next FileAlignment boundary, and at the end of the image,
// at the next SectionAlignment boundary. Its SizeOfRawData is rounded up to the SectionAlignment (a multiple of
// the FileAlignment) and its VirtualSize equals it, so SizeOfImage grows by exactly SizeOfRawData: the
// uninstaller image, which subtracts SizeOfRawData again, gets the stub's SizeOfImage back. NumberOfSections,
// SizeOfInitializedData and SizeOfImage are updated; the PE CheckSum is set to 0 (the archive's own
// StubChecksum covers these bytes, and a PE checksum over the whole file could not cover both).
//
// The uninstaller image moves every section table slot from the archive's entry up to the slot just past the
// last section one slot up, reading the slot after that: the stub must have room for three free, zero slots
// after its last section entry inside its headers, or it is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveSectionPlacement {
  uint32_t pointer_to_raw_data = 0;
  uint32_t size_of_raw_data = 0;
  uint32_t virtual_address = 0;
  uint32_t section_alignment = 0;
};

// Checks the stub and returns in out the stub with the section entry added, zero-padded to the section's file
// offset. content_size is the number of bytes the section must hold; the caller appends exactly
// placement.size_of_raw_data bytes of section after out (more file bytes may follow). false with error set
// when the stub cannot take a section.
bool AddArchiveSection(const std::vector<uint8_t>& stub, uint64_t content_size, std::vector<uint8_t>& out,
                       ArchiveSectionPlacement& placement, std::string& error);
