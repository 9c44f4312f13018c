// Inputs for the codec tests: random bytes (nothing to find), word-salad text (much to find), and parts
// joined into one input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The same seed gives the same bytes on every host: each 64-bit state is mixed as in SplitMix64
// and stored low byte first by shifts. The inner bound cuts the last group, so n = 10 takes eight
// bytes and then two.
inline Bytes Random(size_t n, uint64_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; i += 8) {
    uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    for (size_t k = 0; k < 8 && i + k < n; ++k) b[i + k] = static_cast<uint8_t>(z >> (8 * k));
  }
  return b;
}

inline Bytes Text(size_t n, uint32_t seed = 7) {
  static const char* words[] = {"installer ", "archive ", "the ", "of ", "Windows ", "file ", "folder ",
                                "registry\r\n", "shortcut ", "and ", "uninstall ", "product, "};
  Bytes b;
  while (b.size() < n) {
    // The word comes from the upper bits because the low bits of such a generator repeat quickly.
    // Seed 7 becomes 3429651764, whose upper half 52332 is 0 modulo 12: "installer ".
    seed = seed * 1103515245u + 12345u;
    for (const char* w = words[(seed >> 16) % 12]; *w && b.size() < n; ++w) b.push_back(static_cast<uint8_t>(*w));
  }
  return b;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}
