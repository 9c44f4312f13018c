#include "startup/uninstaller_image.h"

#include <algorithm>
#include <cstring>

#include "startup/little_endian.h"

namespace {

void Subtract32(uint8_t* field, uint32_t amount) { StoreLE32(field, LoadLE32(field) - amount); }

// The end of the header bytes that may be read and written: SizeOfHeaders, but never past the stub.
size_t HeaderEnd(const uint8_t* image, size_t stub_size, const ArchiveSectionInfo& s) {
  if (size_t{s.pe_offset} + 0x58 > stub_size) return stub_size;
  return std::min<size_t>(LoadLE32(image + s.pe_offset + 0x54), stub_size);
}

}  // namespace

uint64_t UninstallerTailStart(const ArchiveSectionInfo& section, const ArchiveHeader& header, bool data_in_file) {
  const uint64_t section_end = uint64_t{section.pointer_to_raw_data} + section.size_of_raw_data;
  if (!data_in_file) return section_end;
  const uint64_t payload_end =
      uint64_t{section.pointer_to_raw_data} + header.payload_offset + uint64_t(header.payload_size);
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
  const size_t last_end = std::min(end, size_t{s.table_offset} + (size_t{s.section_count} + 1) * kSectionEntrySize);
  if (first >= last_end) return;
  const size_t source = first + kSectionEntrySize;
  const size_t source_end = std::min(end, last_end + kSectionEntrySize);
  const size_t moved = source_end > source ? source_end - source : 0;
  if (moved) std::memmove(image + first, image + source, moved);
  std::memset(image + first + moved, 0, last_end - first - moved);

  for (uint32_t i = s.index; i + 1 < s.section_count; ++i) {
    uint8_t* entry = image + s.table_offset + size_t{i} * kSectionEntrySize;
    if (entry + kSectionEntrySize > image + end) break;
    if (LoadLE32(entry + 20) > s.pointer_to_raw_data) Subtract32(entry + 20, s.size_of_raw_data);
  }
}

bool ApplyUninstallerPatch(uint8_t* image, size_t image_size, int64_t offset, const uint8_t* patch,
                           size_t patch_size) {
  if (offset <= 0 || uint64_t(offset) > image_size || image_size - uint64_t(offset) < patch_size) return false;
  if (patch_size) std::memcpy(image + offset, patch, patch_size);
  return true;
}
