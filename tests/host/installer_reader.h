// Reads a built installer back the way the runtime does, from bytes: the section found through the PE headers,
// the header tested, the settings decoded, the payload assembled from the section (or, with DataInFile, the
// file) and the volumes, checked and, when compressed, decoded.
#pragma once

#include <cstdint>
#include <vector>

#include "archive_writer.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/archive_settings.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/file_entry.h"
#include "startup/little_endian.h"

struct InstallerReadBack {
  ArchiveSectionInfo section;
  ArchiveHeader header;
  HeaderCheck check;
  std::vector<uint8_t> script;
  std::vector<uint8_t> payload;  // as stored, P bytes
  std::vector<uint8_t> entries;  // decoded when compressed
  bool payload_checksum_ok = false;
};

inline bool ReadBackInstaller(const InstallerBytes& built, bool data_in_file, bool compressed, InstallerReadBack& r) {
  const std::vector<uint8_t>& file = built.installer;
  int code = 0;
  if (FindArchiveSection(file.data(), file.size(), r.section, code) != SectionSearch::kFound) return false;
  const uint8_t* section = file.data() + r.section.pointer_to_raw_data;
  r.check = ReadArchiveHeader(section, ArchiveSectionExtent(r.section), r.header);
  if (r.check.error || r.check.version_refused) return false;
  MemoryStream script;
  if (!DecodeSettingsBlock(r.header, script)) return false;
  r.script.assign(script.Data(), script.Data() + script.Size());

  const size_t p = static_cast<size_t>(r.header.payload_size);
  const uint8_t* start = section + r.header.payload_offset;
  size_t available = data_in_file ? file.data() + file.size() - start
                                  : static_cast<size_t>(r.header.section_data_size) - r.header.payload_offset;
  r.payload.assign(start, start + std::min(available, p));
  for (const auto& volume : built.volumes) {
    if (r.payload.size() >= p) return false;  // a volume nobody reads
    const size_t n = std::min(volume.size() - 4, p - r.payload.size());
    r.payload.insert(r.payload.end(), volume.begin() + 4, volume.begin() + 4 + static_cast<ptrdiff_t>(n));
  }
  if (r.payload.size() != p) return false;
  r.payload_checksum_ok = Checksum32(r.payload.data(), p) == r.header.payload_checksum;
  if (!compressed || p == 0) {
    r.entries = r.payload;
    return true;
  }
  MemoryStream decoded;
  if (!DecodeBlock(r.payload.data(), p, &decoded)) return false;
  r.entries.assign(decoded.Data(), decoded.Data() + decoded.Size());
  return true;
}
