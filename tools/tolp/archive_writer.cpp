#include "archive_writer.h"

#include <algorithm>
#include <cstdio>

#include "block_encoder.h"
#include "file_bytes.h"
#include "pe_writer.h"
#include "startup/archive_header.h"
#include "startup/checksum32.h"
#include "startup/little_endian.h"
#include "startup/xor_scramble.h"

namespace {

constexpr size_t kVolumeSerialSize = 4;

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& out, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  out.insert(out.end(), b, b + 4);
}

void PutText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

bool CheckFile(const ArchiveFile& f, std::string& error) {
  if (f.name.empty()) return Fail(error, "a file entry has an empty name");
  if (f.contents.size() > kMaxEntrySize) return Fail(error, "file " + f.name + " is larger than 1 GB");
  for (const std::string* t : {&f.name, &f.text1, &f.text2, &f.text3, &f.text4, &f.text5})
    if (t->find('\0') != std::string::npos) return Fail(error, "a text of file " + f.name + " contains a NUL");
  return true;
}

// The FileEntry records, one after another: name, kind, options, attributes, contents, checksum, file time,
// text 1, text 2 (only with a shortcut switch, options bit 0 or 1), texts 3 to 5.
Bytes FileEntries(const std::vector<ArchiveFile>& files) {
  Bytes out;
  for (const ArchiveFile& f : files) {
    PutText(out, f.name);
    PutU32(out, f.kind);
    PutU32(out, f.options);
    PutU32(out, f.attributes);
    out.insert(out.end(), f.contents.begin(), f.contents.end());
    PutU32(out, Checksum32(f.contents.data(), f.contents.size()));
    for (int32_t v : f.file_time) PutU32(out, static_cast<uint32_t>(v));
    PutText(out, f.text1);
    if (f.options & 3) PutText(out, f.text2);
    PutText(out, f.text3);
    PutText(out, f.text4);
    PutText(out, f.text5);
  }
  return out;
}

// The section's bytes before the payload: header, file size list and masked settings block. The three fields
// that depend on where the payload goes (StubChecksum, section data size) are filled in later.
Bytes ArchiveHead(const std::vector<ArchiveFile>& files, const Bytes& settings, uint32_t key,
                  const Bytes& payload) {
  Bytes out;
  PutU32(out, kArchiveMagic);
  PutU32(out, kArchiveVersion);
  PutU32(out, static_cast<uint32_t>(settings.size()));
  PutU32(out, key);
  PutU32(out, 0);  // StubChecksum
  PutU32(out, 0);  // section data size
  PutU32(out, static_cast<uint32_t>(files.size()));
  PutU32(out, static_cast<uint32_t>(payload.size()));
  PutU32(out, Checksum32(payload.data(), payload.size()));
  for (const ArchiveFile& f : files) PutU32(out, static_cast<uint32_t>(f.contents.size()));
  out.insert(out.end(), settings.begin(), settings.end());
  return out;
}

bool MaskedSettings(const std::vector<uint8_t>& script, Bytes& settings, uint32_t& key, std::string& error) {
  key = Checksum32(script.data(), script.size());
  // The script is small and decoded once: the smallest block serves it best.
  BlockEncoderOptions smallest;
  smallest.token_price = 0;
  smallest.far_copy_price = 0;
  if (!EncodeBlock(script.data(), script.size(), &settings, smallest) || settings.size() > kMaxSettingsSize)
    return Fail(error, "the encoded install script is larger than 0x31FFFFF bytes");
  XorScramble(settings.data(), settings.size(), key);
  return true;
}

// How many payload bytes the installer file holds: all of them without a maximum, else what fits after the
// archive head within the maximum; DataInFile needs at least the section's padded size there.
bool InFilePayloadSize(const ArchiveLayout& layout, uint64_t head_size, uint64_t payload_size,
                       uint64_t& in_file, std::string& error) {
  in_file = payload_size;
  if (layout.max_section_size == 0) return true;
  if (layout.max_section_size < head_size + 1 || layout.max_section_size <= kVolumeSerialSize)
    return Fail(error, "archive.volume_size " + std::to_string(layout.max_section_size) +
                           " is smaller than the archive header and settings; it must be at least " +
                           std::to_string(std::max<uint64_t>(head_size + 1, kVolumeSerialSize + 1)));
  in_file = std::min(payload_size, layout.max_section_size - head_size);
  return true;
}

// The volumes for the payload bytes from `from` on: serial, then up to max - 4 bytes each.
std::vector<Bytes> Volumes(const Bytes& payload, size_t from, const ArchiveLayout& layout) {
  std::vector<Bytes> volumes;
  uint32_t serial = layout.first_volume_serial;
  const size_t chunk = static_cast<size_t>(layout.max_section_size - kVolumeSerialSize);
  for (size_t at = from; at < payload.size(); at += chunk) {
    Bytes v;
    PutU32(v, serial++);
    const size_t n = std::min(chunk, payload.size() - at);
    v.insert(v.end(), payload.begin() + at, payload.begin() + at + n);
    volumes.push_back(std::move(v));
  }
  return volumes;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool BuildInstaller(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& script,
                    const std::vector<ArchiveFile>& files, const ArchiveLayout& layout, InstallerBytes& out,
                    std::string& error) {
  if (files.size() > 0x7FFFFFFF / 4) return Fail(error, "too many files");
  for (const ArchiveFile& f : files)
    if (!CheckFile(f, error)) return false;
  if (layout.max_section_size != 0 && layout.archive_name.find_first_not_of(" \t\r\n") == std::string::npos)
    return Fail(error, "volumes need an archive name");

  Bytes settings;
  uint32_t key = 0;
  if (!MaskedSettings(script, settings, key, error)) return false;
  Bytes payload = FileEntries(files);
  if (layout.compress_payload && !payload.empty()) {
    Bytes block;
    if (!EncodeBlock(payload.data(), payload.size(), &block)) return Fail(error, "the payload is larger than 2 GB");
    payload.swap(block);
  }
  if (payload.size() > 0x7FFFFFFF) return Fail(error, "the payload is larger than 2 GB");

  Bytes head = ArchiveHead(files, settings, key, payload);
  uint64_t in_file = 0;
  if (!InFilePayloadSize(layout, head.size(), payload.size(), in_file, error)) return false;
  // DataInFile: the section holds only the head; the payload follows it in the file and is never mapped.
  const uint64_t section_content = head.size() + (layout.data_in_file ? 0 : in_file);

  ArchiveSectionPlacement placement;
  if (!AddArchiveSection(stub, section_content, out.installer, placement, error)) return false;
  if (layout.data_in_file && in_file < payload.size() && head.size() + in_file < placement.size_of_raw_data)
    return Fail(error, "with DataInFile and volumes the maximum section size must be at least the "
                       "section's padded size");
  StoreLE32(&head[16], Checksum32(out.installer.data(), out.installer.size()));
  StoreLE32(&head[20], static_cast<uint32_t>(section_content));

  Bytes& file = out.installer;
  file.insert(file.end(), head.begin(), head.end());
  file.insert(file.end(), payload.begin(), payload.begin() + static_cast<ptrdiff_t>(in_file));
  const size_t section_end = size_t{placement.pointer_to_raw_data} + placement.size_of_raw_data;
  if (file.size() < section_end) file.resize(section_end, 0);
  out.volumes = Volumes(payload, static_cast<size_t>(in_file), layout);
  out.payload_size = payload.size();
  out.section_content = section_content;
  return true;
}

std::string VolumePath(const std::string& output_path, const std::string& archive_name, size_t number) {
  return FolderOf(output_path) + archive_name + std::to_string(number) + ".ZEP";
}

bool WriteInstallerFiles(const InstallerBytes& built, const std::string& archive_name,
                         const std::string& output_path, std::string& error) {
  // Every file goes to a temporary name first; only when all are complete do they take their names, so a
  // failed build leaves neither a truncated installer nor a truncated volume under a real name.
  std::vector<PendingFile> pending;
  pending.emplace_back(output_path);
  for (size_t i = 0; i < built.volumes.size(); ++i) pending.emplace_back(VolumePath(output_path, archive_name, i + 2));
  std::string reason;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (!pending[i].Write(i == 0 ? built.installer : built.volumes[i - 1], reason))
      return Fail(error, "cannot write " + pending[i].Path() + ": " + reason);
  }
  for (size_t i = pending.size(); i-- > 0;) {  // the installer last: it only appears when its volumes are there
    if (!pending[i].Commit(reason)) return Fail(error, "cannot write " + pending[i].Path() + ": " + reason);
  }
  // Volumes left from an earlier, larger build of the same name would only mislead.
  if (!archive_name.empty())
    for (size_t number = built.volumes.size() + 2; std::remove(VolumePath(output_path, archive_name, number).c_str()) == 0;)
      ++number;
  return true;
}

bool WriteInstaller(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& script,
                    const std::vector<ArchiveFile>& files, const ArchiveLayout& layout,
                    const std::string& output_path, std::string& error) {
  InstallerBytes built;
  if (!BuildInstaller(stub, script, files, layout, built, error)) return false;
  return WriteInstallerFiles(built, layout.archive_name, output_path, error);
}
