// startup/archive_state_win.h
// The opened archive of this process, shared by the files that open it and read its payload.
#pragma once

#include <cstdint>

#include "core/file.h"
#include "startup/archive_header.h"
#include "startup/archive_section.h"
#include "startup/memory_stream.h"

struct OpenedArchive {
  File file;                          // the program's own file, open for reading
  int64_t file_size = 0;
  ArchiveSectionInfo section;
  const uint8_t* section_bytes = nullptr;  // the section as mapped with the image
  ArchiveHeader header;
  MemoryStream uninstaller_image;
  MemoryStream payload;               // assembled or decoded payload, when it is not used in place
};

OpenedArchive& Archive();
