// The streaming block decoder against DecodeBlock and against a plain one-bit-at-a-time reading of the
// format. The first four input bytes choose the window, the largest peek, and the peek and skip sizes and
// read sizes (through a small generator); the rest is the block. Checks: the plain reading and
// DecodeBlock agree; the stream with a large window finishes exactly when DecodeBlock accepts the block;
// with the chosen window it stops with a far copy exactly where the plain reading meets the first valid
// copy from farther back, fails exactly where that reading fails, and every byte it shows is the byte of
// that reading at its position.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_limits.h"
#include "startup/block_codec.h"
#include "startup/block_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct PlainResult {
  bool ok = false;   // output reached L
  bool far = false;  // stopped at a valid copy from farther back than the window
  Bytes out;         // the bytes produced before the stop
};

struct PlainBits {
  const uint8_t* data;
  uint64_t pos, total;

  // A single bit past the end reads as 0 and consumes nothing.
  bool Bit() {
    if (pos >= total) return false;
    bool b = (data[pos >> 3] >> (pos & 7)) & 1;
    ++pos;
    return b;
  }
  bool Field(unsigned width, uint64_t& value) {
    if (total - pos < width) return false;
    value = 0;
    for (unsigned i = 0; i < width; ++i) value |= uint64_t(Bit()) << i;
    return true;
  }
  bool VarInt(unsigned base, unsigned step, uint64_t& value) {
    if (total - pos < 2) return false;
    uint64_t width = base;
    while (Bit()) width += step;
    return Field(width > 32 ? 32 : static_cast<unsigned>(width), value);
  }
};

PlainResult DecodePlain(const uint8_t* block, size_t size, uint64_t window) {
  PlainResult r;
  int64_t length = BlockLength(block, size);
  if (length < 0 || LoadLE32(block) != kBlockMagic) return r;
  PlainBits bits{block, 64, uint64_t(size) * 8};
  Bytes& out = r.out;
  auto room = [&] { return uint64_t(length) - out.size(); };
  while (out.size() < uint64_t(length)) {
    uint64_t v, b;
    if (!bits.Bit()) {
      if (!bits.VarInt(2, 2, v) || v + 1 > room()) return r;
      for (uint64_t i = 0; i <= v; ++i) {
        if (!bits.Field(8, b)) return r;
        out.push_back(static_cast<uint8_t>(b));
      }
    } else if (bits.Bit()) {
      if (!bits.Field(8, b) || !bits.VarInt(1, 1, v) || v + 3 > room()) return r;
      out.insert(out.end(), v + 3, static_cast<uint8_t>(b));
    } else {
      uint64_t count, distance;
      if (!bits.VarInt(2, 1, count) || !bits.VarInt(12, 2, distance)) return r;
      count += 4;
      distance += 4;
      if (distance > out.size() || count > distance || count > room()) return r;
      if (distance > window) {
        r.far = true;
        return r;
      }
      size_t from = out.size() - distance;
      for (uint64_t i = 0; i < count; ++i) out.push_back(out[from + i]);
    }
  }
  r.ok = true;
  return r;
}

struct Generator {
  uint32_t state;
  uint32_t Next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
};

struct Source {
  const uint8_t* data;
  size_t size, at, piece;
  static size_t Read(void* context, uint8_t* dest, size_t count) {
    auto* s = static_cast<Source*>(context);
    size_t n = count < s->piece ? count : s->piece;
    if (n > s->size - s->at) n = s->size - s->at;
    std::memcpy(dest, s->data + s->at, n);
    s->at += n;
    return n;
  }
};

// Peeks and skips through the block as the generator says and checks every shown byte against `plain`;
// returns FinishBlockStream's result and the status.
bool StreamThrough(const uint8_t* block, size_t size, size_t window, size_t max_peek, Generator& g,
                   const PlainResult& plain, BlockStreamStatus& status) {
  Source source{block, size, 0, g.Next() % 4 == 0 ? 1 + g.Next() % 16 : ~size_t(0)};
  BlockStream s;
  if (!OpenBlockStream(s, ByteSource{&source, &Source::Read}, window, max_peek)) {
    status = BlockStreamState(s);
    return false;
  }
  for (;;) {
    uint32_t r = g.Next();
    size_t peek = r % 4 == 0 ? max_peek : g.Next() % (max_peek + 1);
    uint64_t at = BlockStreamPosition(s);
    size_t got = 0;
    const uint8_t* p = PeekBlockStream(s, peek, &got);
    if (got > peek) std::abort();
    if (got < peek && BlockStreamState(s) == kBlockStreamOk && at + got != uint64_t(BlockStreamLength(s)))
      std::abort();
    for (size_t i = 0; i < got; ++i)
      if (at + i >= plain.out.size() || p[i] != plain.out[at + i]) std::abort();
    size_t skip = (r >> 2) % 8 == 0 ? g.Next() % 20000 : got - (got ? g.Next() % (got + 1) / 4 : 0);
    if (!SkipBlockStream(s, skip)) break;
    if (BlockStreamPosition(s) != at + skip) std::abort();
    if (BlockStreamState(s) != kBlockStreamOk) break;
    if (got == 0 && skip == 0 && g.Next() % 4 == 0) break;
  }
  bool finished = FinishBlockStream(s);
  status = BlockStreamState(s);
  return finished;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t* block = data + 4;
  size_t block_size = size - 4;
  int64_t length = BlockLength(block, block_size);
  if (length > kMaxFuzzedLength) return 0;
  size_t window = data[0] & 0x80 ? size_t(1) << 20 : size_t(data[0]) * 97;
  size_t max_peek = data[1] == 255 ? size_t(1) << 16 : 1 + size_t(data[1]) * 31;
  Generator g{uint32_t(data[2]) | uint32_t(data[3]) << 8};

  MemoryStream whole;
  bool ok = DecodeBlock(block, block_size, &whole);
  PlainResult full = DecodePlain(block, block_size, ~uint64_t(0));
  if (full.ok != ok) std::abort();
  if (ok && whole.Size() != full.out.size()) std::abort();
  if (ok && whole.Size() && std::memcmp(whole.Data(), full.out.data(), whole.Size()) != 0) std::abort();

  BlockStreamStatus status;
  bool finished = StreamThrough(block, block_size, size_t(1) << 20, max_peek, g, full, status);
  if (finished != ok || (status == kBlockStreamOk) != ok) std::abort();

  PlainResult windowed = DecodePlain(block, block_size, window);
  finished = StreamThrough(block, block_size, window, max_peek, g, windowed, status);
  if (finished != windowed.ok) std::abort();
  BlockStreamStatus expected = windowed.ok ? kBlockStreamOk : windowed.far ? kBlockStreamFarCopy : kBlockStreamInvalid;
  if (status != expected) std::abort();
  return 0;
}
