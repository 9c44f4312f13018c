/*
 * Serves look-ahead and consumption from one heap buffer whose unread bytes lie between start and
 * end. Peeking refills it only when too few bytes are there, and skipping moves start forward.
 * OpenStoredStream must succeed before either is used.
 */
#include "startup/stored_stream.h"

#include <cstdlib>
#include <cstring>

StoredStream::~StoredStream() { std::free(buffer); }

bool OpenStoredStream(StoredStream& s, ByteSource source, size_t capacity) {
  std::free(s.buffer);
  s.start = s.end = 0;
  s.ended = false;
  s.buffer = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
  if (!s.buffer) return false;
  s.source = source;
  s.capacity = capacity;
  return true;
}

namespace {

// Moves the bytes not consumed to the front and reads until `count` are there or the data ends.
void Fill(StoredStream& s, size_t count) {
  // Compacts only when the request would run past the buffer: with capacity 8, start 6, end 8 and
  // count 4, two unread bytes move to the front and six places become free.
  if (s.start + count > s.capacity) {
    std::memmove(s.buffer, s.buffer + s.start, s.end - s.start);
    s.end -= s.start;
    s.start = 0;
  }
  while (!s.ended && s.end - s.start < count) {
    const size_t got = s.source.read(s.source.context, s.buffer + s.end, s.capacity - s.end);
    if (got == 0) s.ended = true;
    s.end += got;
  }
}

}  // namespace

const uint8_t* PeekStoredStream(StoredStream& s, size_t count, size_t* got) {
  if (count > s.capacity) count = s.capacity;
  if (s.end - s.start < count) Fill(s, count);
  const size_t have = s.end - s.start;
  *got = have < count ? have : count;
  return s.buffer + s.start;
}

bool SkipStoredStream(StoredStream& s, size_t count) {
  while (count > 0) {
    if (s.start == s.end) {
      // Resetting an empty buffer lets Fill use its full capacity, so a skip may be longer than
      // the buffer.
      s.start = s.end = 0;
      Fill(s, s.capacity);
      if (s.start == s.end) return false;
    }
    const size_t have = s.end - s.start;
    const size_t take = have < count ? have : count;
    s.start += take;
    count -= take;
  }
  return true;
}
