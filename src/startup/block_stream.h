// startup/block_stream.h
// A block (format in startup/block_codec.h) decoded as a stream: the stored block is pulled through a
// ByteSource in chunks, and the decoded bytes are handed out through a window buffer of bounded size, so
// that a block of any decoded length L decodes in a few tens of MB.
//
// The window keeps `window` bytes of output behind the decoding point for copies; a copy from farther
// back, valid in every other respect, stops the stream with kBlockStreamFarCopy, and the caller may fall
// back to DecodeBlock on the whole block. The builder's encoder never reaches back 2^24 bytes or more, so
// a window of 16 MiB decodes every block it writes. Otherwise the stream accepts and refuses exactly what
// DecodeBlock does; only the bytes before a failure may already have been handed out.
//
// The window is a ring of R >= window bytes followed by a tail of max_peek bytes: decoding runs straight
// on past R into the tail so that a peek is always contiguous, and once the caller has read past R the
// few bytes decoded beyond it move to the front. Copies from the previous lap read the ring's upper part.
#pragma once

#include <cstddef>
#include <cstdint>

// Pulls the stored block: fills dest with up to count bytes and returns how many; fewer than count only at
// the end of the block (0 = nothing left). The caller's reader handles its own read failures.
struct ByteSource {
  void* context = nullptr;
  size_t (*read)(void* context, uint8_t* dest, size_t count) = nullptr;
};

enum BlockStreamStatus { kBlockStreamOk, kBlockStreamInvalid, kBlockStreamFarCopy, kBlockStreamNoMemory };

struct BlockStream {
  BlockStream() = default;
  ~BlockStream();
  BlockStream(const BlockStream&) = delete;
  BlockStream& operator=(const BlockStream&) = delete;

  ByteSource source;
  BlockStreamStatus status = kBlockStreamInvalid;  // until a block is open
  int64_t length = 0;                               // L

  // Stored bytes of the bit stream, read ahead in chunks; bit_pos counts from input[0]. Past input_size
  // lie zero bytes, so that word loads near the end read the missing bits as 0.
  uint8_t* input = nullptr;
  size_t input_size = 0;
  uint64_t bit_pos = 0;
  bool input_ended = false;  // the source has given its last byte: input_size ends the block

  // Decoded bytes: index i of `window` holds output position base + i; indices below `write` up to
  // `ring` bytes back are decoded output, those at and above `read` not yet consumed.
  uint8_t* window = nullptr;
  size_t ring = 0;      // R
  size_t area_end = 0;  // R + max_peek: decoding stops here
  size_t write = 0;
  size_t read = 0;
  uint64_t base = 0;
  uint64_t far_limit = 0;  // copies from farther back than this are reported as far
  size_t max_peek = 0;

  // A token whose output is still being produced: literal bytes still to come from the input, or the
  // rest of a byte run or of a copy.
  enum PendingToken : uint8_t { kNoToken, kLiteralRun, kByteRun, kCopy };
  PendingToken pending = kNoToken;
  uint8_t pending_byte = 0;
  uint64_t pending_count = 0;
  uint64_t pending_distance = 0;
};

// Reads the 8-byte head through `source` and allocates a window that keeps at least `window` bytes of
// output behind the decoding point for copies, plus room for peeks of up to `max_peek` bytes (both are
// capped at L, which no copy or peek can exceed). False (status set) when the head is short, the magic
// is wrong, L is negative, or memory is short. A stream may be opened again; it drops what it held.
bool OpenBlockStream(BlockStream& s, ByteSource source, size_t window, size_t max_peek);
int64_t BlockStreamLength(const BlockStream& s);     // L
uint64_t BlockStreamPosition(const BlockStream& s);  // decoded bytes consumed so far
// Decodes as needed so that the next `count` bytes (at most max_peek; a larger count is taken as
// max_peek) are in the buffer, contiguous, without consuming them. Returns a pointer to them, valid until
// the next Peek/Skip/Finish, and sets *got to how many are there: fewer than count only at the end of the
// decoded data (L) or when decoding failed (see the status). Null with *got = 0 when no block is open.
const uint8_t* PeekBlockStream(BlockStream& s, size_t count, size_t* got);
// Consumes `count` bytes (any number, decoding through them). False when the block ends or fails first.
bool SkipBlockStream(BlockStream& s, size_t count);
// The decoded bytes copied out and consumed, as a ByteSource (context: the BlockStream) for a reader of its
// own: fewer than `count` only at the end of the decoded data or when decoding failed.
size_t ReadBlockStream(void* context, uint8_t* dest, size_t count);
// Decodes and consumes the rest; true exactly when DecodeBlock would accept the block (and no far copy
// stopped the stream).
bool FinishBlockStream(BlockStream& s);
BlockStreamStatus BlockStreamState(const BlockStream& s);
