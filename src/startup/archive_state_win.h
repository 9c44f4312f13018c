// startup/archive_state_win.h
// The opened archive of this process, shared by the files that open it and read its payload.
#pragma once

#include <cstdint>

#include "core/file.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/checksum32.h"
#include "startup/file_entry.h"
#include "startup/read_ahead_win.h"
#include "startup/memory_stream.h"
#include "startup/payload_stream.h"

// The stored payload's bytes in order: the section's part (or, with DataInFile, the file's), then the
// volumes. In the first pass every byte handed out is added to the checksum; the second pass, which comes only
// after the checksum was found right, hands the bytes out unsummed.
struct StoredSource {
  struct OpenedArchive* archive = nullptr;
  int64_t payload_size = 0;
  int64_t missing = 0;
  const uint8_t* section = nullptr;
  int64_t section_left = 0;
  int64_t file_left = 0;
  File volume;
  int64_t volume_left = 0;
  int volume_number = 2;
  uint32_t serial = 0;
  bool first_pass = false;  // sums, and moves the bar from 5 to 35 % as the volumes come
  bool on_thread = false;   // read by the decoding thread: a failed read of the file ends the bytes, and
  bool failed = false;      // is reported by the installer's own thread
  Checksum32Stream sum;
};

// The first pass's state and verdicts. A pass started early (StartFirstPassEarly) runs on `thread`.
struct FirstPass {
  void* thread = nullptr;
  bool compressed = false;
  bool decoded = false;   // the block's head was right and, once the pass is over, the block decoded
  PayloadCursor cursor;   // reads every entry
  MemoryStream scratch;   // the stored bytes after the block, read for the checksum only
};

struct OpenedArchive {
  File file;                          // the program's own file, open for reading
  int64_t file_size = 0;
  ArchiveSectionInfo section;
  const uint8_t* section_bytes = nullptr;  // the section as mapped with the image
  ArchiveHeader header;
  MemoryStream uninstaller_image;
  MemoryStream payload;               // a payload decoded whole (copies reaching beyond the window)
  StoredSource stored_source;         // a payload read in pieces
  PayloadStream stream;
  FirstPass first_pass;
  ReadAhead read_ahead;               // the second pass
};

OpenedArchive& Archive();
