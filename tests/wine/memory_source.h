// tests/wine/memory_source.h
// Bytes in memory handed out as a ByteSource, for the tests of the readers of a payload in pieces.
#pragma once

#include <cstring>
#include <vector>

#include "startup/block_stream.h"

struct MemorySource {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

inline size_t ReadMemory(void* context, uint8_t* dest, size_t count) {
  MemorySource& m = *static_cast<MemorySource*>(context);
  const size_t n = count < m.bytes->size() - m.at ? count : m.bytes->size() - m.at;
  std::memcpy(dest, m.bytes->data() + m.at, n);
  m.at += n;
  return n;
}
