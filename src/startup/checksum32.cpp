#include "startup/checksum32.h"

#include "startup/little_endian.h"

namespace {

constexpr uint32_t kChecksumStart = 0x79E2BC9Du;

// The sum of the complete 4-byte groups of `bytes`.
uint32_t SumOfWords(const uint8_t* bytes, size_t words) {
  // Four independent sums let the processor (or the vectoriser) add several words per cycle.
  uint32_t a = 0, b = 0, c = 0, d = 0;
  size_t i = 0;
  for (; i + 4 <= words; i += 4) {
    const uint8_t* p = bytes + i * 4;
    a += LoadLE32(p);
    b += LoadLE32(p + 4);
    c += LoadLE32(p + 8);
    d += LoadLE32(p + 12);
  }
  for (; i < words; ++i) a += LoadLE32(bytes + i * 4);
  return a + b + c + d;
}

// The last 1 to 3 bytes count as signed 8-bit values: 0x80..0xFF add -128..-1.
uint32_t SumOfTail(const uint8_t* bytes, size_t count) {
  uint32_t sum = 0;
  for (size_t t = 0; t < count; ++t) sum += static_cast<uint32_t>(static_cast<int32_t>(bytes[t] ^ 0x80) - 0x80);
  return sum;
}

}  // namespace

uint32_t Checksum32(const uint8_t* bytes, size_t count) {
  if (!bytes || count == 0) return kChecksumStart;
  const size_t words = count / 4;
  return kChecksumStart + SumOfWords(bytes, words) + SumOfTail(bytes + words * 4, count % 4) +
         static_cast<uint32_t>(count);
}

void UpdateChecksum32(Checksum32Stream& s, const uint8_t* bytes, size_t count) {
  if (!bytes || count == 0) return;
  s.count += count;
  while (s.pending_count > 0 && s.pending_count < 4 && count > 0) {
    s.pending[s.pending_count++] = *bytes++;
    --count;
  }
  if (s.pending_count == 4) {
    s.sum += LoadLE32(s.pending);
    s.pending_count = 0;
  }
  const size_t words = count / 4;
  s.sum += SumOfWords(bytes, words);
  for (size_t t = words * 4; t < count; ++t) s.pending[s.pending_count++] = bytes[t];
}

uint32_t FinishChecksum32(const Checksum32Stream& s) {
  if (s.count == 0) return kChecksumStart;
  return s.sum + SumOfTail(s.pending, s.pending_count) + static_cast<uint32_t>(s.count);
}
