// startup/read_ahead_win.h
// The second pass over a payload read in pieces, read on a thread of its own ahead of the extraction: while
// the installer writes one file, the thread reads (and, for a compressed payload, decodes) the next pieces,
// so that reading, decoding and writing overlap on a computer with more than one processor. The extraction
// reads the bytes through a ByteSource, as it reads any stored payload. The first pass has found them good;
// should the source fail now (the installer file changed or became unreadable since), the bytes only end
// early.
#pragma once

#include <cstddef>
#include <cstdint>

#include "startup/block_stream.h"

constexpr int kReadAheadSlots = 4;

struct ReadAhead {
  ByteSource source;         // from StartReadAhead on, only the thread reads it
  void* filled = nullptr;    // semaphore: slots holding bytes (or the end) for the reader
  void* empty = nullptr;     // semaphore: slots the thread may fill
  uint8_t* slots = nullptr;  // kReadAheadSlots pieces of `piece` bytes
  size_t piece = 0;
  size_t counts[kReadAheadSlots] = {};  // the bytes each slot holds; 0 marks the end
  int fill = 0;              // the slot the thread fills next
  int take = 0;              // the slot the reader reads
  size_t taken = 0;          // of it, the bytes already handed out
  bool holding = false;      // the reader holds slot `take`
  bool ended = false;
};

// Starts reading `source` on a new thread, in pieces of `piece` bytes. False when the thread, its semaphores
// or the slots cannot be had: the caller then reads on its own.
bool StartReadAhead(ReadAhead& r, ByteSource source, size_t piece);
// The bytes in order; the reader waits for the thread when it is behind.
ByteSource ReadAheadSource(ReadAhead& r);
