// The archive reader on a whole installer file image, the way the runtime walks it: the ".tolp" section
// through the PE headers, the archive header and its FileSizeList, the settings block unmasked and decoded,
// the install script, then the payload (in the section, or with DataInFile in the rest of the file), its
// checksum, the whole-payload block when ProductFlags bit 5 asks for it, and every file entry.
#include <algorithm>
#include <cstdlib>

#include "fuzz_limits.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/archive_settings.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/file_entry.h"
#include "startup/install_script_reader.h"
#include "startup/xor_scramble.h"

namespace {

constexpr int kFlagCompressedPayload = 5;

bool SettingsTooLong(const ArchiveHeader& header) {
  if (header.settings_size < 8) return false;
  uint8_t head[8];
  std::copy(header.settings, header.settings + 8, head);
  XorScramble(head, 8, header.settings_key);
  return BlockLength(head, 8) > kMaxFuzzedLength;
}

void ReadEntries(const uint8_t* payload, size_t size, const ArchiveHeader& header) {
  PayloadCursor cursor;
  cursor.data = payload;
  cursor.size = size;
  for (int32_t i = 0; i < header.file_count; ++i) {
    FileEntry entry;
    if (ReadFileEntry(cursor, header, entry) != 0) return;
    if (entry.contents < payload || entry.contents + entry.size > payload + size) std::abort();
    (void)Checksum32(entry.contents, entry.size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArchiveSectionInfo info;
  int code = 0;
  if (FindArchiveSection(data, size, info, code) != SectionSearch::kFound) return 0;
  if (info.pointer_to_raw_data >= size) return 0;
  uint32_t extent = std::min<uint64_t>(ArchiveSectionExtent(info), size - info.pointer_to_raw_data);
  const uint8_t* section = data + info.pointer_to_raw_data;
  ArchiveHeader header;
  HeaderCheck check = ReadArchiveHeader(section, extent, header);
  if (check.error || check.version_refused) return 0;
  if (SettingsTooLong(header)) return 0;

  MemoryStream block;
  if (!DecodeSettingsBlock(header, block)) return 0;
  ScriptReadOptions options;
  options.settings_key = header.settings_key;
  options.executable_size = static_cast<int64_t>(size);
  InstallScript script;
  if (ReadInstallScript(block, options, script) != 0) return 0;

  // The payload as stored: from offset O of the section up to P bytes, within the section's archive bytes
  // or, when they run out, the rest of the file (DataInFile); volumes are not part of one file image.
  size_t start = info.pointer_to_raw_data + header.payload_offset;
  if (start > size) return 0;
  size_t stored = std::min<size_t>(static_cast<size_t>(header.payload_size), size - start);
  const uint8_t* payload = data + start;
  (void)(Checksum32(payload, stored) == header.payload_checksum);
  if (!((script.product_flags >> kFlagCompressedPayload) & 1) || stored == 0) {
    ReadEntries(payload, stored, header);
    return 0;
  }
  if (BlockLength(payload, stored) > kMaxFuzzedLength) return 0;
  MemoryStream decoded;
  if (!DecodeBlock(payload, stored, &decoded)) return 0;
  ReadEntries(decoded.Data(), decoded.Size(), header);
  return 0;
}
