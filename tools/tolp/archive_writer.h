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
// The same inputs always give the same bytes: nothing depends on the clock, the machine or memory addresses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One file of the payload: the fields of a FileEntry record, in record order.
struct ArchiveFile {
  std::string name;                // must not be empty
  uint32_t kind = 0;               // destination kind
  uint32_t options = 0;            // option bits; bit 0 or 1 makes text2 present
  uint32_t attributes = 0xFFFFFFFF;  // 0xFFFFFFFF leaves the attributes alone
  std::vector<uint8_t> contents;   // at most 0x40000000 bytes
  int32_t file_time[6] = {};       // year, month, day, hour, minute, second; month 0 = no time
  std::string text1, text2, text3, text4, text5;
};

// How the archive is laid out. The script fields that say the same thing (ProductFlags bit 5, DataInFile,
// ArchiveName, FirstVolumeSerial) must agree with these; the writer takes them as given.
struct ArchiveLayout {
  bool compress_payload = false;    // payload stored as one compressed block (ProductFlags bit 5)
  bool data_in_file = false;        // payload in the file after the section, not mapped with the image
  uint64_t max_section_size = 0;    // 0: everything in the installer; else the archive bytes the installer
                                    // file holds (from the section start) and the size of each volume file
  std::string archive_name;         // ArchiveName: volume files are archive_name + number + ".ZEP"
  uint32_t first_volume_serial = 0; // serial of volume 2; each further volume one more
};

// An installer built in memory: the installer file and its volume files (volume 2 first).
struct InstallerBytes {
  std::vector<uint8_t> installer;
  std::vector<std::vector<uint8_t>> volumes;
  uint64_t payload_size = 0;     // the payload as stored (compressed or not)
  uint64_t section_content = 0;  // the archive bytes in the section, which the loader maps with the program
};

// Builds the installer from the stub, the decoded install script and the files. On failure returns false and
// sets error to a sentence that names the cause.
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

// BuildInstaller, then writes the installer to output_path and each volume beside it, named
// layout.archive_name + number + ".ZEP" (numbers from 2); volumes numbered on from there, left by an earlier
// build, are removed.
bool WriteInstaller(const std::vector<uint8_t>& stub, const std::vector<uint8_t>& script,
                    const std::vector<ArchiveFile>& files, const ArchiveLayout& layout,
                    const std::string& output_path, std::string& error);
