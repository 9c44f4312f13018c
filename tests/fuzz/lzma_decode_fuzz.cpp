// The start-up LZMA decoder on any bytes: the first byte is the properties byte, the next two (little-endian)
// the output size (at most 64 KiB, within kMaxFuzzedLength), the rest the stream. Output and probability
// slots are exactly sized heap blocks, so ASan sees any access outside them. Checks: a stream that decodes
// decodes again to the same bytes with junk in the probability slots and bytes appended (nothing past the
// last needed byte is read), and any shorter output is its prefix.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_limits.h"
#include "startup/lzma_decode.h"

namespace {

bool Decode(const uint8_t* in, size_t in_size, size_t out_size, unsigned properties, uint16_t junk,
            std::vector<uint8_t>* out) {
  out->assign(out_size, 0);
  std::vector<uint16_t> probs(LzmaProbCount(properties), junk);
  return DecodeLzma(in, in_size, out->data(), out_size, properties, probs.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  unsigned properties = data[0];
  size_t out_size = data[1] | size_t(data[2]) << 8;
  static_assert((1 << 16) <= kMaxFuzzedLength, "the output size field stays within the fuzzers' limit");
  const uint8_t* stream = data + 3;
  size_t stream_size = size - 3;

  std::vector<uint8_t> out;
  if (!Decode(stream, stream_size, out_size, properties, 0, &out)) return 0;
  if (properties >= 225) std::abort();

  std::vector<uint8_t> padded(stream, stream + stream_size);
  padded.resize(stream_size + 64, 0xA5);
  std::vector<uint8_t> again;
  bool ok = Decode(padded.data(), padded.size(), out_size, properties, 0xFFFF, &again);
  if (!ok || again != out) std::abort();

  size_t shorter = out_size / 2;
  std::vector<uint8_t> prefix;
  if (!Decode(stream, stream_size, shorter, properties, 0x7777, &prefix)) std::abort();
  if (shorter && std::memcmp(prefix.data(), out.data(), shorter) != 0) std::abort();
  return 0;
}
