/*
 * XORs a buffer in place: of six bytes, the first four take the whole key and the last two take
 * key bits 0-7 and 8-15.
 */
#include "startup/xor_scramble.h"

#include "startup/little_endian.h"

void XorScramble(uint8_t* bytes, size_t count, uint32_t key) {
  if (!bytes) return;
  size_t words = count / 4;
  for (size_t i = 0; i < words; ++i) {
    uint8_t* p = bytes + i * 4;
    StoreLE32(p, LoadLE32(p) ^ key);
  }
  uint8_t* tail = bytes + words * 4;
  for (size_t i = 0; i < count % 4; ++i) tail[i] ^= static_cast<uint8_t>(key >> (8 * i));
}
