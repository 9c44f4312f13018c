// tools/tolp/payload_source.h
// The stored payload of an installer as one run of bytes, pulled in pieces as the runtime pulls its own
// (startup/block_stream.h ByteSource): the part the installer file holds (in the section, or with DataInFile
// after it), then the volume files "<ArchiveName><n>.ZEP" beside the installer, n from 2 on, each opened
// when its bytes are needed and its serial tested. Every byte handed out is added to the checksum. The
// first fault (a volume missing or of another installer, a read that fails or ends early) ends the bytes
// and is kept with its text for the report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "startup/block_stream.h"
#include "startup/checksum32.h"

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

struct StoredPayload {
  const InputFile* file = nullptr;
  std::string folder;        // where the volumes lie
  std::string archive_name;  // their name's first part
  uint32_t first_serial = 0;
  std::vector<VolumeRead>* volumes = nullptr;  // when set, each volume opened is listed here

  uint64_t size = 0;         // payload bytes in all
  uint64_t missing = 0;      // not handed out yet
  uint64_t file_offset = 0;  // the installer file's part: where it continues, and how much is left
  uint64_t file_left = 0;
  InputFile volume;
  std::string volume_path;
  uint64_t volume_left = 0;
  int volume_number = 2;
  uint32_t serial = 0;
  Checksum32Stream sum;
  bool failed = false;
  InstallerFault fault;
};

// Starts over: `size` payload bytes, of which the first `in_file` lie at `offset` of the installer file.
void StartStoredPayload(StoredPayload& s, uint64_t offset, uint64_t in_file, uint64_t size);
ByteSource StoredPayloadSource(StoredPayload& s);
// Reads what is left, for the checksum and the volumes' tests.
void DrainStoredPayload(StoredPayload& s);
// The bytes handed out so far.
uint64_t StoredPayloadDelivered(const StoredPayload& s);
