// tests/fuzz/fuzz_limits.h
// A block names its decoded length L, and the decoder reserves it at once: that is the format's rule, and a
// 32-bit Windows process simply gets no memory for a damaged L above a few hundred MB. The fuzzers skip
// blocks above kMaxFuzzedLength (64 KiB): every token rule shows at that size, each run stays quick, and
// the allocator's size limit does not stop the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "startup/little_endian.h"

constexpr int64_t kMaxFuzzedLength = int64_t(1) << 16;

// L of a block (after any mask was removed), or -1 when the block has no header.
inline int64_t BlockLength(const uint8_t* block, size_t size) {
  if (size < 8) return -1;
  return static_cast<int32_t>(LoadLE32(block + 4));
}
