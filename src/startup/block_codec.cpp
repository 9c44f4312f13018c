#include "startup/block_codec.h"

#include <cstring>

#include "startup/block_bits.h"
#include "startup/little_endian.h"

namespace {

// Literal runs and copies are written in whole 8- and 16-byte words, a copy's first 64 bytes at once; the
// output buffer keeps this much room past L so that those stores never leave it. The decoded length is
// still exactly L.
constexpr size_t kOutputSlack = 64;

struct BitReader {
  const uint8_t* data;
  size_t size;       // bytes in the block
  size_t fast_end;   // byte offsets below this have 8 readable bytes from them
  uint64_t pos;      // next bit; never beyond total
  uint64_t total;    // 8 * size

  // The bits from pos on, at least 57 of them; bits past the end of the block read as 0.
  uint64_t Peek() const {
    size_t byte = static_cast<size_t>(pos >> 3);
    if (byte < fast_end) return LoadLE64(data + byte) >> (pos & 7);
    uint64_t bits = 0;
    for (size_t i = 0; byte + i < size && i < 8; ++i) bits |= static_cast<uint64_t>(data[byte + i]) << (8 * i);
    return bits >> (pos & 7);
  }
  uint64_t Left() const { return total - pos; }
};

// A prefix too long to see in one peek: consume its 1 bits in steps, then the ending 0 bit (which, when
// the stream has run out, is the 0 read past the end and consumes nothing).
bool ReadLongVarInt(BitReader& r, unsigned base, unsigned step, uint64_t& value) {
  uint64_t ones = 0;
  for (;;) {
    unsigned run = CountTrailingOnes(r.Peek());
    if (run < 48) {
      ones += run;
      r.pos += run;
      break;
    }
    ones += 48;
    r.pos += 48;
  }
  if (r.pos < r.total) ++r.pos;
  uint64_t width = FieldWidth(base, step, ones);
  if (r.Left() < width) return false;
  value = r.Peek() & LowMask(width);
  r.pos += width;
  return true;
}

inline __attribute__((always_inline)) bool ReadVarInt(BitReader& r, unsigned base, unsigned step, uint64_t& value) {
  if (r.Left() < 2) return false;
  uint64_t bits = r.Peek();
  unsigned run = CountTrailingOnes(bits);
  if (run >= 48) return ReadLongVarInt(r, base, step, value);
  uint64_t width = FieldWidth(base, step, run);
  uint64_t used = run + 1 + width;
  // Also fails when the ending 0 bit was the one read past the end: the value bits are then missing.
  if (r.Left() < used) return false;
  if (used <= 57) {
    value = (bits >> (run + 1)) & LowMask(width);
  } else {
    r.pos += run + 1;
    value = r.Peek() & LowMask(width);
    r.pos -= run + 1;
  }
  r.pos += used;
  return true;
}

// 8 bytes stored as 8-bit fields from bit `shift` (0 to 7) of src[0]; reads 16 bytes. The high part is
// shifted in two steps so that a shift of 0 needs no shift by 64.
inline uint64_t LoadShifted(const uint8_t* src, unsigned shift) {
  return (LoadLE64(src) >> shift) | ((LoadLE64(src + 8) << 1) << (63 - shift));
}

// n bytes stored as 8-bit fields from the current bit position; the caller has checked that they exist.
inline __attribute__((always_inline)) void CopyBits(BitReader& r, uint8_t* dst, uint64_t n) {
  size_t byte = static_cast<size_t>(r.pos >> 3);
  unsigned shift = static_cast<unsigned>(r.pos & 7);
  const uint8_t* src = r.data + byte;
  size_t count = static_cast<size_t>(n);
  r.pos += 8 * n;
  if (count + 24 <= r.size - byte) {
    // The first 16 bytes whatever the count (most runs are short), then whole words.
    StoreLE64(dst, LoadShifted(src, shift));
    StoreLE64(dst + 8, LoadShifted(src + 8, shift));
    for (size_t i = 16; i < count; i += 8) StoreLE64(dst + i, LoadShifted(src + i, shift));
    return;
  }
  if (shift == 0) {
    std::memcpy(dst, src, count);
    return;
  }
  for (size_t i = 0; i < count; ++i) dst[i] = static_cast<uint8_t>((src[i] >> shift) | (src[i + 1] << (8 - shift)));
}

bool DecodeLiteralRun(BitReader& r, uint8_t* out, uint64_t& length, uint64_t limit) {
  uint64_t v;
  if (!ReadVarInt(r, 2, 2, v)) return false;
  uint64_t n = v + 1;
  if (n > limit - length || r.Left() / 8 < n) return false;
  CopyBits(r, out + length, n);
  length += n;
  return true;
}

bool DecodeByteRun(BitReader& r, uint8_t* out, uint64_t& length, uint64_t limit) {
  if (r.Left() < 8) return false;
  uint8_t b = static_cast<uint8_t>(r.Peek());
  r.pos += 8;
  uint64_t v;
  if (!ReadVarInt(r, 1, 1, v)) return false;
  uint64_t n = v + 3;
  if (n > limit - length) return false;
  std::memset(out + length, b, static_cast<size_t>(n));
  length += n;
  return true;
}

// Appends `count` bytes from `distance` back; the caller has checked the copy rule (count <= distance).
inline __attribute__((always_inline)) void WriteCopy(uint8_t* dst, uint64_t distance, uint64_t count) {
  const uint8_t* src = dst - distance;
  size_t n = static_cast<size_t>(count);
  if (distance < 16) {
    std::memcpy(dst, src, n);
    return;
  }
  // Each 16-byte word is read from bytes already final: the source ends at least 16 bytes before the word
  // being written. The first 64 bytes are written whatever the count (most copies are shorter), so that
  // the common copy costs no branch on its length; what lies past the count is overwritten later.
  std::memcpy(dst, src, 16);
  std::memcpy(dst + 16, src + 16, 16);
  std::memcpy(dst + 32, src + 32, 16);
  std::memcpy(dst + 48, src + 48, 16);
  for (size_t i = 64; i < n; i += 16) std::memcpy(dst + i, src + i, 16);
}

bool DecodeCopy(BitReader& r, uint8_t* out, uint64_t& length, uint64_t limit) {
  uint64_t v;
  if (!ReadVarInt(r, 2, 1, v)) return false;
  uint64_t count = v + 4;
  if (!ReadVarInt(r, 12, 2, v)) return false;
  uint64_t distance = v + 4;
  if (distance > length || count > distance || count > limit - length) return false;
  WriteCopy(out + length, distance, count);
  length += count;
  return true;
}

enum FastResult { kFastDone, kFastFail, kFastDeclined };

// The common tokens, decoded from one 64-bit load while at least 16 bytes of the block lie ahead, so that
// every header bit read here is a real bit of the block. Tokens with long prefixes are declined and go
// the general way, which gives the same result more slowly.
inline __attribute__((always_inline)) FastResult DecodeFastToken(BitReader& r, uint8_t* out, uint64_t& length,
                                                                 uint64_t limit) {
  uint64_t bits = LoadLE64(r.data + (r.pos >> 3)) >> (r.pos & 7);  // 57 real bits
  if (!(bits & 1)) {
    unsigned ones = CountTrailingOnes(bits >> 1);
    if (ones > 7) return kFastDeclined;
    unsigned width = 2 + 2 * ones;
    uint64_t n = ((bits >> (2 + ones)) & LowMask(width)) + 1;
    uint64_t used = 2 + ones + width;
    if (n > limit - length || (r.total - r.pos - used) / 8 < n) return kFastFail;
    r.pos += used;
    CopyBits(r, out + length, n);
    length += n;
    return kFastDone;
  }
  uint64_t rest = bits >> 2;
  if (bits & 2) {
    unsigned ones = CountTrailingOnes(rest >> 8);
    if (ones > 20) return kFastDeclined;
    unsigned width = 1 + ones;
    uint64_t n = ((rest >> (9 + ones)) & LowMask(width)) + 3;
    if (n > limit - length) return kFastFail;
    r.pos += 2 + 9 + ones + width;
    std::memset(out + length, static_cast<uint8_t>(rest), static_cast<size_t>(n));
    length += n;
    return kFastDone;
  }
  unsigned ones = CountTrailingOnes(rest);
  if (ones > 6) return kFastDeclined;
  unsigned width = 2 + ones;
  uint64_t count = ((rest >> (ones + 1)) & LowMask(width)) + 4;
  unsigned used = ones + 1 + width;
  rest >>= used;
  unsigned far = CountTrailingOnes(rest);
  if (far > 8) return kFastDeclined;
  width = 12 + 2 * far;
  uint64_t distance = ((rest >> (far + 1)) & LowMask(width)) + 4;
  if (distance > length || count > distance || count > limit - length) return kFastFail;
  r.pos += 2 + used + far + 1 + width;
  WriteCopy(out + length, distance, count);
  length += count;
  return kFastDone;
}

bool DecodeTokens(BitReader& r, uint8_t* out, uint64_t limit) {
  uint64_t length = 0;
  size_t fast_limit = r.size >= 16 ? r.size - 16 : 0;
  while (length < limit) {
    if ((r.pos >> 3) < fast_limit) {
      FastResult fast = DecodeFastToken(r, out, length, limit);
      if (fast == kFastDone) continue;
      if (fast == kFastFail) return false;
    }
    // With no bit left the selector reads 0 and the literal count cannot be read.
    if (r.Left() < 1) return false;
    uint64_t selector = r.Peek();
    bool ok;
    if (!(selector & 1)) {
      r.pos += 1;
      ok = DecodeLiteralRun(r, out, length, limit);
    } else {
      // A missing second bit reads 0, a copy, whose length cannot be read.
      if (r.Left() < 2) return false;
      r.pos += 2;
      ok = (selector & 2) ? DecodeByteRun(r, out, length, limit) : DecodeCopy(r, out, length, limit);
    }
    if (!ok) return false;
  }
  return true;
}

// A failed decode leaves no partial result.
bool Fail(MemoryStream* out) {
  out->Clear();
  return false;
}

}  // namespace

bool DecodeBlock(const uint8_t* block, size_t count, MemoryStream* out) {
  out->SetSize(0);
  if (!block || count < kBlockHeaderSize || LoadLE32(block) != kBlockMagic) return Fail(out);
  int32_t decoded = static_cast<int32_t>(LoadLE32(block + 4));
  if (decoded < 0) return Fail(out);
  // The one reservation of L; a stream that already has the room is reused as it is.
  if (!out->Reserve(static_cast<size_t>(decoded) + kOutputSlack)) return Fail(out);
  BitReader r{block, count, count >= 8 ? count - 7 : 0, 64, static_cast<uint64_t>(count) * 8};
  if (!DecodeTokens(r, out->MutableData(), static_cast<uint64_t>(decoded))) return Fail(out);
  out->SetSize(static_cast<size_t>(decoded));
  out->Seek(0);
  return true;
}
