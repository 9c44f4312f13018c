#include "startup/checksum32.h"

#include "startup/little_endian.h"

uint32_t Checksum32(const uint8_t* bytes, size_t count) {
  uint32_t sum = 0x79E2BC9Du;
  if (!bytes || count == 0) return sum;
  size_t words = count / 4;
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
  sum += a + b + c + d;
  // The last 1 to 3 bytes count as signed 8-bit values: 0x80..0xFF add -128..-1.
  for (size_t t = words * 4; t < count; ++t) sum += static_cast<uint32_t>(static_cast<int32_t>(bytes[t] ^ 0x80) - 0x80);
  return sum + static_cast<uint32_t>(count);
}
