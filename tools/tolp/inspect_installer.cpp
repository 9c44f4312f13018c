// tools/tolp/inspect_installer.cpp
// Reads an installer file the way the runtime reads its own image: the section through the PE headers, the
// header with its tests, the settings block unmasked, decoded and read by the install script reader, the
// payload from the section (or the file) and the volume files, its checksum, and every file entry.
#include "inspect_installer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "manifest_names.h"
#include "settings_printer.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/archive_settings.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/file_entry.h"
#include "startup/install_script_reader.h"
#include "startup/little_endian.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

int Refuse(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), what.c_str());
  return 1;
}

void PrintHeader(const ArchiveSectionInfo& section, const ArchiveHeader& h) {
  std::printf("# Archive section .tolp: file offset %u, %u bytes of raw data, virtual address 0x%X\n",
              section.pointer_to_raw_data, section.size_of_raw_data, section.virtual_address);
  std::printf("# Header: version %u (%.2f), settings %u bytes, SettingsKey 0x%08X, StubChecksum 0x%08X\n",
              h.version, ArchiveVersionNumber(h.version), h.settings_size, h.settings_key, h.stub_checksum);
  std::printf("#         section data %d bytes, %d file(s), payload %d bytes at offset %u, PayloadChecksum 0x%08X\n",
              h.section_data_size, h.file_count, h.payload_size, h.payload_offset, h.payload_checksum);
}

// The payload as stored: from the section (or the file, with DataInFile), then the volume files.
bool AssemblePayload(const std::string& path, const Bytes& file, const ArchiveSectionInfo& section,
                     const ArchiveHeader& h, const InstallScript& s, Bytes& payload, std::string& error) {
  const size_t p = static_cast<size_t>(h.payload_size);
  const size_t start = static_cast<size_t>(section.pointer_to_raw_data) + h.payload_offset;
  size_t end = s.data_in_file ? file.size() : section.pointer_to_raw_data + static_cast<size_t>(h.section_data_size);
  end = std::min(end, file.size());
  if (start < end) payload.assign(file.begin() + start, file.begin() + std::min(end, start + p));
  uint32_t serial = s.first_volume_serial;
  for (int number = 2; payload.size() < p; ++number, ++serial) {
    const std::string name = std::string(s.archive_name.c_str()) + std::to_string(number) + ".ZEP";
    const fs::path volume_path = fs::path(path).parent_path() / name;
    Bytes volume;
    if (!ReadFileBytes(volume_path.string(), volume)) return error = "volume " + volume_path.string() + " is missing", false;
    if (volume.size() <= 4 || LoadLE32(volume.data()) != serial)
      return error = "volume " + volume_path.string() + " has the wrong serial (expected " + std::to_string(serial) + ")",
             false;
    std::printf("# Volume %s: serial %u, %zu bytes\n", name.c_str(), serial, volume.size() - 4);
    const size_t n = std::min(volume.size() - 4, p - payload.size());
    payload.insert(payload.end(), volume.begin() + 4, volume.begin() + 4 + static_cast<ptrdiff_t>(n));
  }
  return true;
}

std::string TimeText(const int32_t t[6]) {
  if (t[1] == 0) return "no time";
  char text[40];
  if (t[3] < 0) std::snprintf(text, sizeof text, "%04d-%02d-%02d", t[0], t[1], t[2]);
  else std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
  return text;
}

std::string Hex(uint32_t v) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

void PrintEntry(const FileEntry& e, int code_page) {
  const char* kind = NameOf(kFileKinds, e.kind);
  const bool ok = Checksum32(e.contents, e.size) == e.checksum;
  std::printf("#   %-10u 0x%08X %-3s %-19s %-12s %s\n", e.size, e.checksum, ok ? "ok" : "BAD", TimeText(e.file_time).c_str(),
              kind ? kind : std::to_string(e.kind).c_str(), TomlText(e.name, code_page).c_str());
  std::string details;
  if (e.options) details += " options=" + Hex(e.options);
  if (e.attributes != 0xFFFFFFFF) details += " attributes=" + Hex(e.attributes);
  const std::pair<const char*, const String*> texts[] = {
      {"text1", &e.text1}, {"text2", &e.text2}, {"text3", &e.text3}, {"text4", &e.text4}, {"text5", &e.text5}};
  for (const auto& [key, value] : texts)
    if (!value->IsEmpty()) details += std::string(" ") + key + "=" + TomlText(*value, code_page);
  if (!details.empty()) std::printf("#   %s\n", details.c_str() + 1);
}

int PrintFiles(const std::string& path, const Bytes& file, const ArchiveSectionInfo& section, const ArchiveHeader& h,
               const InstallScript& s, int code_page) {
  Bytes payload;
  std::string error;
  if (!AssemblePayload(path, file, section, h, s, payload, error)) return Refuse(path, error);
  if (Checksum32(payload.data(), payload.size()) != h.payload_checksum)
    return Refuse(path, "archive error 55: the payload checksum differs");
  MemoryStream decoded;
  const bool compressed = FlagSet(s.product_flags, 5) && !payload.empty();
  if (compressed && !DecodeBlock(payload.data(), payload.size(), &decoded))
    return Refuse(path, "archive error 60: the compressed payload does not decode");
  PayloadCursor cursor;
  cursor.data = compressed ? decoded.Data() : payload.data();
  cursor.size = compressed ? decoded.Size() : payload.size();
  std::printf("\n# Files: %d, payload %zu bytes%s\n#   %-10s %-14s %-19s %-12s %s\n", h.file_count, payload.size(),
              compressed ? (", " + std::to_string(cursor.size) + " decoded").c_str() : "", "size", "checksum", "time",
              "kind", "name");
  for (int32_t i = 0; i < h.file_count; ++i) {
    FileEntry entry;
    const int code = ReadFileEntry(cursor, h, entry);
    if (code) return Refuse(path, "archive error " + std::to_string(code) + " in file entry " + std::to_string(i));
    PrintEntry(entry, code_page);
  }
  return 0;
}

}  // namespace

int RunInspect(const std::string& path, int code_page) {
  Bytes file;
  if (!ReadFileBytes(path, file)) return Refuse(path, "cannot read the file");
  ArchiveSectionInfo section;
  int code = 0;
  const SectionSearch found = FindArchiveSection(file.data(), std::min(file.size(), kPeHeadBytes), section, code);
  if (found == SectionSearch::kNotFound) return Refuse(path, "no installation archive present (no .tolp section)");
  if (found == SectionSearch::kError) return Refuse(path, "archive error " + std::to_string(code));
  if (section.pointer_to_raw_data > file.size()) return Refuse(path, "archive error 35: the file ends before the section");
  const uint32_t extent = static_cast<uint32_t>(
      std::min<size_t>(ArchiveSectionExtent(section), file.size() - section.pointer_to_raw_data));

  ArchiveHeader header;
  const HeaderCheck check = ReadArchiveHeader(file.data() + section.pointer_to_raw_data, extent, header);
  if (check.version_refused) return Refuse(path, "archive version " + std::to_string(header.version) + " is newer than 1600");
  if (check.error) return Refuse(path, "archive error " + std::to_string(check.error));
  PrintHeader(section, header);

  MemoryStream block;
  if (!DecodeSettingsBlock(header, block)) return Refuse(path, "archive error 47: the settings block does not decode");
  ScriptReadOptions options;
  options.settings_key = header.settings_key;
  options.executable_size = static_cast<int64_t>(file.size());
  InstallScript script;
  code = ReadInstallScript(block, options, script);
  if (code) return Refuse(path, "archive error " + std::to_string(code) + " in the install script");
  std::printf("# Install script: %zu bytes decoded\n\n%s\n%s", block.Size(), PrintSettings(script, code_page).c_str(),
              PrintMessages(script.texts, code_page).c_str());
  return PrintFiles(path, file, section, header, script, code_page);
}
