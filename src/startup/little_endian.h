// startup/little_endian.h
// Every number in the archive is little-endian. These loads and stores go through memcpy so that unaligned
// addresses are safe; on the little-endian machines the program runs on they compile to single moves.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t LoadLE32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint64_t LoadLE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void StoreLE32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline void StoreLE64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

inline uint16_t LoadLE16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline void StoreLE16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
