/*
 * Manages one heap block through a length, a capacity and a read position, keeping position <=
 * size <= capacity between calls. Writers either append, or reserve room, fill it directly and
 * then set the size. Readers copy out from the position. A move hands the block over and leaves
 * the source empty but usable.
 */
#include "startup/memory_stream.h"

#include <cstring>

#include "core/fatal.h"
#include "core/memory.h"

MemoryStream::~MemoryStream() { MemoryFree(data_); }

MemoryStream::MemoryStream(MemoryStream&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_), position_(other.position_) {
  other.data_ = nullptr;
  other.size_ = other.capacity_ = other.position_ = 0;
}

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
  // Without this test a self-move would free the block and leave the stream empty.
  if (this == &other) return *this;
  MemoryFree(data_);
  data_ = other.data_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  position_ = other.position_;
  other.data_ = nullptr;
  other.size_ = other.capacity_ = other.position_ = 0;
  return *this;
}

bool MemoryStream::Reserve(size_t capacity) {
  if (capacity <= capacity_) return true;
  // The result goes to a local first, so a refusal leaves data_ and its contents in place.
  void* grown = TryReallocate(data_, capacity);
  if (!grown) return false;
  data_ = static_cast<uint8_t*>(grown);
  capacity_ = capacity;
  return true;
}

void MemoryStream::Append(const void* bytes, size_t count) {
  if (count == 0) return;
  // Comparing with the free room, instead of adding first, keeps this test from wrapping.
  if (count > capacity_ - size_) {
    size_t needed = size_ + count;
    if (needed < size_) ReportOutOfMemory(SIZE_MAX);
    // Growing by half again keeps a long series of appends linear in time.
    size_t grown = capacity_ + capacity_ / 2;
    if (grown < needed) grown = needed;
    // The larger size is only a preference: with capacity 100, size 90 and 20 new bytes it tries
    // 150, then the 110 really needed.
    if (!Reserve(grown) && !Reserve(needed)) ReportOutOfMemory(needed);
  }
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
}

void MemoryStream::SetSize(size_t size) {
  if (size > capacity_) FatalError("MemoryStream::SetSize beyond its capacity");
  size_ = size;
  if (position_ > size_) position_ = size_;
}

void MemoryStream::Clear() {
  MemoryFree(data_);
  data_ = nullptr;
  size_ = capacity_ = position_ = 0;
}

bool MemoryStream::Read(void* dest, size_t count) {
  size_t available = size_ - position_;
  if (count <= available) {
    if (count) std::memcpy(dest, data_ + position_, count);
    position_ += count;
    return true;
  }
  if (available) std::memcpy(dest, data_ + position_, available);
  // With 3 bytes left and 8 wanted, 3 are copied and 5 zeroed, so dest is always fully written.
  std::memset(static_cast<uint8_t*>(dest) + available, 0, count - available);
  position_ = size_;
  return false;
}

bool MemoryStream::Seek(size_t position) {
  if (position > size_) return false;
  position_ = position;
  return true;
}
