// startup/stored_stream.h
// StoredStream: bytes pulled from a ByteSource through one buffer, so that the next bytes can be looked at
// contiguously (up to the buffer's capacity) before they are consumed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "startup/block_stream.h"  // ByteSource

struct StoredStream {
  ByteSource source;
  uint8_t* buffer = nullptr;
  size_t capacity = 0;
  size_t start = 0;  // the first byte not consumed
  size_t end = 0;    // the end of the bytes read into the buffer
  bool ended = false;
  StoredStream() = default;
  StoredStream(const StoredStream&) = delete;
  StoredStream& operator=(const StoredStream&) = delete;
  ~StoredStream();
};

// Starts reading `source` with a buffer of `capacity` bytes; false when memory is short.
bool OpenStoredStream(StoredStream& s, ByteSource source, size_t capacity);
// The next `count` (<= capacity) bytes, not consumed; *got is less than count only at the end of the data.
// The pointer stays valid until the next call.
const uint8_t* PeekStoredStream(StoredStream& s, size_t count, size_t* got);
// Consumes `count` bytes, of any number; false when the data ends first.
bool SkipStoredStream(StoredStream& s, size_t count);
