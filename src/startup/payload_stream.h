// startup/payload_stream.h
// A payload that is not held whole in memory: its stored bytes pulled from their source, or the bytes its one
// compressed block decodes to, looked at through a bounded buffer. File entries are read from it as from
// memory (file_entry.h), except for contents larger than one piece: those are never held whole. A first
// pass over the whole payload, made before any file is written, reads every entry and records, for each
// such entry, its checksum and the fields that follow its contents (the installer needs them to place the
// file before it writes it) and the first entry that is damaged. The second pass takes those contents piece
// by piece and the recorded fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/string.h"
#include "startup/block_stream.h"
#include "startup/checksum32.h"
#include "startup/file_entry.h"
#include "startup/memory_stream.h"
#include "startup/stored_stream.h"

// The largest look-ahead, and the largest contents held whole.
constexpr size_t kPayloadPiece = size_t(1) << 20;
// Copies in the builder's blocks reach back less than this; a block that reaches farther is decoded whole.
constexpr size_t kDecodeWindow = size_t(1) << 24;

// What follows the contents of an entry read in pieces, as the first pass found it: the checksum, the
// time and the texts in `fields`.
struct StreamedEntryTail {
  int32_t index = 0;
  FileEntry fields;
  uint64_t length = 0;  // bytes of the checksum, the time and the texts
};

struct PayloadStream {
  size_t piece = kPayloadPiece;
  size_t window = kDecodeWindow;
  StoredStream stored;
  BlockStream decoded;
  bool is_decoded = false;     // the bytes come from `decoded`, else from `stored`
  bool first_pass = false;     // record the tails; hold no contents
  MemoryStream contents;       // contents held whole, the buffer reused from entry to entry
  Array<StreamedEntryTail> tails;
  int next_tail = 0;
  int32_t failed_index = -1;   // the first damaged entry the first pass met, and its error
  int failed_error = 0;
  uint64_t contents_left = 0;  // of the entry read in pieces, not yet handed out
  uint64_t tail_left = 0;      // and the bytes of its tail, skipped before the next entry
  size_t piece_out = 0;        // the piece handed out last, consumed at the next call
  Checksum32Stream contents_sum;
};

// Starts a pass over the payload pulled from `source`: its stored bytes, or with `compressed` the bytes its
// one block decodes to. The first pass forgets what an earlier one recorded. False when memory is short or
// the block's head is already wrong: the decoder's state tells which.
bool StartPayloadPass(PayloadStream& stream, ByteSource source, bool compressed, bool first_pass);
