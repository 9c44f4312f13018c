/*
 * Parses the archive header field by field and stops at the first bad one, so the order of the
 * tests decides which error is reported. On success the header holds pointers into the caller's
 * section bytes, which must outlive it; after a failure it is only partly filled.
 */
#include "startup/archive_header.h"

#include "startup/archive_errors.h"
#include "startup/little_endian.h"

namespace {

HeaderCheck Error(int code) { return HeaderCheck{code, false}; }

}  // namespace

double ArchiveVersionNumber(uint32_t version) { return version * 0.01; }

HeaderCheck ReadArchiveHeader(const uint8_t* section, uint32_t extent, ArchiveHeader& header) {
  // A section too short for the header: every field would be read outside it.
  if (extent < kArchiveHeaderSize) return Error(kErrorSectionExtent);
  if (LoadLE32(section) != kArchiveMagic) return Error(kErrorHeaderMagic);
  header.version = LoadLE32(section + 4);
  // 1600 gives a difference of 0 and passes, 1602 gives about 0.02 and is refused; older versions
  // give a negative difference and pass. The version is already stored, because the refusal
  // message prints it.
  if (ArchiveVersionNumber(header.version) - 16.0 > 0.01) return HeaderCheck{0, true};
  header.settings_size = LoadLE32(section + 8);
  if (header.settings_size < 1 || header.settings_size > kMaxSettingsSize) return Error(kErrorSettingsSize);
  header.settings_key = LoadLE32(section + 12);
  header.stub_checksum = LoadLE32(section + 16);
  header.section_data_size = static_cast<int32_t>(LoadLE32(section + 20));
  if (header.section_data_size < 0) return Error(kErrorSectionDataSize);
  header.file_count = static_cast<int32_t>(LoadLE32(section + 24));
  if (header.file_count < 0) return Error(kErrorFileCount);
  header.payload_size = static_cast<int32_t>(LoadLE32(section + 28));
  if (header.payload_size < 0) return Error(kErrorPayloadSize);
  header.payload_checksum = LoadLE32(section + 32);

  // Computed in 64 bits, since 0x40000000 files would wrap a 32-bit product to 0. The list must be
  // proven inside the section before the loop reads it.
  const uint64_t list_end = kArchiveHeaderSize + 4 * uint64_t(header.file_count);
  if (list_end > extent) return Error(kErrorSectionExtent);
  header.file_sizes = section + kArchiveHeaderSize;
  for (int32_t i = 0; i < header.file_count; ++i)
    if (FileSizeAt(header, i) > kMaxEntrySize) return Error(kErrorFileSizeList);

  const uint64_t payload_offset = list_end + header.settings_size;
  if (payload_offset > extent || uint64_t(header.section_data_size) > extent) return Error(kErrorSectionExtent);
  header.settings = section + list_end;
  // The cast loses nothing, as the offset was just bounded by the 32-bit extent.
  header.payload_offset = static_cast<uint32_t>(payload_offset);
  return HeaderCheck{};
}

uint32_t FileSizeAt(const ArchiveHeader& header, int32_t i) { return LoadLE32(header.file_sizes + 4 * size_t(i)); }
