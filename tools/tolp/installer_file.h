// tools/tolp/installer_file.h
// An installer read the way the runtime reads its own image, with the runtime's pure readers
// (startup/archive_section.h, archive_header.h, archive_settings.h, install_script_reader.h, block_stream.h,
// payload_stream.h, file_entry.h) and in the runtime's order: the section through the PE headers, the header
// with its tests, the settings block unmasked, decoded and read with its tests, the stub (its checksum), then
// the payload from the section, the file (DataInFile) and the volume files, its checksum and its decoding.
// Each step stops at the first fault the runtime would stop at, with the runtime's error number.
//
// Nothing is held whole: the file is read where each step needs it, the stub in pieces, and the payload in
// two passes through a bounded buffer (payload_stream.h). The first pass reads every stored byte for the
// checksum, decodes the whole block and reads every file entry, so that its faults are known in the
// runtime's order before any entry is used; the second pass hands the entries out, contents larger than a
// piece in pieces (NextContentsPiece). Memory stays at the decoder's window and a piece or two, plus the
// header's file size list and the settings, whatever the payload's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "payload_source.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/file_entry.h"
#include "startup/install_script.h"
#include "startup/memory_stream.h"
#include "startup/payload_stream.h"

struct InstallerFile {
  std::string path;
  InputFile file;
  uint64_t file_size = 0;
  ArchiveSectionInfo section;
  std::vector<uint8_t> archive_head;  // the section's header, file size list and settings block
  ArchiveHeader header;               // its pointers lie in archive_head
  InstallScript script;
  size_t script_size = 0;             // the decoded settings block
  bool script_read = false;           // the settings passed every test: the runtime uses their message table
  bool stub_checksum_matches = false;  // tested by the runtime only with ProductFlags bit 32
  std::vector<VolumeRead> volumes;
  bool compressed = false;
  uint64_t decoded_size = 0;          // the bytes the entries are read from: the payload, decoded when compressed
  // With volumes: the archive.volume_size the installer was built with (the in-file part of the archive,
  // from the section's start, which is also the size of every volume but the last).
  uint64_t volume_size = 0;

  // The payload's passes.
  uint64_t in_file_offset = 0;  // where the payload starts in the file, and how much of it lies there
  uint64_t in_file_size = 0;
  StoredPayload stored;
  PayloadStream stream;
  std::string damaged_entry_name;  // of the first damaged entry, as the first pass read it
  // A block whose copies reach farther back than the decoder's window is decoded whole, as the runtime does.
  bool decoded_whole = false;
  MemoryStream whole;
};

// Reads everything up to the stub; false with the fault.
bool OpenInstallerFile(const std::string& path, InstallerFile& in, InstallerFault& fault);
// The first pass over the payload: the volumes, the checksum, the decoding and every file entry; false
// with the fault of the volumes, the checksum or the decoding. A damaged entry is reported by
// ReadNextEntry when the second pass reaches it.
bool LoadInstallerPayload(InstallerFile& in, InstallerFault& fault);
// Starts the second pass: a cursor at the first file entry of a loaded payload.
PayloadCursor FileEntries(InstallerFile& in);
// The next entry of the second pass: 0, or the archive error code. The first damaged entry comes with the
// name the first pass read.
int ReadNextEntry(InstallerFile& in, PayloadCursor& cursor, FileEntry& entry);
// Reads the contents of an entry given in pieces, each to `take` (when set; false from it stops); true when
// they came whole and match the entry's checksum.
template <class Take>
bool TakeContentsInPieces(PayloadCursor& cursor, const FileEntry& entry, Take take) {
  size_t count = 0;
  while (const uint8_t* piece = NextContentsPiece(cursor, &count))
    if (!take(piece, count)) return false;
  return StreamedContentsIntact(cursor, entry.checksum);
}
// True with the fault when the payload's bytes failed in the second pass (a volume taken away since the
// first): an entry error then comes from that.
bool PayloadReadFailed(const InstallerFile& in, InstallerFault& fault);
// The payload's bytes after the entry read last (after the last one: bytes no entry uses).
uint64_t BytesAfterEntry(const InstallerFile& in, const PayloadCursor& cursor);

// The text the runtime shows for an archive error: message 13 of the installer's table (its default
// language) when the script was read and has one, else the built-in text, with the code.
std::string RuntimeErrorText(const InstallerFile& in, int code);
// A short description of an archive error number, for a report line.
const char* ArchiveErrorMeaning(int code);
