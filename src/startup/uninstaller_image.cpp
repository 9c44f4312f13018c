/*
 * Turns a copy of the program file, with the archive section's raw data cut out, into a consistent
 * executable by patching it in memory. UninstallerTailStart tells where the bytes after the gap
 * resume; the other functions work on the joined image of stub and tail. Header edits are bounded
 * by HeaderEnd, and a file offset in the tail becomes an image offset by subtracting tail_start
 * and adding stub_size.
 */
#include "startup/uninstaller_image.h"

#include <algorithm>
#include <cstring>

#include "startup/little_endian.h"

namespace {

void Subtract32(uint8_t* field, uint32_t amount) { StoreLE32(field, LoadLE32(field) - amount); }

// The end of the header bytes that may be read and written: SizeOfHeaders, but never past the stub.
size_t HeaderEnd(const uint8_t* image, size_t stub_size, const ArchiveSectionInfo& s) {
  // SizeOfHeaders occupies the four bytes up to 0x58; a stub too short to hold it is bounded by
  // its own size.
  if (size_t{s.pe_offset} + 0x58 > stub_size) return stub_size;
  return std::min<size_t>(LoadLE32(image + s.pe_offset + 0x54), stub_size);
}

// The security directory entry, when the optional header is PE32, long enough and lists at least five
// data directories inside the header bytes; else nullptr.
uint8_t* SecurityDirectory(uint8_t* image, size_t stub_size, const ArchiveSectionInfo& s) {
  const size_t pe = s.pe_offset, entry = pe + 0x98;
  if (entry + 8 > HeaderEnd(image, stub_size, s)) return nullptr;
  // The entry ends at pe + 0xA0 and the optional header begins at pe + 24, so the declared header
  // size must be at least 136 bytes.
  const size_t optional_header_needed = entry + 8 - (pe + 24);
  if (LoadLE16(image + pe + 20) < optional_header_needed || LoadLE16(image + pe + 24) != 0x10B) return nullptr;
  return LoadLE32(image + pe + 0x74) > 4 ? image + entry : nullptr;
}

}  // namespace

uint64_t UninstallerTailStart(const ArchiveSectionInfo& section, const ArchiveHeader& header, bool data_in_file) {
  const uint64_t section_end = uint64_t{section.pointer_to_raw_data} + section.size_of_raw_data;
  if (!data_in_file) return section_end;
  const uint64_t payload_end =
      uint64_t{section.pointer_to_raw_data} + header.payload_offset + uint64_t(header.payload_size);
  // The maximum keeps a payload that ends inside the section from pulling the tail back into the
  // section's raw data.
  return std::max(section_end, payload_end);
}

void EditUninstallerImage(uint8_t* image, size_t stub_size, const ArchiveSectionInfo& s) {
  const size_t end = HeaderEnd(image, stub_size, s);
  const size_t pe = s.pe_offset;
  if (pe + 8 <= end) StoreLE16(image + pe + 6, static_cast<uint16_t>(s.section_count - 1));
  if (pe + 0x24 <= end) Subtract32(image + pe + 0x20, s.size_of_raw_data);
  if (pe + 0x54 <= end) Subtract32(image + pe + 0x50, s.size_of_raw_data);

  // Slots index .. section_count (the slot just past the last section) move up by one entry.
  const size_t first = size_t{s.table_offset} + size_t{s.index} * kSectionEntrySize;
  // With index 2 and section_count 4, slots 2 to 4 are rewritten from slots 3 to 5; whatever part
  // of the source lies beyond the header bytes is filled with zeros.
  const size_t last_end = std::min(end, size_t{s.table_offset} + (size_t{s.section_count} + 1) * kSectionEntrySize);
  if (first >= last_end) return;
  const size_t source = first + kSectionEntrySize;
  const size_t source_end = std::min(end, last_end + kSectionEntrySize);
  const size_t moved = source_end > source ? source_end - source : 0;
  if (moved) std::memmove(image + first, image + source, moved);
  std::memset(image + first + moved, 0, last_end - first - moved);

  // The table has already moved up, so slot index now holds the section that followed the archive,
  // and one entry fewer is visited.
  for (uint32_t i = s.index; i + 1 < s.section_count; ++i) {
    uint8_t* entry = image + s.table_offset + size_t{i} * kSectionEntrySize;
    if (entry + kSectionEntrySize > image + end) break;
    if (LoadLE32(entry + 20) > s.pointer_to_raw_data) Subtract32(entry + 20, s.size_of_raw_data);
  }
}

size_t DropCertificateTable(uint8_t* image, size_t image_size, size_t stub_size, const ArchiveSectionInfo& s,
                            uint64_t tail_start) {
  uint8_t* directory = SecurityDirectory(image, stub_size, s);
  if (!directory || image_size < stub_size) return image_size;
  const uint64_t offset = LoadLE32(directory), size = LoadLE32(directory + 4);
  const uint64_t tail_size = image_size - stub_size;
  if (size == 0 || offset < tail_start || offset - tail_start >= tail_size) return image_size;
  // With stub_size 0x1000, tail_start 0x1400 and a table at file offset 0x1600, the table begins
  // at 0x1200 in the image. Its end is clipped to the image, so an oversized length cannot reach
  // past it.
  const size_t begin = stub_size + size_t(offset - tail_start);
  const size_t end = size_t(std::min<uint64_t>(begin + size, image_size));
  std::memmove(image + begin, image + end, image_size - end);
  std::memset(directory, 0, 8);
  return image_size - (end - begin);
}

bool ApplyUninstallerPatch(uint8_t* image, size_t image_size, int64_t offset, const uint8_t* patch,
                           size_t patch_size) {
  // Comparing the patch size with the room left after offset avoids a sum that could overflow.
  if (offset <= 0 || uint64_t(offset) > image_size || image_size - uint64_t(offset) < patch_size) return false;
  if (patch_size) std::memcpy(image + offset, patch, patch_size);
  return true;
}
