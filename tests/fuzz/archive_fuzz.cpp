// The archive reader on a whole installer file image, the way the runtime walks it: the ".tolp" section
// through the PE headers, the archive header and its FileSizeList, the settings block unmasked and decoded,
// the install script, then the payload (in the section, or with DataInFile in the rest of the file), its
// checksum, the whole-payload block when ProductFlags bit 5 asks for it, and every file entry. The same
// payload is then read as the installer reads one that is not held in memory, in two passes through small
// pieces (payload_stream.h); both readings must give the same entries, the same contents and the same error
// at the same entry.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_limits.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/archive_settings.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/file_entry.h"
#include "startup/install_script_reader.h"
#include "startup/payload_stream.h"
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

// What a reading gave: every entry's fields and contents, then the error that ended it and where.
struct Reading {
  std::vector<std::string> entries;
  int error = 0;
};

std::string Describe(const FileEntry& e, const std::string& contents) {
  std::string d = std::string(e.name.c_str()) + '\0' + contents + '\0' + e.text1.c_str() + '\0' + e.text2.c_str() +
                  '\0' + e.text3.c_str() + '\0' + e.text4.c_str() + '\0' + e.text5.c_str();
  const uint32_t numbers[] = {e.kind, e.options, e.attributes, e.size, e.checksum};
  d.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  d.append(reinterpret_cast<const char*>(e.file_time), sizeof e.file_time);
  return d;
}

Reading ReadEntries(const uint8_t* payload, size_t size, const ArchiveHeader& header) {
  PayloadCursor cursor;
  cursor.data = payload;
  cursor.size = size;
  Reading reading;
  for (int32_t i = 0; i < header.file_count; ++i) {
    FileEntry entry;
    reading.error = ReadFileEntry(cursor, header, entry);
    if (reading.error) break;
    if (entry.contents < payload || entry.contents + entry.size > payload + size) std::abort();
    reading.entries.push_back(Describe(entry, std::string(reinterpret_cast<const char*>(entry.contents), entry.size)));
  }
  return reading;
}

struct MemorySource {
  const uint8_t* bytes;
  size_t size;
  size_t at;
};

size_t ReadMemory(void* context, uint8_t* dest, size_t count) {
  MemorySource& m = *static_cast<MemorySource*>(context);
  const size_t n = std::min(count, m.size - m.at);
  std::memcpy(dest, m.bytes + m.at, n);
  m.at += n;
  return n;
}

// The stored payload read in two passes through pieces of 64 bytes; for a block, true in `decodes` when
// the stream accepts it.
Reading ReadStreamed(const uint8_t* stored, size_t size, bool compressed, const ArchiveHeader& header,
                     bool& decodes) {
  PayloadStream stream;
  stream.piece = 64;
  stream.window = kMaxFuzzedLength;
  MemorySource source{stored, size, 0};
  PayloadCursor cursor;
  cursor.stream = &stream;
  decodes = StartPayloadPass(stream, ByteSource{&source, ReadMemory}, compressed, true);
  if (decodes) ScanFileEntries(cursor, header);
  if (decodes && compressed) decodes = FinishBlockStream(stream.decoded);
  Reading reading;
  if (!decodes) return reading;
  source.at = 0;
  cursor = PayloadCursor();
  cursor.stream = &stream;
  if (!StartPayloadPass(stream, ByteSource{&source, ReadMemory}, compressed, false)) std::abort();
  for (int32_t i = 0; i < header.file_count; ++i) {
    FileEntry entry;
    reading.error = ReadFileEntry(cursor, header, entry);
    if (reading.error) break;
    std::string contents(reinterpret_cast<const char*>(entry.contents), entry.contents ? entry.size : 0);
    size_t count = 0;
    while (const uint8_t* piece = entry.in_pieces ? NextContentsPiece(cursor, &count) : nullptr)
      contents.append(reinterpret_cast<const char*>(piece), count);
    if (entry.in_pieces && !StreamedContentsIntact(cursor, entry.checksum)) std::abort();
    reading.entries.push_back(Describe(entry, contents));
  }
  return reading;
}

void CompareReadings(const Reading& memory, const Reading& streamed) {
  if (memory.error != streamed.error || memory.entries != streamed.entries) std::abort();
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
  const bool compressed = ((script.product_flags >> kFlagCompressedPayload) & 1) && stored != 0;
  bool decodes = false;
  if (!compressed) {
    const Reading streamed = ReadStreamed(payload, stored, false, header, decodes);
    CompareReadings(ReadEntries(payload, stored, header), streamed);
    return 0;
  }
  if (BlockLength(payload, stored) > kMaxFuzzedLength) return 0;
  MemoryStream decoded;
  const bool whole = DecodeBlock(payload, stored, &decoded);
  const Reading streamed = ReadStreamed(payload, stored, true, header, decodes);
  if (whole != decodes) std::abort();
  if (whole) CompareReadings(ReadEntries(decoded.Data(), decoded.Size(), header), streamed);
  return 0;
}
