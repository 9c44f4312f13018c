/*
 * Computes the 32-bit FNV-1a hash, XOR before multiply, of a byte run.
 */
#include <cstdint>

#include "core/list.h"

uint32_t HashBytes(const char* bytes, int n) {
  uint32_t hash = 2166136261u;
  for (int i = 0; i < n; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 16777619u;
  }
  return hash;
}
