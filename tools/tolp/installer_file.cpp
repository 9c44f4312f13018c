/*
 * Reads an installer step by step into one InstallerFile that all the functions share, then walks
 * its payload twice. OpenInstallerFile goes from the section to the header, the settings and the
 * stub, each step using what the one before it stored. LoadInstallerPayload must come next: it
 * locates the payload, runs the first pass and judges the result. FileEntries then restarts the
 * stream, or points at the block decoded whole, and ReadNextEntry advances the cursor it returns.
 * Both passes use the same stored and stream members, so only one can run at a time. In an
 * InstallerFault, code 0 marks a failure that has no archive error number.
 */
#include "installer_file.h"

#include <algorithm>
#include <filesystem>

#include "startup/archive_errors.h"
#include "startup/archive_settings.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/install_script_reader.h"
#include "startup/little_endian.h"

namespace fs = std::filesystem;

namespace {

// The result is false in every case, so a caller can fill the fault and leave in one return
// statement. An empty text is replaced by the meaning of the code.
bool Fault(InstallerFault& fault, int code, const std::string& text) {
  fault.code = code;
  fault.text = text.empty() ? ArchiveErrorMeaning(code) : text;
  return false;
}

bool ReadFault(InstallerFault& fault, const std::string& reason) { return Fault(fault, 0, "cannot read the file: " + reason); }

bool FindSection(InstallerFile& in, InstallerFault& fault) {
  // The buffer is cut to the file's size, so a file shorter than kPeHeadBytes is still searched
  // instead of failing as an unreadable one.
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(in.file_size, kPeHeadBytes)));
  std::string reason;
  if (!in.file.ReadAt(0, head.data(), head.size(), reason)) return ReadFault(fault, reason);
  int code = 0;
  switch (FindArchiveSection(head.data(), head.size(), in.section, code)) {
    case SectionSearch::kFound: break;
    case SectionSearch::kError: return Fault(fault, code, "");
    case SectionSearch::kNotFound:
      return Fault(fault, 0, "no installation archive present (no .tolp section): the program would say so and end");
  }
  // Windows does not start a program whose file ends inside a section it maps.
  if (uint64_t(in.section.pointer_to_raw_data) + in.section.size_of_raw_data > in.file_size)
    return Fault(fault, 0, "the file ends inside its archive section; Windows would not start it (a truncated download?)");
  return true;
}

// The header's fields, then as much of the file size list and the settings block as they give and the
// section holds: the header's reader never looks further.
bool ReadArchiveHead(InstallerFile& in, InstallerFault& fault) {
  const uint32_t extent = ArchiveSectionExtent(in.section);
  const uint64_t at = in.section.pointer_to_raw_data;
  uint64_t size = std::min<uint64_t>(extent, kArchiveHeaderSize);
  in.archive_head.resize(static_cast<size_t>(size));
  std::string reason;
  if (!in.file.ReadAt(at, in.archive_head.data(), in.archive_head.size(), reason)) return ReadFault(fault, reason);
  if (size == kArchiveHeaderSize) {
    // These two fields are read before the header has been tested, only to size the second read.
    // The test below keeps a negative count or an oversized settings block from driving the
    // allocation; the header's reader still judges the values. With 3 files and 500 settings bytes
    // the size becomes the header plus 12 plus 500, cut to the section's extent.
    const int32_t files = static_cast<int32_t>(LoadLE32(in.archive_head.data() + 24));
    const uint32_t settings = LoadLE32(in.archive_head.data() + 8);
    if (files >= 0 && settings <= kMaxSettingsSize)
      size = std::min<uint64_t>(extent, kArchiveHeaderSize + 4 * uint64_t(files) + settings);
  }
  if (size > in.archive_head.size()) {
    const size_t have = in.archive_head.size();
    in.archive_head.resize(static_cast<size_t>(size));
    if (!in.file.ReadAt(at + have, in.archive_head.data() + have, in.archive_head.size() - have, reason))
      return ReadFault(fault, reason);
  }
  // This must follow the last resize of archive_head, because the header's pointers lie in that
  // buffer and a later resize could move it.
  const HeaderCheck check = ReadArchiveHeader(in.archive_head.data(), extent, in.header);
  if (check.version_refused)
    return Fault(fault, 0, "archive version " + std::to_string(in.header.version) +
                               " is newer than 1600; the runtime refuses it with its version message");
  if (check.error) return Fault(fault, check.error, "");
  return true;
}

bool ReadScript(InstallerFile& in, InstallerFault& fault) {
  MemoryStream block;
  if (!DecodeSettingsBlock(in.header, block)) return Fault(fault, kErrorSettingsDecode, "");
  in.script_size = block.Size();
  ScriptReadOptions options;
  options.settings_key = in.header.settings_key;
  options.executable_size = static_cast<int64_t>(in.file_size);
  const int code = ReadInstallScript(block, options, in.script);
  if (code) return Fault(fault, code, "");
  // Set only after every settings test has passed, since RuntimeErrorText takes messages from the
  // script's table on the strength of it.
  in.script_read = true;
  return true;
}

// The stub is the file's bytes before the section, added up in pieces; its checksum counts only with
// ProductFlags bit 32.
bool CheckStub(InstallerFile& in, InstallerFault& fault) {
  std::vector<uint8_t> piece(kPayloadPiece);
  Checksum32Stream sum;
  std::string reason;
  for (uint64_t at = 0, end = in.section.pointer_to_raw_data; at < end;) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(piece.size(), end - at));
    if (!in.file.ReadAt(at, piece.data(), count, reason)) return ReadFault(fault, reason);
    UpdateChecksum32(sum, piece.data(), count);
    at += count;
  }
  // The result is kept even when the flag does not ask for the test, so that RunVerify can mention
  // a changed stub without failing.
  in.stub_checksum_matches = FinishChecksum32(sum) == in.header.stub_checksum;
  if (FlagSet(in.script.product_flags, kFlagVerifyStubChecksum) && !in.stub_checksum_matches)
    return Fault(fault, kErrorStubChecksum, "");
  return true;
}

// Where the payload lies: after the header in the section, or with DataInFile in the file after it; what
// the file does not hold comes from the volumes.
void LocatePayload(InstallerFile& in) {
  const uint64_t p = uint64_t(in.header.payload_size);
  const uint64_t section = in.section.pointer_to_raw_data;
  // With the section at 1000, a payload offset of 200, 700 bytes of section data and a payload of
  // 900, the payload starts at 1200 and the archive ends at 1700. So 500 bytes lie in the file,
  // 400 come from volumes, and volume_size is 700, counted from the section's start.
  const uint64_t start = section + in.header.payload_offset;
  const uint64_t end = in.script.data_in_file ? in.file_size : section + uint64_t(in.header.section_data_size);
  in.in_file_offset = start;
  // The comparison comes first because the offsets are unsigned: a start beyond the end would
  // otherwise wrap to a huge size.
  in.in_file_size = start < end ? std::min(end - start, p) : 0;
  if (in.in_file_size < p) in.volume_size = end - section;
  // An empty payload counts as uncompressed whatever the flag says, so no block is expected in it.
  in.compressed = FlagSet(in.script.product_flags, kFlagCompressPayload) && p != 0;
  StoredPayload& s = in.stored;
  // The stored payload keeps pointers into this same InstallerFile, to its file and to the
  // script's archive name. The object must therefore stay in place, with its script unchanged,
  // while a pass can still run.
  s.file = &in.file;
  s.folder = fs::path(in.path).parent_path().string();
  s.archive_name = in.script.archive_name.c_str();
  s.first_serial = in.script.first_volume_serial;
}

// Starts a pass over the stored bytes and the stream on them; false when the block's head is already
// wrong or memory is short (the decoder's state tells which).
bool StartPass(InstallerFile& in, bool first_pass) {
  // Volumes are recorded in the first pass only; a second pass over the same list would enter them
  // again.
  in.stored.volumes = first_pass ? &in.volumes : nullptr;
  StartStoredPayload(in.stored, in.in_file_offset, in.in_file_size, uint64_t(in.header.payload_size));
  return StartPayloadPass(in.stream, StoredPayloadSource(in.stored), in.compressed, first_pass);
}

// The first pass's reading of the entries, as ScanFileEntries does it, keeping the name of the damaged one
// for the report.
void ScanEntries(InstallerFile& in, PayloadCursor& cursor) {
  PayloadStream& s = in.stream;
  s.first_pass = true;
  while (cursor.index < in.header.file_count) {
    FileEntry entry;
    const int error = ReadFileEntry(cursor, in.header, entry);
    if (!error) continue;
    // The loop counts on cursor.index advancing after a good entry and staying on the damaged one,
    // because ReadNextEntry compares its index with failed_index before reading. Scanning stops at
    // the first damaged entry, and the error is kept here rather than returned.
    s.failed_index = cursor.index;
    s.failed_error = error;
    in.damaged_entry_name = entry.name.c_str();
    break;
  }
  s.first_pass = false;
}

// A block whose copies reach farther back than the window: the stored bytes read whole and decoded whole.
bool DecodeWholePayload(InstallerFile& in, InstallerFault& fault) {
  const size_t p = static_cast<size_t>(in.header.payload_size);
  std::vector<uint8_t> stored(p);
  // The stored bytes are read from their start again, since the first pass has used them up. The
  // block and its decoded form are both in memory until this returns, so this path costs far more
  // than the streamed one.
  in.stored.volumes = nullptr;
  StartStoredPayload(in.stored, in.in_file_offset, in.in_file_size, p);
  const size_t got = StoredPayloadSource(in.stored).read(&in.stored, stored.data(), p);
  if (in.stored.failed) return Fault(fault, in.stored.fault.code, in.stored.fault.text);
  if (got != p || !DecodeBlock(stored.data(), p, &in.whole)) return Fault(fault, kErrorPayloadDecode, "");
  in.decoded_whole = true;
  in.decoded_size = in.whole.Size();
  return true;
}

bool OutOfMemory(InstallerFault& fault) { return Fault(fault, 0, "out of memory for the payload's decoder"); }

}  // namespace

bool OpenInstallerFile(const std::string& path, InstallerFile& in, InstallerFault& fault) {
  // The path is stored before anything can fail, because RunVerify prints it with the fault.
  in.path = path;
  std::string reason;
  if (!in.file.Open(path, reason)) return Fault(fault, 0, "cannot read the file: " + reason);
  in.file_size = in.file.Size();
  return FindSection(in, fault) && ReadArchiveHead(in, fault) && ReadScript(in, fault) && CheckStub(in, fault);
}

bool LoadInstallerPayload(InstallerFile& in, InstallerFault& fault) {
  LocatePayload(in);
  const bool compressed = in.compressed;
  PayloadCursor cursor;
  cursor.stream = &in.stream;
  bool decoded = StartPass(in, true);
  // Without compression there is no block head to be wrong, so a failed start can only mean short
  // memory. With compression the failure is held back until the checksum has been judged.
  if (!compressed && !decoded) return OutOfMemory(fault);
  if (decoded) ScanEntries(in, cursor);
  // The entries may end, or one may be damaged, before the block does; decoding goes on to the
  // block's end so that a fault in its last part is found too.
  if (decoded && compressed) decoded = FinishBlockStream(in.stream.decoded);
  const BlockStreamStatus state = BlockStreamState(in.stream.decoded);
  if (compressed && state == kBlockStreamNoMemory) return OutOfMemory(fault);
  // Decoding can stop before the last stored byte, yet the checksum covers all of them, so the
  // rest is read here. The order below matters: a failed read is reported first, then the
  // checksum, and a decoding fault only when the checksum matches.
  DrainStoredPayload(in.stored);
  if (in.stored.failed) return Fault(fault, in.stored.fault.code, in.stored.fault.text);
  if (FinishChecksum32(in.stored.sum) != in.header.payload_checksum) return Fault(fault, kErrorPayloadChecksum, "");
  if (!compressed) {
    in.decoded_size = uint64_t(in.header.payload_size);
    return true;
  }
  // Tested before `decoded`, because this state calls for the other way of decoding and is not yet
  // a fault.
  if (state == kBlockStreamFarCopy) return DecodeWholePayload(in, fault);
  if (!decoded) return Fault(fault, kErrorPayloadDecode, "");
  in.decoded_size = uint64_t(BlockStreamLength(in.stream.decoded));
  return true;
}

PayloadCursor FileEntries(InstallerFile& in) {
  PayloadCursor cursor;
  // This cursor has no stream and reads from memory. ReadNextEntry, BytesAfterEntry and
  // PayloadReadFailed each treat that case separately.
  if (in.decoded_whole) {
    cursor.data = in.whole.Data();
    cursor.size = in.whole.Size();
    return cursor;
  }
  StartPass(in, false);
  cursor.stream = &in.stream;
  return cursor;
}

int ReadNextEntry(InstallerFile& in, PayloadCursor& cursor, FileEntry& entry) {
  // Compared before the read, which may move the index.
  const bool damaged = cursor.stream && cursor.index == in.stream.failed_index;
  const int code = ReadFileEntry(cursor, in.header, entry);
  if (code && damaged) entry.name = in.damaged_entry_name.c_str();
  return code;
}

bool PayloadReadFailed(const InstallerFile& in, InstallerFault& fault) {
  // Entries of a block decoded whole come from memory, so the state of the stored bytes has no
  // bearing on them.
  if (in.decoded_whole || !in.stored.failed) return false;
  fault = in.stored.fault;
  return true;
}

uint64_t BytesAfterEntry(const InstallerFile& in, const PayloadCursor& cursor) {
  if (!cursor.stream) return cursor.size - cursor.position;
  const PayloadStream& s = in.stream;
  const uint64_t rest_of_entry = s.contents_left + s.tail_left;
  uint64_t position = 0;
  if (in.compressed) {
    position = BlockStreamPosition(s.decoded);
  } else {
    // Delivered bytes still waiting in the buffer are not yet consumed. If 1000 of 1000 were
    // delivered and 200 wait, the position is 800; with 50 bytes of the current entry left, 150
    // follow it.
    position = StoredPayloadDelivered(in.stored) - (s.stored.end - s.stored.start);
  }
  return in.decoded_size - position - rest_of_entry;
}

std::string RuntimeErrorText(const InstallerFile& in, int code) {
  const TextTable& t = in.script.texts;
  String format;
  // Index 13 needs at least 14 messages, and the language must exist in that row. Otherwise the
  // format stays empty and ArchiveErrorText gets it that way.
  if (in.script_read && t.entries.Count() > 13 && t.language_index < t.entries[13].Count()) format = t.entries[13][t.language_index];
  return ArchiveErrorText(code, format).c_str();
}

const char* ArchiveErrorMeaning(int code) {
  static const struct {
    int code;
    const char* text;
  } kMeanings[] = {
      {9, "the archive section has no file data (PointerToRawData 0)"},
      {19, "minimum_step_time above 9999"},
      {20, "the archive header's magic number is wrong"},
      {21, "the archive name is blank"},
      {22, "the settings size is outside 1..0x31FFFFF"},
      {23, "the uninstaller patch offset lies outside the file"},
      {24, "more than 20 licence texts"},
      {25, "the settings checksum differs"},
      {26, "more than 20 readme texts"},
      {27, "the file count is negative"},
      {28, "a file size above 0x40000000"},
      {29, "the payload size is negative"},
      {30, "a language count of 0 or above 100"},
      {31, "a message count of 0 or above 10000"},
      {32, "the settings end marker is missing"},
      {34, "the archive runs past its section"},
      {35, "the file is shorter than the part before its section"},
      {36, "more than 10000 file associations"},
      {37, "more than 10000 uninstall values"},
      {38, "more than 1001 deletions"},
      {39, "a bitmap size above 100"},
      {40, "the stub checksum differs: the program bytes before the archive were changed"},
      {43, "e_lfanew unreadable or outside 0x40..0x1000"},
      {44, "NumberOfSections unreadable or outside 4..99"},
      {45, "the section data size is negative"},
      {46, "the section table lies outside the file"},
      {47, "the settings block does not decode"},
      {48, "more than 10000 shortcuts"},
      {55, "the payload checksum differs"},
      {60, "the compressed payload does not decode"},
      {65, "a deletion's date value is not a date"},
      {70, "a file entry has an empty name"},
      {71, "a file entry's size is negative"},
      {72, "a file entry's size is above 0x40000000"},
      {73, "a file entry runs past the end of the payload"},
      {74, "a file entry's name leaves its folder"},
      {100, "a file entry's checksum differs"},
      {110, "a file entry's kind is not one the installer knows"},
  };
  // A linear search, so the rows need no order; a number without a row gets the general text
  // below. The texts are literals, so the returned pointer stays valid.
  for (const auto& m : kMeanings)
    if (m.code == code) return m.text;
  return "an archive fault";
}
