// tools/tolp/installer_file.h
// An installer read the way the runtime reads its own image, with the runtime's pure readers
// (startup/archive_section.h, archive_header.h, archive_settings.h, install_script_reader.h, block_codec.h,
// file_entry.h) and in the runtime's order: the section through the PE headers, the header with its tests,
// the settings block unmasked, decoded and read with its tests, the stub (its checksum), then the payload
// from the section, the file (DataInFile) and the volume files, its checksum and its decoding. Each step
// stops at the first fault the runtime would stop at, with the runtime's error number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/file_entry.h"
#include "startup/install_script.h"
#include "startup/memory_stream.h"

// A fault the runtime would stop at: its archive error number (0 for the faults it reports without one, such
// as a missing volume or a version it refuses) and what it means.
struct InstallerFault {
  int code = 0;
  std::string text;
};

struct VolumeRead {
  std::string name;
  uint32_t serial = 0;
  uint64_t data_size = 0;  // bytes after the serial
};

struct InstallerFile {
  std::string path;
  std::vector<uint8_t> file;
  ArchiveSectionInfo section;
  ArchiveHeader header;
  InstallScript script;
  size_t script_size = 0;             // the decoded settings block
  bool script_read = false;           // the settings passed every test: the runtime uses their message table
  bool stub_checksum_matches = false;  // tested by the runtime only with ProductFlags bit 32
  std::vector<VolumeRead> volumes;
  std::vector<uint8_t> payload;       // as stored, P bytes
  MemoryStream decoded;               // the payload decoded, when it is one compressed block
  bool compressed = false;
  // With volumes: the archive.volume_size the installer was built with (the in-file part of the archive,
  // from the section's start, which is also the size of every volume but the last).
  uint64_t volume_size = 0;
};

// Reads the file and everything up to the stub; false with the fault.
bool OpenInstallerFile(const std::string& path, InstallerFile& in, InstallerFault& fault);
// Assembles, checks and decodes the payload; false with the fault.
bool LoadInstallerPayload(InstallerFile& in, InstallerFault& fault);
// A cursor at the first file entry of a loaded payload.
PayloadCursor FileEntries(const InstallerFile& in);

// The text the runtime shows for an archive error: message 13 of the installer's table (its default
// language) when the script was read and has one, else the built-in text, with the code.
std::string RuntimeErrorText(const InstallerFile& in, int code);
// A short description of an archive error number, for a report line.
const char* ArchiveErrorMeaning(int code);
