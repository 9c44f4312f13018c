#include "installer_file.h"

#include <algorithm>
#include <filesystem>

#include "file_bytes.h"
#include "startup/archive_errors.h"
#include "startup/archive_settings.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/install_script_reader.h"
#include "startup/little_endian.h"

namespace fs = std::filesystem;

namespace {

bool Fault(InstallerFault& fault, int code, const std::string& text) {
  fault.code = code;
  fault.text = text.empty() ? ArchiveErrorMeaning(code) : text;
  return false;
}

bool FindSection(InstallerFile& in, InstallerFault& fault) {
  int code = 0;
  const size_t head = std::min(in.file.size(), kPeHeadBytes);
  switch (FindArchiveSection(in.file.data(), head, in.section, code)) {
    case SectionSearch::kFound: break;
    case SectionSearch::kError: return Fault(fault, code, "");
    case SectionSearch::kNotFound:
      return Fault(fault, 0, "no installation archive present (no .tolp section): the program would say so and end");
  }
  // Windows does not start a program whose file ends inside a section it maps.
  if (uint64_t(in.section.pointer_to_raw_data) + in.section.size_of_raw_data > in.file.size())
    return Fault(fault, 0, "the file ends inside its archive section; Windows would not start it (a truncated download?)");
  return true;
}

bool ReadScript(InstallerFile& in, InstallerFault& fault) {
  MemoryStream block;
  if (!DecodeSettingsBlock(in.header, block)) return Fault(fault, kErrorSettingsDecode, "");
  in.script_size = block.Size();
  ScriptReadOptions options;
  options.settings_key = in.header.settings_key;
  options.executable_size = static_cast<int64_t>(in.file.size());
  const int code = ReadInstallScript(block, options, in.script);
  if (code) return Fault(fault, code, "");
  in.script_read = true;
  return true;
}

// The stub is the file's bytes before the section; its checksum counts only with ProductFlags bit 32.
bool CheckStub(InstallerFile& in, InstallerFault& fault) {
  const uint32_t stub = in.section.pointer_to_raw_data;
  in.stub_checksum_matches = Checksum32(in.file.data(), stub) == in.header.stub_checksum;
  if (FlagSet(in.script.product_flags, kFlagVerifyStubChecksum) && !in.stub_checksum_matches)
    return Fault(fault, kErrorStubChecksum, "");
  return true;
}

// The volume files continue the payload; the runtime asks again and again for a missing or wrong one.
bool ReadVolumes(InstallerFile& in, size_t payload_size, InstallerFault& fault) {
  uint32_t serial = in.script.first_volume_serial;
  const fs::path folder = fs::path(in.path).parent_path();
  for (int number = 2; in.payload.size() < payload_size; ++number, ++serial) {
    const std::string name = std::string(in.script.archive_name.c_str()) + std::to_string(number) + ".ZEP";
    const std::string path = (folder / name).string();
    std::vector<uint8_t> volume;
    std::string reason;
    if (!ReadFileBytes(path, volume, reason))
      return Fault(fault, 0, "volume " + path + " cannot be read (" + reason + "); the installer would ask for it (message 26)");
    if (volume.size() <= 4 || LoadLE32(volume.data()) != serial)
      return Fault(fault, 0, "volume " + path + " is not volume " + std::to_string(number) + " of this installer (serial " +
                                 (volume.size() < 4 ? std::string("missing") : std::to_string(LoadLE32(volume.data()))) +
                                 ", expected " + std::to_string(serial) + "); the installer would ask for the right one (message 30)");
    in.volumes.push_back({name, serial, volume.size() - 4});
    const size_t take = std::min(volume.size() - 4, payload_size - in.payload.size());
    in.payload.insert(in.payload.end(), volume.begin() + 4, volume.begin() + 4 + static_cast<ptrdiff_t>(take));
  }
  return true;
}

}  // namespace

bool OpenInstallerFile(const std::string& path, InstallerFile& in, InstallerFault& fault) {
  in.path = path;
  std::string reason;
  if (!ReadFileBytes(path, in.file, reason)) return Fault(fault, 0, "cannot read the file: " + reason);
  if (!FindSection(in, fault)) return false;
  const HeaderCheck check =
      ReadArchiveHeader(in.file.data() + in.section.pointer_to_raw_data, ArchiveSectionExtent(in.section), in.header);
  if (check.version_refused)
    return Fault(fault, 0, "archive version " + std::to_string(in.header.version) +
                               " is newer than 1600; the runtime refuses it with its version message");
  if (check.error) return Fault(fault, check.error, "");
  return ReadScript(in, fault) && CheckStub(in, fault);
}

bool LoadInstallerPayload(InstallerFile& in, InstallerFault& fault) {
  const ArchiveHeader& h = in.header;
  const size_t p = static_cast<size_t>(h.payload_size);
  const size_t start = static_cast<size_t>(in.section.pointer_to_raw_data) + h.payload_offset;
  const bool data_in_file = in.script.data_in_file != 0;
  const size_t end = data_in_file ? in.file.size() : in.section.pointer_to_raw_data + static_cast<size_t>(h.section_data_size);
  if (start < end) in.payload.assign(in.file.begin() + start, in.file.begin() + std::min(end, start + p));
  if (in.payload.size() < p) {
    in.volume_size = end - in.section.pointer_to_raw_data;
    if (!ReadVolumes(in, p, fault)) return false;
  }
  if (Checksum32(in.payload.data(), p) != h.payload_checksum) return Fault(fault, kErrorPayloadChecksum, "");
  in.compressed = FlagSet(in.script.product_flags, kFlagCompressPayload) && p != 0;
  if (in.compressed && !DecodeBlock(in.payload.data(), p, &in.decoded)) return Fault(fault, kErrorPayloadDecode, "");
  return true;
}

PayloadCursor FileEntries(const InstallerFile& in) {
  PayloadCursor cursor;
  cursor.data = in.compressed ? in.decoded.Data() : in.payload.data();
  cursor.size = in.compressed ? in.decoded.Size() : in.payload.size();
  return cursor;
}

std::string RuntimeErrorText(const InstallerFile& in, int code) {
  const TextTable& t = in.script.texts;
  String format;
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
  for (const auto& m : kMeanings)
    if (m.code == code) return m.text;
  return "an archive fault";
}
