#include "startup/block_stream.h"

#include <cstring>

#include "core/memory.h"
#include "startup/block_codec.h"
#include "startup/block_bits.h"
#include "startup/little_endian.h"

namespace {

// Stored bytes are read in chunks of this size; the bytes not yet decoded move to the front before each
// read, and there are never more than a few of them.
constexpr size_t kInputChunk = size_t(256) << 10;
// Zero bytes kept after the input's last byte: word loads at the end stay inside the buffer.
constexpr size_t kInputPad = 32;
// A refill happens when fewer stored bytes than this lie ahead of the bit position.
constexpr size_t kRefillBelow = 64;
// The fast token path runs while this many stored bytes lie ahead, so that every head bit it reads is
// real; a literal run's bytes are copied in 8-byte words that may read up to 24 bytes past them.
constexpr size_t kFastAhead = 16;
// Literal runs and copies are written in whole words and a copy's first 64 bytes at once: the window
// keeps this much room past area_end so that those stores never leave it.
constexpr size_t kWindowSlack = 64;
// The ring is this much longer than the window: the bytes a copy's word stores run over past its end,
// and the words read from the previous lap ahead of the decoding point, never touch output that a later
// copy within the window still needs.
constexpr size_t kRingMargin = 128;
// A peek decodes at least this far ahead of the read position (but not past R), so that small peeks do
// not stop the decoder every few tokens.
constexpr size_t kDecodeAhead = size_t(64) << 10;

size_t Min(size_t a, size_t b) { return a < b ? a : b; }
uint64_t Min64(uint64_t a, uint64_t b) { return a < b ? a : b; }

// ---- input ----

size_t ReadSome(ByteSource& source, uint8_t* dest, size_t count) {
  size_t got = 0;
  while (got < count) {
    size_t n = source.read(source.context, dest + got, count - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

// Moves the bytes not yet decoded to the front and fills the buffer from the source.
void Refill(BlockStream& s) {
  size_t at = static_cast<size_t>(s.bit_pos >> 3);
  size_t keep = s.input_size - at;
  std::memmove(s.input, s.input + at, keep);
  s.bit_pos -= 8 * static_cast<uint64_t>(at);
  size_t got = ReadSome(s.source, s.input + keep, kInputChunk - keep);
  s.input_size = keep + got;
  if (s.input_size < kInputChunk) s.input_ended = true;
  std::memset(s.input + s.input_size, 0, kInputPad);
}

// Makes `bytes` stored bytes available from the current byte, as far as the block has them.
void Fill(BlockStream& s, size_t bytes) {
  if (s.input_ended || s.input_size - static_cast<size_t>(s.bit_pos >> 3) >= bytes) return;
  Refill(s);
}

// The bits from bit_pos on, at least 57 of them; bits past the input read as 0, which are the block's
// missing bits once the source has ended (callers Fill first).
uint64_t PeekBits(const BlockStream& s) {
  return LoadLE64(s.input + (s.bit_pos >> 3)) >> (s.bit_pos & 7);
}

// Bits buffered from bit_pos on; after Fill(s, 16), fewer than 121 only at the end of the block.
uint64_t BitsLeft(const BlockStream& s) { return 8 * static_cast<uint64_t>(s.input_size) - s.bit_pos; }

// ---- output ----

// 8 bytes stored as 8-bit fields from bit `shift` (0 to 7) of src[0]; reads 16 bytes. The high part is
// shifted in two steps so that a shift of 0 needs no shift by 64.
inline uint64_t LoadShifted(const uint8_t* src, unsigned shift) {
  return (LoadLE64(src) >> shift) | ((LoadLE64(src + 8) << 1) << (63 - shift));
}

// n bytes stored as 8-bit fields from bit `pos` of the input (of `size` bytes); the caller has checked
// that they exist. Whole words while their loads stay in the input, the last bytes one by one.
inline __attribute__((always_inline)) void CopyBits(const uint8_t* input, size_t size, uint64_t pos, uint8_t* dst,
                                                    size_t count) {
  size_t byte = static_cast<size_t>(pos >> 3);
  unsigned shift = static_cast<unsigned>(pos & 7);
  const uint8_t* src = input + byte;
  size_t ahead = size - byte;
  size_t words = count + 24 <= ahead ? count : ahead >= 40 ? (ahead - 24) & ~size_t(7) : 0;
  if (words) {
    // The first 16 bytes whatever the count (most runs are short), then whole words.
    StoreLE64(dst, LoadShifted(src, shift));
    StoreLE64(dst + 8, LoadShifted(src + 8, shift));
    for (size_t i = 16; i < words; i += 8) StoreLE64(dst + i, LoadShifted(src + i, shift));
    if (words >= count) return;
  }
  if (shift == 0) {
    std::memcpy(dst + words, src + words, count - words);
    return;
  }
  for (size_t i = words; i < count; ++i) dst[i] = static_cast<uint8_t>((src[i] >> shift) | (src[i + 1] << (8 - shift)));
}

// Copies n bytes in 16-byte words, the first 64 whatever n. Each word is read before it is written and
// from bytes already final: the source ends at least 16 bytes before the word being written, or lies at
// least kRingMargin bytes ahead of it (the previous lap). What lies past n is overwritten later.
inline __attribute__((always_inline)) void CopyWords(uint8_t* dst, const uint8_t* src, size_t n) {
  std::memcpy(dst, src, 16);
  std::memcpy(dst + 16, src + 16, 16);
  std::memcpy(dst + 32, src + 32, 16);
  std::memcpy(dst + 48, src + 48, 16);
  for (size_t i = 64; i < n; i += 16) std::memcpy(dst + i, src + i, 16);
}

// Writes `count` bytes of a copy from `distance` back at the write index, exactly, whatever the ring
// position of its source: the source may lie in the previous lap, in this one, or begin in the one and
// end in the other. Source and destination bytes of one output position never coincide (count <=
// distance), and memmove keeps every source byte's value from before the copy, which is the one wanted.
void CopyExact(BlockStream& s, uint64_t distance, size_t count) {
  uint8_t* dst = s.window + s.write;
  if (distance <= s.write) {
    std::memcpy(dst, dst - distance, count);
    return;
  }
  size_t behind = static_cast<size_t>(distance - s.write);  // bytes of the source in the previous lap
  size_t first = Min(count, behind);
  std::memmove(dst, s.window + s.ring - behind, first);
  if (count > first) std::memcpy(dst + first, s.window, count - first);
}

// ---- tokens ----

void Fail(BlockStream& s, BlockStreamStatus status) {
  s.status = status;
  s.pending = BlockStream::kNoToken;
}

// A VarInt with its bits pulled in as needed. A prefix longer than one peek shows is consumed in steps;
// its ending 0 bit, when the stream has run out, is the 0 read past the end and consumes nothing.
bool ReadVarInt(BlockStream& s, unsigned base, unsigned step, uint64_t& value) {
  Fill(s, 16);
  if (BitsLeft(s) < 2) return false;
  uint64_t bits = PeekBits(s);
  unsigned run = CountTrailingOnes(bits);
  if (run < 48) {
    uint64_t width = FieldWidth(base, step, run);
    uint64_t used = run + 1 + width;
    // Also fails when the ending 0 bit was the one read past the end: the value bits are then missing.
    if (BitsLeft(s) < used) return false;
    s.bit_pos += run + 1;
    value = PeekBits(s) & LowMask(width);
    s.bit_pos += width;
    return true;
  }
  uint64_t ones = 0;
  for (;;) {
    run = CountTrailingOnes(PeekBits(s));
    if (run < 48) {
      ones += run;
      s.bit_pos += run;
      break;
    }
    ones += 48;
    s.bit_pos += 48;
    Fill(s, 16);
  }
  Fill(s, 16);
  if (BitsLeft(s) > 0) ++s.bit_pos;
  uint64_t width = FieldWidth(base, step, ones);
  if (BitsLeft(s) < width) return false;
  value = PeekBits(s) & LowMask(width);
  s.bit_pos += width;
  return true;
}

// Reads one token's head the careful way (near the end of the stream, or for a token the fast path
// declined) and leaves its output pending; a fault of the head or of its counts fails the stream.
void ReadTokenHead(BlockStream& s) {
  uint64_t produced = s.base + s.write;
  uint64_t room = static_cast<uint64_t>(s.length) - produced;
  Fill(s, 16);
  // With no bit left the selector reads 0 and the literal count cannot be read.
  if (BitsLeft(s) < 1) return Fail(s, kBlockStreamInvalid);
  uint64_t selector = PeekBits(s);
  uint64_t v;
  if (!(selector & 1)) {
    s.bit_pos += 1;
    if (!ReadVarInt(s, 2, 2, v) || v + 1 > room) return Fail(s, kBlockStreamInvalid);
    s.pending = BlockStream::kLiteralRun;
    s.pending_count = v + 1;
    return;
  }
  // A missing second bit reads 0, a copy, whose length cannot be read.
  if (BitsLeft(s) < 2) return Fail(s, kBlockStreamInvalid);
  s.bit_pos += 2;
  if (selector & 2) {
    Fill(s, 16);
    if (BitsLeft(s) < 8) return Fail(s, kBlockStreamInvalid);
    uint8_t b = static_cast<uint8_t>(PeekBits(s));
    s.bit_pos += 8;
    if (!ReadVarInt(s, 1, 1, v) || v + 3 > room) return Fail(s, kBlockStreamInvalid);
    s.pending = BlockStream::kByteRun;
    s.pending_byte = b;
    s.pending_count = v + 3;
    return;
  }
  if (!ReadVarInt(s, 2, 1, v)) return Fail(s, kBlockStreamInvalid);
  uint64_t count = v + 4;
  if (!ReadVarInt(s, 12, 2, v)) return Fail(s, kBlockStreamInvalid);
  uint64_t distance = v + 4;
  if (distance > produced || count > distance || count > room) return Fail(s, kBlockStreamInvalid);
  if (distance > s.far_limit) return Fail(s, kBlockStreamFarCopy);
  s.pending = BlockStream::kCopy;
  s.pending_count = count;
  s.pending_distance = distance;
}

// Produces the pending token's output up to index `stop` (or its end).
void ProducePending(BlockStream& s, size_t stop) {
  while (s.pending_count > 0 && s.write < stop) {
    size_t n = static_cast<size_t>(Min64(s.pending_count, stop - s.write));
    if (s.pending == BlockStream::kLiteralRun) {
      // A refill when not even a few fields are buffered (one byte more: the first may begin inside a
      // byte), so that it moves little; the rest of the run comes with later pieces.
      Fill(s, Min(n, kRefillBelow) + 1);
      n = static_cast<size_t>(Min64(n, BitsLeft(s) / 8));
      if (n == 0) return Fail(s, kBlockStreamInvalid);  // the stream ends inside the run
      CopyBits(s.input, s.input_size, s.bit_pos, s.window + s.write, n);
      s.bit_pos += 8 * static_cast<uint64_t>(n);
    } else if (s.pending == BlockStream::kByteRun) {
      std::memset(s.window + s.write, s.pending_byte, n);
    } else {
      CopyExact(s, s.pending_distance, n);
    }
    s.write += n;
    s.pending_count -= n;
  }
  if (s.pending_count == 0) s.pending = BlockStream::kNoToken;
}

enum FastStop { kFastTarget, kFastInput, kFastDeclined };

// The common tokens, each decoded from one 64-bit load while at least kFastAhead stored bytes lie ahead
// and its whole output fits below area_end. Anything unusual (long prefixes, a count that may be a
// fault, a copy from far back or across the ring's end, a literal run not wholly in the input buffer) is
// declined: ReadTokenHead gives the same result more slowly. The state lives in locals for the loop.
FastStop DecodeFastTokens(BlockStream& s, size_t stop) {
  const uint8_t* in = s.input;
  const size_t in_size = s.input_size;
  const size_t fast_end = in_size - kFastAhead;
  const uint64_t in_bits = 8 * static_cast<uint64_t>(in_size);
  uint8_t* const win = s.window;
  const size_t ring = s.ring;
  // Output indices tokens may fill: up to L, and up to area_end.
  const uint64_t limit_index = static_cast<uint64_t>(s.length) - s.base;
  const size_t room_end = static_cast<size_t>(Min64(limit_index, s.area_end));
  const uint64_t far = s.far_limit;
  const uint64_t base = s.base;
  uint64_t pos = s.bit_pos;
  size_t write = s.write;
  FastStop result = kFastTarget;
  while (write < stop) {
    if ((pos >> 3) >= fast_end) {
      result = kFastInput;
      break;
    }
    uint64_t bits = LoadLE64(in + (pos >> 3)) >> (pos & 7);  // 57 real bits
    uint8_t* dst = win + write;
    if (!(bits & 1)) {
      unsigned ones = CountTrailingOnes(bits >> 1);
      if (ones > 7) {
        result = kFastDeclined;
        break;
      }
      unsigned width = 2 + 2 * ones;
      size_t n = static_cast<size_t>((bits >> (2 + ones)) & LowMask(width)) + 1;
      uint64_t used = 2 + ones + width;
      if (n > room_end - write || (in_bits - pos - used) / 8 < n) {
        result = kFastDeclined;
        break;
      }
      pos += used;
      CopyBits(in, in_size, pos, dst, n);
      pos += 8 * static_cast<uint64_t>(n);
      write += n;
      continue;
    }
    uint64_t rest = bits >> 2;
    if (bits & 2) {
      unsigned ones = CountTrailingOnes(rest >> 8);
      if (ones > 20) {
        result = kFastDeclined;
        break;
      }
      unsigned width = 1 + ones;
      size_t n = static_cast<size_t>((rest >> (9 + ones)) & LowMask(width)) + 3;
      if (n > room_end - write) {
        result = kFastDeclined;
        break;
      }
      pos += 2 + 9 + ones + width;
      std::memset(dst, static_cast<uint8_t>(rest), n);
      write += n;
      continue;
    }
    unsigned ones = CountTrailingOnes(rest);
    if (ones > 6) {
      result = kFastDeclined;
      break;
    }
    unsigned width = 2 + ones;
    size_t count = static_cast<size_t>((rest >> (ones + 1)) & LowMask(width)) + 4;
    unsigned used = ones + 1 + width;
    rest >>= used;
    unsigned far_ones = CountTrailingOnes(rest);
    if (far_ones > 8) {
      result = kFastDeclined;
      break;
    }
    width = 12 + 2 * far_ones;
    uint64_t distance = ((rest >> (far_ones + 1)) & LowMask(width)) + 4;
    if (distance > far || distance > base + write || count > distance || count > room_end - write) {
      result = kFastDeclined;
      break;
    }
    const uint8_t* src;
    if (distance <= write) {
      src = dst - distance;
      if (distance < 16) {
        std::memcpy(dst, src, count);
        pos += 2 + used + far_ones + 1 + width;
        write += count;
        continue;
      }
    } else {
      size_t behind = static_cast<size_t>(distance) - write;  // the source starts in the previous lap
      if (count > behind) {
        result = kFastDeclined;
        break;
      }
      src = win + ring - behind;
    }
    pos += 2 + used + far_ones + 1 + width;
    CopyWords(dst, src, count);
    write += count;
  }
  s.bit_pos = pos;
  s.write = write;
  return result;
}

// Decodes until the write index reaches `target` (at most area_end), L is reached or the stream fails.
void DecodeUntil(BlockStream& s, size_t target) {
  for (;;) {
    if (s.status != kBlockStreamOk) return;
    uint64_t limit_index = static_cast<uint64_t>(s.length) - s.base;
    size_t stop = static_cast<size_t>(Min64(limit_index, target));
    if (s.write >= stop) return;
    if (s.pending != BlockStream::kNoToken) {
      ProducePending(s, stop);
      continue;
    }
    Fill(s, kRefillBelow);
    if (s.input_size >= kFastAhead && DecodeFastTokens(s, stop) == kFastInput && !s.input_ended) continue;
    if (s.write >= stop) return;
    ReadTokenHead(s);
  }
}

// Once the caller has read past R, the bytes decoded beyond it move to the front and the ring starts its
// next lap; the output they leave behind in the ring is the previous lap, kept for copies.
void WrapRing(BlockStream& s) {
  if (s.read < s.ring) return;
  std::memcpy(s.window, s.window + s.ring, s.write - s.ring);
  s.write -= s.ring;
  s.read -= s.ring;
  s.base += s.ring;
}

void Release(BlockStream& s) {
  MemoryFree(s.input);
  MemoryFree(s.window);
  s.input = nullptr;
  s.window = nullptr;
}

// Back to the state of a stream never opened, with its buffers freed.
void Reset(BlockStream& s) {
  Release(s);
  s.source = ByteSource();
  s.status = kBlockStreamInvalid;
  s.length = 0;
  s.input_size = 0;
  s.bit_pos = 0;
  s.input_ended = false;
  s.ring = s.area_end = s.write = s.read = s.max_peek = 0;
  s.base = s.far_limit = 0;
  s.pending = BlockStream::kNoToken;
  s.pending_byte = 0;
  s.pending_count = s.pending_distance = 0;
}

bool Refuse(BlockStream& s, BlockStreamStatus status) {
  s.status = status;
  return false;
}

}  // namespace

BlockStream::~BlockStream() { Release(*this); }

bool OpenBlockStream(BlockStream& s, ByteSource source, size_t window, size_t max_peek) {
  Reset(s);
  s.source = source;
  uint8_t head[kBlockHeaderSize];
  if (!source.read || ReadSome(s.source, head, sizeof head) < sizeof head) return Refuse(s, kBlockStreamInvalid);
  if (LoadLE32(head) != kBlockMagic) return Refuse(s, kBlockStreamInvalid);
  int32_t length = static_cast<int32_t>(LoadLE32(head + 4));
  if (length < 0) return Refuse(s, kBlockStreamInvalid);
  s.length = length;
  // No copy reaches back farther than L and no peek is longer: the buffers need not be either.
  size_t most = static_cast<size_t>(length);
  s.far_limit = window;
  s.max_peek = Min(max_peek, most);
  size_t ring_room = Min(window, most) > s.max_peek ? Min(window, most) : s.max_peek;
  size_t limit = ~size_t(0);
  if (ring_room > (limit - kRingMargin - kWindowSlack) / 2) return Refuse(s, kBlockStreamNoMemory);
  s.ring = ring_room + kRingMargin;
  s.area_end = s.ring + s.max_peek;
  s.window = static_cast<uint8_t*>(TryReserve(s.area_end + kWindowSlack));
  s.input = static_cast<uint8_t*>(TryReserve(kInputChunk + kInputPad));
  if (!s.window || !s.input) {
    Release(s);
    return Refuse(s, kBlockStreamNoMemory);
  }
  std::memset(s.input, 0, kInputPad);
  s.status = kBlockStreamOk;
  return true;
}

int64_t BlockStreamLength(const BlockStream& s) { return s.length; }

uint64_t BlockStreamPosition(const BlockStream& s) { return s.base + s.read; }

BlockStreamStatus BlockStreamState(const BlockStream& s) { return s.status; }

const uint8_t* PeekBlockStream(BlockStream& s, size_t count, size_t* got) {
  *got = 0;
  if (!s.window) return nullptr;
  WrapRing(s);
  count = Min(count, s.max_peek);
  size_t target = s.read + count;  // read < R: below area_end
  size_t ahead = Min(s.read + kDecodeAhead, s.ring);
  DecodeUntil(s, target > ahead ? target : ahead);
  *got = Min(count, s.write - s.read);
  return s.window + s.read;
}

size_t ReadBlockStream(void* context, uint8_t* dest, size_t count) {
  BlockStream& s = *static_cast<BlockStream*>(context);
  size_t done = 0;
  while (done < count) {
    const size_t want = Min(count - done, s.max_peek);
    size_t got = 0;
    const uint8_t* bytes = PeekBlockStream(s, want, &got);
    if (got == 0) break;
    std::memcpy(dest + done, bytes, got);
    SkipBlockStream(s, got);
    done += got;
    if (got < want) break;
  }
  return done;
}

bool SkipBlockStream(BlockStream& s, size_t count) {
  if (!s.window) return count == 0;
  for (;;) {
    WrapRing(s);
    size_t have = s.write - s.read;
    if (have >= count) {
      s.read += count;
      return true;
    }
    s.read = s.write;
    count -= have;
    if (s.status != kBlockStreamOk || s.base + s.write >= static_cast<uint64_t>(s.length)) return false;
    WrapRing(s);
    // Decodes no farther than R (the read position is below it), so that the wrap moves little.
    DecodeUntil(s, s.read + Min(count, s.ring - s.read));
  }
}

bool FinishBlockStream(BlockStream& s) {
  if (!s.window || s.status != kBlockStreamOk) return false;
  uint64_t rest = static_cast<uint64_t>(s.length) - BlockStreamPosition(s);
  return SkipBlockStream(s, static_cast<size_t>(rest)) && s.status == kBlockStreamOk;
}
