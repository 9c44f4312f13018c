#include "archive_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "build_output.h"
#include "file_bytes.h"
#include "pe_writer.h"
#include "startup/archive_header.h"
#include "startup/checksum32.h"
#include "startup/little_endian.h"
#include "startup/xor_scramble.h"

namespace {

constexpr size_t kVolumeSerialSize = 4;
constexpr uint64_t kMaxPayloadSize = 0x7FFFFFFF;  // the header's signed 32-bit payload size
constexpr size_t kReadPiece = 1 << 20;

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

// The file as the author knows it: its path on the build machine, else its name in the installer.
std::string FileLabel(const ArchiveFile& f) { return f.source.empty() ? "file " + f.name : f.source; }

bool CheckFile(const ArchiveFile& f, std::string& error) {
  if (f.name.empty()) return Fail(error, "a file entry has an empty name");
  if (f.Size() > kMaxEntrySize)
    return Fail(error, FileLabel(f) + " is " + std::to_string(f.Size()) + " bytes, more than the " +
                           std::to_string(kMaxEntrySize) + " bytes (1 GiB) one file of an installer can hold");
  for (const std::string* t : {&f.name, &f.text1, &f.text2, &f.text3, &f.text4, &f.text5})
    if (t->find('\0') != std::string::npos) return Fail(error, "a text of file " + f.name + " contains a NUL");
  return true;
}

// A FileEntry record is: name, kind, options, attributes, contents, checksum, file time, text 1, text 2 (only
// with a shortcut switch, options bit 0 or 1), texts 3 to 5. These are the parts before and after the contents.
Bytes RecordStart(const ArchiveFile& f) {
  Bytes out;
  PutText(out, f.name);
  PutU32(out, f.kind);
  PutU32(out, f.options);
  PutU32(out, f.attributes);
  return out;
}

Bytes RecordEnd(const ArchiveFile& f, uint32_t checksum) {
  Bytes out;
  PutU32(out, checksum);
  for (int32_t v : f.file_time) PutU32(out, static_cast<uint32_t>(v));
  PutText(out, f.text1);
  if (f.options & 3) PutText(out, f.text2);
  PutText(out, f.text3);
  PutText(out, f.text4);
  PutText(out, f.text5);
  return out;
}

uint64_t RecordSize(const ArchiveFile& f) {
  uint64_t size = f.name.size() + 1 + 12 + f.Size() + 4 + 24 + f.text1.size() + 1 + f.text3.size() + 1 +
                  f.text4.size() + 1 + f.text5.size() + 1;
  if (f.options & 3) size += f.text2.size() + 1;
  return size;
}

// The payload's size before any compression, from the files' sizes; false naming the file with which it
// passes the header's limit.
bool DecodedPayloadSize(const std::vector<ArchiveFile>& files, bool compressed, uint64_t& size, std::string& error) {
  size = 0;
  for (const ArchiveFile& f : files) {
    size += RecordSize(f);
    if (size > kMaxPayloadSize)
      return Fail(error, "with " + FileLabel(f) + " the file data reach " + std::to_string(size) + " bytes" +
                             (compressed ? " before compression" : "") + ", more than the " +
                             std::to_string(kMaxPayloadSize) +
                             " bytes (the signed 32-bit limit) an installer's payload can hold");
  }
  return true;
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

// The section's bytes before the payload: header, file size list and masked settings block. The fields known
// only when the payload is complete (StubChecksum, section data size, payload size and checksum) are 0 here.
Bytes ArchiveHead(const std::vector<ArchiveFile>& files, const Bytes& settings, uint32_t key) {
  Bytes out;
  PutU32(out, kArchiveMagic);
  PutU32(out, kArchiveVersion);
  PutU32(out, static_cast<uint32_t>(settings.size()));
  PutU32(out, key);
  PutU32(out, 0);  // StubChecksum
  PutU32(out, 0);  // section data size
  PutU32(out, static_cast<uint32_t>(files.size()));
  PutU32(out, 0);  // payload size
  PutU32(out, 0);  // PayloadChecksum
  for (const ArchiveFile& f : files) PutU32(out, static_cast<uint32_t>(f.Size()));
  out.insert(out.end(), settings.begin(), settings.end());
  return out;
}

// The stored payload on its way out: it decides the layout (at once when the payload's size is known, else
// when it is, or when it has grown past the size that decides DataInFile), writes the installer up to the
// payload, then sends each payload byte to the installer or to the volume it belongs in, and at the end
// writes the fields that depend on the whole payload over the places kept for them.
class PayloadOutput {
 public:
  PayloadOutput(const std::vector<uint8_t>& stub, const ScriptBytes& script, const std::vector<ArchiveFile>& files,
                const ArchiveLayout& layout, InstallerSink& sink, BuildFigures& figures, std::string& error)
      : stub_(stub), script_(script), files_(files), layout_(layout), sink_(sink), figures_(figures), error_(error) {}

  // A payload whose size is known is placed at once, so that every layout fault shows before it is written.
  bool Start(const uint64_t* known_size) {
    if (known_size) return Place(layout_.choose_data_in_file ? *known_size > kLargeSectionPayload : layout_.data_in_file, known_size);
    if (!layout_.choose_data_in_file) return Place(layout_.data_in_file, nullptr);
    return true;
  }

  bool Take(const uint8_t* bytes, size_t count) {
    UpdateChecksum32(checksum_, bytes, count);
    total_ += count;
    if (placed_) return Route(bytes, count);
    waiting_.insert(waiting_.end(), bytes, bytes + count);
    return waiting_.size() <= kLargeSectionPayload || Place(true, nullptr);
  }

  bool Finish(InstallerFacts& facts) {
    if (!placed_ && !Place(total_ > kLargeSectionPayload, nullptr)) return false;
    if (total_ > kMaxPayloadSize)
      return Fail(error_, "the compressed payload is " + std::to_string(total_) + " bytes, more than the " +
                              std::to_string(kMaxPayloadSize) + " bytes (the signed 32-bit limit) an installer can hold");
    const uint64_t in_file = std::min(total_, room_);
    const uint64_t section_content = head_.size() + (data_in_file_ ? 0 : in_file);
    Bytes stub_part;
    ArchiveSectionPlacement placement;
    if (!SectionFor(section_content, total_, stub_part, placement)) return false;
    if (placement.pointer_to_raw_data != placement_.pointer_to_raw_data)
      return Fail(error_, "the archive section moved while the installer was written");

    StoreLE32(&head_[16], Checksum32(stub_part.data(), stub_part.size()));
    StoreLE32(&head_[20], static_cast<uint32_t>(section_content));
    StoreLE32(&head_[28], static_cast<uint32_t>(total_));
    StoreLE32(&head_[32], FinishChecksum32(checksum_));
    uint64_t installer_size = stub_part.size() + head_.size() + in_file;
    const uint64_t section_end = uint64_t{placement.pointer_to_raw_data} + placement.size_of_raw_data;
    static const uint8_t kZeros[4096] = {};
    while (installer_size < section_end) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof kZeros, section_end - installer_size));
      if (!Append(0, kZeros, n)) return false;
      installer_size += n;
    }
    if (!sink_.Overwrite(0, stub_part.data(), stub_part.size()) ||
        !sink_.Overwrite(placement.pointer_to_raw_data, head_.data(), head_.size()))
      return Fail(error_, sink_.Failure());
    facts.payload_size = total_;
    facts.section_content = section_content;
    facts.payload_offset = head_.size();
    facts.installer_size = installer_size;
    facts.volumes = volumes_;
    facts.data_in_file = data_in_file_;
    return true;
  }

 private:
  // The stub with the section entry for this much content; with the payload's size the layout's faults.
  bool SectionFor(uint64_t section_content, uint64_t payload_size, Bytes& stub_part, ArchiveSectionPlacement& placement) {
    if (!AddArchiveSection(stub_, section_content, stub_part, placement, error_)) return false;
    const uint64_t in_file = std::min(payload_size, room_);
    if (data_in_file_ && in_file < payload_size && head_.size() + in_file < placement.size_of_raw_data)
      return Fail(error_, "with DataInFile and volumes the maximum section size must be at least the "
                          "section's padded size");
    return true;
  }

  bool Place(bool data_in_file, const uint64_t* known_size) {
    data_in_file_ = data_in_file;
    Bytes settings;
    uint32_t key = 0;
    if (!MaskedSettings(script_(data_in_file), settings, key, error_)) return false;
    head_ = ArchiveHead(files_, settings, key);
    if (layout_.max_section_size != 0) {
      // The installer holds the head and at least one payload byte; a volume its serial and one byte.
      const uint64_t least = std::max<uint64_t>(head_.size() + 1, kVolumeSerialSize + 1);
      if (layout_.max_section_size < least)
        return Fail(error_, "archive.volume_size " + std::to_string(layout_.max_section_size) +
                                " is smaller than the archive header and settings; it must be at least " +
                                std::to_string(least));
      room_ = layout_.max_section_size - head_.size();
    }
    const uint64_t payload_size = known_size ? *known_size : 0;
    const uint64_t section_content = head_.size() + (data_in_file ? 0 : std::min(payload_size, room_));
    Bytes stub_part;
    if (!SectionFor(section_content, payload_size, stub_part, placement_)) return false;
    placed_ = true;
    if (!Append(0, stub_part.data(), stub_part.size()) || !Append(0, head_.data(), head_.size())) return false;
    Bytes waiting;
    waiting.swap(waiting_);
    return Route(waiting.data(), waiting.size());
  }

  bool Append(size_t file, const uint8_t* bytes, size_t count) {
    if (!sink_.Append(file, bytes, count)) return Fail(error_, sink_.Failure());
    figures_.bytes_out += count;
    return true;
  }

  // The installer takes the payload up to its room; then each volume its serial and up to max - 4 bytes.
  bool Route(const uint8_t* bytes, size_t count) {
    while (count > 0) {
      size_t n = 0;
      if (in_installer_ < room_) {
        n = static_cast<size_t>(std::min<uint64_t>(count, room_ - in_installer_));
        if (!Append(0, bytes, n)) return false;
        in_installer_ += n;
      } else {
        if (volume_left_ == 0) {
          uint8_t serial[kVolumeSerialSize];
          StoreLE32(serial, layout_.first_volume_serial + static_cast<uint32_t>(volumes_));
          ++volumes_;
          if (!Append(volumes_, serial, sizeof serial)) return false;
          volume_left_ = layout_.max_section_size - kVolumeSerialSize;
        }
        n = static_cast<size_t>(std::min<uint64_t>(count, volume_left_));
        if (!Append(volumes_, bytes, n)) return false;
        volume_left_ -= n;
      }
      bytes += n;
      count -= n;
    }
    return true;
  }

  const std::vector<uint8_t>& stub_;
  const ScriptBytes& script_;
  const std::vector<ArchiveFile>& files_;
  const ArchiveLayout& layout_;
  InstallerSink& sink_;
  BuildFigures& figures_;
  std::string& error_;

  bool placed_ = false;
  bool data_in_file_ = false;
  Bytes waiting_;   // payload bytes that came before the layout was decided
  Bytes head_;
  ArchiveSectionPlacement placement_;
  uint64_t room_ = UINT64_MAX;  // payload bytes the installer file holds
  uint64_t in_installer_ = 0;
  uint64_t volume_left_ = 0;    // payload bytes the current volume still takes
  size_t volumes_ = 0;
  uint64_t total_ = 0;
  Checksum32Stream checksum_;
};

using Take = std::function<bool(const uint8_t*, size_t)>;

// One file's contents to `take`, piece by piece, with their checksum; the source must still have the size it
// was listed with, or the size list already written would not match.
bool FeedContents(const ArchiveFile& f, const Take& take, Bytes& piece, BuildFigures& figures,
                  const BuildSettings& settings, uint32_t& checksum, std::string& error) {
  Checksum32Stream sum;
  auto feed = [&](const uint8_t* bytes, size_t count) {
    UpdateChecksum32(sum, bytes, count);
    figures.bytes_in += count;
    if (!take(bytes, count)) return false;
    if (settings.progress) settings.progress(figures);
    return true;
  };
  if (f.source.empty()) {
    for (size_t at = 0; at < f.contents.size(); at += kReadPiece)
      if (!feed(f.contents.data() + at, std::min(kReadPiece, f.contents.size() - at))) return false;
    checksum = FinishChecksum32(sum);
    return true;
  }
  InputFile in;
  std::string reason;
  if (!in.Open(f.source, reason)) return Fail(error, "cannot read " + f.source + ": " + reason);
  const std::string changed = f.source + " changed while the installer was built: it had " +
                              std::to_string(f.source_size) + " bytes when the manifest was read";
  if (in.Size() != f.source_size) return Fail(error, changed + ", now " + std::to_string(in.Size()));
  uint64_t read = 0;
  for (size_t got = 1; got != 0;) {
    if (!in.Read(piece.data(), piece.size(), got, reason)) return Fail(error, "cannot read " + f.source + ": " + reason);
    read += got;
    if (read > f.source_size) return Fail(error, changed + ", now more");
    if (got && !feed(piece.data(), got)) return false;
  }
  if (read != f.source_size) return Fail(error, changed + ", now " + std::to_string(read));
  checksum = FinishChecksum32(sum);
  return true;
}

// The FileEntry records, one after another, to `take`.
bool FeedEntries(const std::vector<ArchiveFile>& files, const Take& take, BuildFigures& figures,
                 const BuildSettings& settings, std::string& error) {
  Bytes piece(kReadPiece);
  for (const ArchiveFile& f : files) {
    const Bytes start = RecordStart(f);
    if (!take(start.data(), start.size())) return false;
    uint32_t checksum = 0;
    if (!FeedContents(f, take, piece, figures, settings, checksum, error)) return false;
    const Bytes end = RecordEnd(f, checksum);
    if (!take(end.data(), end.size())) return false;
    ++figures.files_read;
  }
  if (settings.progress) settings.progress(figures);
  return true;
}

// An installer kept in memory.
class MemorySink : public InstallerSink {
 public:
  explicit MemorySink(InstallerBytes& out) : out_(out) {}
  bool Append(size_t file, const uint8_t* bytes, size_t count) override {
    if (file > out_.volumes.size() + 1) return false;
    if (file == out_.volumes.size() + 1) out_.volumes.emplace_back();
    Bytes& to = file == 0 ? out_.installer : out_.volumes[file - 1];
    to.insert(to.end(), bytes, bytes + count);
    return true;
  }
  bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) override {
    if (offset > out_.installer.size() || count > out_.installer.size() - offset) return false;
    std::memcpy(out_.installer.data() + offset, bytes, count);
    return true;
  }
  std::string Failure() const override { return "an installer in memory was written past its end"; }

 private:
  InstallerBytes& out_;
};

// A script given as bytes holds its DataInFile value already: the layout must keep to it.
ArchiveLayout AsGiven(ArchiveLayout layout) {
  layout.choose_data_in_file = false;
  return layout;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool StreamInstaller(const std::vector<uint8_t>& stub, const ScriptBytes& script,
                     const std::vector<ArchiveFile>& files, const ArchiveLayout& layout,
                     const BuildSettings& settings, InstallerSink& sink, InstallerFacts& facts, std::string& error) {
  error.clear();
  if (files.size() > 0x7FFFFFFF / 4) return Fail(error, "too many files");
  for (const ArchiveFile& f : files)
    if (!CheckFile(f, error)) return false;
  if (layout.max_section_size != 0 && layout.archive_name.find_first_not_of(" \t\r\n") == std::string::npos)
    return Fail(error, "volumes need an archive name");
  uint64_t decoded_size = 0;
  if (!DecodedPayloadSize(files, layout.compress_payload, decoded_size, error)) return false;

  BuildFigures figures;
  figures.files = files.size();
  PayloadOutput output(stub, script, files, layout, sink, figures, error);
  // An empty payload stays empty, compressed or not.
  const bool compressed = layout.compress_payload && decoded_size != 0;
  if (!output.Start(compressed ? nullptr : &decoded_size)) return false;
  if (!compressed) {
    const Take take = [&](const uint8_t* bytes, size_t count) { return output.Take(bytes, count); };
    return FeedEntries(files, take, figures, settings, error) && output.Finish(facts);
  }

  BlockStreamEncoder encoder(decoded_size, settings.encoder, std::max(1u, settings.threads),
                             [&](const uint8_t* bytes, size_t count) {
                               if (!output.Take(bytes, count)) return false;
                               if (settings.progress) settings.progress(figures);
                               return true;
                             });
  const Take take = [&](const uint8_t* bytes, size_t count) {
    if (encoder.Write(bytes, count)) return true;
    if (error.empty()) error = "the payload's encoder refused its input";
    return false;
  };
  if (!FeedEntries(files, take, figures, settings, error)) return false;
  if (!encoder.Finish()) return error.empty() ? Fail(error, "the payload could not be encoded") : false;
  return output.Finish(facts);
}

bool BuildInstaller(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& script,
                    const std::vector<ArchiveFile>& files, const ArchiveLayout& layout, InstallerBytes& out,
                    std::string& error) {
  out = InstallerBytes();
  MemorySink sink(out);
  InstallerFacts facts;
  const ScriptBytes as_given = [&](bool) { return script; };
  if (!StreamInstaller(stub, as_given, files, AsGiven(layout), BuildSettings(), sink, facts, error)) return false;
  out.payload_size = facts.payload_size;
  out.section_content = facts.section_content;
  return true;
}

std::string VolumePath(const std::string& output_path, const std::string& archive_name, size_t number) {
  return FolderOf(output_path) + archive_name + std::to_string(number) + ".ZEP";
}

bool WriteInstallerFiles(const InstallerBytes& built, const std::string& archive_name,
                         const std::string& output_path, std::string& error) {
  InstallerFiles files(output_path, archive_name);
  for (size_t i = 0; i <= built.volumes.size(); ++i) {
    const Bytes& bytes = i == 0 ? built.installer : built.volumes[i - 1];
    if (!files.Append(i, bytes.data(), bytes.size())) return Fail(error, files.Failure());
  }
  return files.Commit(error);
}

bool WriteInstaller(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& script,
                    const std::vector<ArchiveFile>& files, const ArchiveLayout& layout,
                    const std::string& output_path, std::string& error) {
  InstallerFiles out(output_path, layout.archive_name);
  InstallerFacts facts;
  const ScriptBytes as_given = [&](bool) { return script; };
  return StreamInstaller(stub, as_given, files, AsGiven(layout), BuildSettings(), out, facts, error) && out.Commit(error);
}
