// tools/tolp/archive_writer.h
// Lays out an installer: the stub executable with a ".tolp" section appended, holding the archive header, the
// file size list, the settings block (the encoded install script, masked with its own checksum) and the payload
// of file entries; the payload may be one compressed block, may lie in the file after the section
// ("DataInFile") and may continue in volume files "<ArchiveName><n>.ZEP" beside the installer.
//
// Installer file layout (all numbers little-endian):
//   stub bytes (PE headers edited: one more section), zero padding to the file alignment
//   .tolp section, at PointerToRawData:
//     ArchiveHeader (36 bytes): magic 0xA4F23DE5, version 1600, settings size S, SettingsKey, StubChecksum,
//                               section data size, file count F, payload size P, PayloadChecksum
//     FileSizeList: F x u32, the content size of each entry
//     settings block: S bytes = XorScramble(BlockCodec(script), SettingsKey), SettingsKey = Checksum32(script)
//     payload, offset O = 36 + 4F + S: the in-section part (not DataInFile), zero padding to SizeOfRawData
//   DataInFile only: the payload runs on from PointerToRawData + O through the end of the section's raw data
//   and on to the end of the file.
// Volumes: u32 serial (FirstVolumeSerial, then one more per volume), then the next run of payload bytes.
//
// The installer is written as a stream: the file contents are read piece by piece and go, compressed or not,
// straight to the outputs, so memory does not grow with the product. What is known only at the end (the
// payload's size and checksum, the section's size in the PE headers and the stub checksum over them) is
// written over the places kept for it.
//
// The same inputs always give the same bytes: nothing depends on the clock, the machine, the thread count or
// memory addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "block_encoder.h"

// One file of the payload: the fields of a FileEntry record, in record order.
struct ArchiveFile {
  std::string name;                // must not be empty
  uint32_t kind = 0;               // destination kind
  uint32_t options = 0;            // option bits; bit 0 or 1 makes text2 present
  uint32_t attributes = 0xFFFFFFFF;  // 0xFFFFFFFF leaves the attributes alone
  std::string source;              // the file of the build machine holding the contents, read while the
                                   // installer is written; empty: the contents are `contents`
  uint64_t source_size = 0;        // the source's size when it was listed; a source that changed is refused
  std::vector<uint8_t> contents;   // the contents when there is no source
  int32_t file_time[6] = {};       // year, month, day, hour, minute, second; month 0 = no time
  std::string text1, text2, text3, text4, text5;

  uint64_t Size() const { return source.empty() ? contents.size() : source_size; }  // at most 0x40000000
};

// A stored payload larger than this goes after the section (DataInFile) unless the layout says where: a
// payload in the section is mapped whole with the program at every start of the installer.
constexpr uint64_t kLargeSectionPayload = 16ull << 20;

// How the archive is laid out. The script fields that say the same thing (ProductFlags bit 5, DataInFile,
// ArchiveName, FirstVolumeSerial) must agree with these; the writer takes them as given, except DataInFile
// when choose_data_in_file is set (the script is then asked for with the chosen value).
struct ArchiveLayout {
  bool compress_payload = false;    // payload stored as one compressed block (ProductFlags bit 5)
  bool data_in_file = false;        // payload in the file after the section, not mapped with the image
  uint64_t max_section_size = 0;    // 0: everything in the installer; else the archive bytes the installer
                                    // file holds (from the section start) and the size of each volume file
  std::string archive_name;         // ArchiveName: volume files are archive_name + number + ".ZEP"
  uint32_t first_volume_serial = 0; // serial of volume 2; each further volume one more
  bool choose_data_in_file = false; // data_in_file := stored payload larger than kLargeSectionPayload
};

// What a build has done so far, for a progress line.
struct BuildFigures {
  size_t files_read = 0;    // file contents read completely
  size_t files = 0;         // of this many
  uint64_t bytes_in = 0;    // file content bytes read
  uint64_t bytes_out = 0;   // installer and volume bytes written
};

// How the payload is encoded, and who hears of the progress (called often; it may be empty).
struct BuildSettings {
  BlockEncoderOptions encoder;  // a compressed payload's options
  unsigned threads = 1;         // encoder threads; the bytes do not depend on them
  std::function<void(const BuildFigures&)> progress;
};

// The decoded install script with the given DataInFile value.
using ScriptBytes = std::function<std::vector<uint8_t>(bool data_in_file)>;

// Where an installer is written: file 0 is the installer, file n its volume n + 1. Files are begun in order
// by their first Append; only the installer is written over.
class InstallerSink {
 public:
  virtual ~InstallerSink() = default;
  virtual bool Append(size_t file, const uint8_t* bytes, size_t count) = 0;
  virtual bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) = 0;  // in the installer
  virtual std::string Failure() const = 0;  // why the last call failed: the file and the system's reason
};

// The outcome of a build.
struct InstallerFacts {
  uint64_t payload_size = 0;     // the payload as stored (compressed or not)
  uint64_t section_content = 0;  // the archive bytes in the section, which the loader maps with the program
  uint64_t payload_offset = 0;   // where the payload begins in the section (after header, sizes, settings)
  uint64_t installer_size = 0;
  size_t volumes = 0;
  bool data_in_file = false;     // the layout used
};

// Writes the installer from the stub, the install script and the files to `sink`. Every limit the sizes
// decide is tested before a byte of a file is read. On failure returns false and sets error to a sentence
// that names the cause (the files written so far are incomplete).
bool StreamInstaller(const std::vector<uint8_t>& stub, const ScriptBytes& script,
                     const std::vector<ArchiveFile>& files, const ArchiveLayout& layout,
                     const BuildSettings& settings, InstallerSink& sink, InstallerFacts& facts, std::string& error);

// An installer built in memory: the installer file and its volume files (volume 2 first).
struct InstallerBytes {
  std::vector<uint8_t> installer;
  std::vector<std::vector<uint8_t>> volumes;
  uint64_t payload_size = 0;     // the payload as stored (compressed or not)
  uint64_t section_content = 0;  // the archive bytes in the section, which the loader maps with the program
};

// StreamInstaller into memory, with the script as given (and so with layout.data_in_file as it is) and the
// encoder's default options.
bool BuildInstaller(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& script,
                    const std::vector<ArchiveFile>& files, const ArchiveLayout& layout, InstallerBytes& out,
                    std::string& error);

// The path of volume `number` (2, 3, ...) of an installer written to output_path.
std::string VolumePath(const std::string& output_path, const std::string& archive_name, size_t number);

// Writes a built installer and its volumes (each under a temporary name, renamed when all are complete) and
// removes volumes numbered on from there that an earlier build left. On failure nothing is left under a real
// name that was not there before, and error names the file and the system's reason.
bool WriteInstallerFiles(const InstallerBytes& built, const std::string& archive_name,
                         const std::string& output_path, std::string& error);

// StreamInstaller to output_path and each volume beside it, named layout.archive_name + number + ".ZEP"
// (numbers from 2), as WriteInstallerFiles leaves them; the script and layout are taken as BuildInstaller
// takes them.
bool WriteInstaller(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& script,
                    const std::vector<ArchiveFile>& files, const ArchiveLayout& layout,
                    const std::string& output_path, std::string& error);
