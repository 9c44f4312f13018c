// startup/file_entry.h
// The file entries of the payload, read one after another from a cursor. Record layout:
//   name          zero-terminated text, not empty (70), inside its folder (74)
//   kind          u32
//   options       u32; bit 0 or 1 (the shortcut switches) makes text 2 present
//   attributes    u32, 0xFFFFFFFF = leave them
//   contents      the entry's size from the FileSizeList: not negative (71), at most 0x40000000 (72)
//   checksum      u32, Checksum32 of the contents                      (100)
//   file time     six signed 32-bit numbers: year, month, day, hour, minute, second (month 0 = none)
//   text 1..5     zero-terminated texts (text 2 only with a shortcut switch)
// A record that runs past the end of the payload is refused (73). In a payload held in memory the contents
// are not copied: the record points at them. A streamed payload (payload_stream.h) holds contents of up to
// one piece in its buffer until the next entry is read, and hands larger ones out piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/string.h"
#include "startup/archive_header.h"

struct PayloadStream;

struct FileEntry {
  String name;
  uint32_t kind = 0;
  uint32_t options = 0;
  uint32_t attributes = 0;
  const uint8_t* contents = nullptr;
  uint32_t size = 0;
  bool in_pieces = false;  // the contents are handed out by NextContentsPiece, `contents` is null
  uint32_t checksum = 0;
  int32_t file_time[6] = {};
  String text1, text2, text3, text4, text5;
};

// The read position in the payload and the number of the next entry: the payload in memory (data, size),
// or, with `stream`, the streamed payload.
struct PayloadCursor {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
  int32_t index = 0;
  PayloadStream* stream = nullptr;
};

// True when the name stays inside the folder the file is installed into: no drive or stream (no ":"
// anywhere), no leading "\" or "/", and no component that climbs to the parent folder: "..", or any other
// component of dots and spaces only with two dots or more, which Windows may trim to "..". "/" separates
// components as "\" does. The builder refuses such names too, so only a damaged archive holds one.
bool IsSafeEntryName(const char* name);

// Reads the next entry; 0, or the archive error code. header gives the entry's size (FileSizeList). On a
// streamed payload, what is left of the previous entry is skipped first, and the first damaged entry the
// first pass met gives its error without being read.
int ReadFileEntry(PayloadCursor& cursor, const ArchiveHeader& header, FileEntry& entry);

// The first pass over a streamed payload: reads the entries until one is damaged, recording what the second
// pass needs (payload_stream.h).
void ScanFileEntries(PayloadCursor& cursor, const ArchiveHeader& header);

// The next piece of the last entry's contents when they are read in pieces, and its size; null when they
// are all handed out. The piece stays valid until the next call.
const uint8_t* NextContentsPiece(PayloadCursor& cursor, size_t* count);

// True when the pieces handed out cover the whole contents and add up to `checksum`.
bool StreamedContentsIntact(const PayloadCursor& cursor, uint32_t checksum);
