// startup/decode_ahead_win.h
// The second pass over a compressed payload, decoded on a thread of its own ahead of the extraction: while
// the installer writes one file, the thread decodes the next pieces, so that decoding and writing overlap
// on a computer with more than one processor. The extraction reads the decoded bytes through a ByteSource,
// as it reads a stored payload. The first pass has found the block good; should the source fail now (the
// installer file changed or became unreadable since), the bytes only end early.
#pragma once

#include <cstddef>
#include <cstdint>

#include "startup/block_stream.h"

constexpr int kDecodeAheadSlots = 4;

struct DecodeAhead {
  BlockStream* decoder = nullptr;  // from StartDecodeAhead on, only the thread touches it
  void* filled = nullptr;          // semaphore: slots holding bytes (or the end) for the reader
  void* empty = nullptr;           // semaphore: slots the thread may fill
  uint8_t* slots = nullptr;        // kDecodeAheadSlots pieces of `piece` bytes
  size_t piece = 0;
  size_t counts[kDecodeAheadSlots] = {};  // the bytes each slot holds; 0 marks the end
  int fill = 0;                    // the slot the thread fills next
  int take = 0;                    // the slot the reader reads
  size_t taken = 0;                // of it, the bytes already handed out
  bool holding = false;            // the reader holds slot `take`
  bool ended = false;
};

// Starts decoding `decoder` (open at the start of its block) on a new thread, in pieces of `piece` bytes
// (at most the decoder's look-ahead). False when the thread, its semaphores or the slots cannot be had:
// the caller then decodes on its own.
bool StartDecodeAhead(DecodeAhead& d, BlockStream& decoder, size_t piece);
// The decoded bytes in order; the reader waits for the thread when it is behind.
ByteSource DecodeAheadSource(DecodeAhead& d);
