// startup/archive_header.h
// The archive header at the start of the ".tolp" section, its file size list and the extents of the settings
// block and the payload. Works on the section's bytes as mapped; every read stays inside them.
//
//   offset  field                      bound (error)
//   0       magic 0xA4F23DE5           (20)
//   4       version, hundredths        the version test: above 16.0 is refused
//   8       settings size S            1..0x31FFFFF (22)
//   12      SettingsKey                mask of the stored settings, checksum of the decoded ones
//   16      StubChecksum               checksum of the file bytes before the section
//   20      section data size          >= 0 (45): archive bytes in the section, from its start
//   24      file count F               >= 0 (27)
//   28      payload size P             >= 0 (29)
//   32      PayloadChecksum            checksum of the P payload bytes as stored
//   36      FileSizeList               F x u32, each at most 0x40000000 (28)
//   36+4F   settings block             S bytes
//   O = 36+4F+S: payload
// Header, size list and settings block must lie inside the section, and so must the section data size
// (34, checked after all the tests above).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kArchiveMagic = 0xA4F23DE5;
constexpr uint32_t kArchiveVersion = 1600;
constexpr size_t kArchiveHeaderSize = 36;
constexpr uint32_t kMaxSettingsSize = 0x31FFFFF;
constexpr uint32_t kMaxEntrySize = 0x40000000;

struct ArchiveHeader {
  uint32_t version = 0;
  uint32_t settings_size = 0;
  uint32_t settings_key = 0;
  uint32_t stub_checksum = 0;
  int32_t section_data_size = 0;
  int32_t file_count = 0;
  int32_t payload_size = 0;
  uint32_t payload_checksum = 0;
  const uint8_t* file_sizes = nullptr;   // F little-endian u32 inside the section
  const uint8_t* settings = nullptr;     // S bytes inside the section
  uint32_t payload_offset = 0;           // O
};

// The result of reading the header: 0 when it is valid, otherwise the archive error code; version_refused
// when the version test failed (the version message, not a numbered error).
struct HeaderCheck {
  int error = 0;
  bool version_refused = false;
};

// Reads and tests the header of the section (extent mapped bytes) in order.
HeaderCheck ReadArchiveHeader(const uint8_t* section, uint32_t extent, ArchiveHeader& header);

// The archive version as a number of the version message: version x 0.01.
double ArchiveVersionNumber(uint32_t version);

// The size entry of file entry i (i < F).
uint32_t FileSizeAt(const ArchiveHeader& header, int32_t i);
