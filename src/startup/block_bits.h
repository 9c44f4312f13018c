// startup/block_bits.h
// The bit arithmetic both block decoders share (block_codec.cpp, whole; block_stream.cpp, in pieces).
#pragma once

#include <cstdint>

// The number of 1 bits at the bottom of `bits`: a VarInt's prefix as it lies in the stream.
// Counted in 32-bit halves: on the 32-bit target a 64-bit count is a library call in the decoder's loop.
inline unsigned CountTrailingOnes(uint64_t bits) {
  const uint32_t low = ~static_cast<uint32_t>(bits);
  if (low) return static_cast<unsigned>(__builtin_ctz(low));
  const uint32_t high = ~static_cast<uint32_t>(bits >> 32);
  return high ? 32u + static_cast<unsigned>(__builtin_ctz(high)) : 64u;
}

inline uint64_t LowMask(uint64_t width) { return width >= 64 ? ~0ull : (1ull << width) - 1; }

// A VarInt's value width for a prefix of `ones` 1 bits: base + ones * step, at most 32.
inline uint64_t FieldWidth(unsigned base, unsigned step, uint64_t ones) {
  const uint64_t width = base + ones * step;
  return width > 32 ? 32 : width;
}
