// The block decoder on any bytes. Checks: a decoded block has exactly L bytes; the same block with stray
// bytes appended decodes to the same bytes (the decoder reads tokens far from the end by another path);
// a small result re-encoded decodes back to itself.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "block_encoder.h"
#include "fuzz_limits.h"
#include "startup/block_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (BlockLength(data, size) > kMaxFuzzedLength) return 0;
  MemoryStream out;
  bool ok = DecodeBlock(data, size, &out);
  if (!ok) {
    if (out.Size() != 0) std::abort();
    return 0;
  }
  if (static_cast<int64_t>(out.Size()) != BlockLength(data, size) || out.Position() != 0) std::abort();

  std::vector<uint8_t> padded(data, data + size);
  padded.resize(size + 48, 0x5A);
  MemoryStream again;
  if (!DecodeBlock(padded.data(), padded.size(), &again) || again.Size() != out.Size()) std::abort();
  if (out.Size() && std::memcmp(again.Data(), out.Data(), out.Size()) != 0) std::abort();

  if (out.Size() > 512) return 0;
  std::vector<uint8_t> block;
  if (!EncodeBlock(out.Data(), out.Size(), &block)) std::abort();
  MemoryStream round;
  if (!DecodeBlock(block.data(), block.size(), &round) || round.Size() != out.Size()) std::abort();
  if (out.Size() && std::memcmp(round.Data(), out.Data(), out.Size()) != 0) std::abort();
  return 0;
}
