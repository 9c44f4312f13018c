// startup/memory_stream.h
// MemoryStream: a growable byte buffer with an append end and a read position. The block decoder writes
// into it; the install script reader reads from it front to back.
//
// Reserve is a tentative reservation: the size it is given comes from archive fields, so a failing
// allocation is reported to the caller (who turns it into an archive error) instead of ending the process.
// Append grows the buffer as needed; running out of memory there is fatal.
//
// Read copies the requested bytes; when fewer remain it copies what remains, fills the rest of the
// destination with zero bytes, moves the position to the end and reports failure.
#pragma once

#include <cstddef>
#include <cstdint>

class MemoryStream {
 public:
  MemoryStream() = default;
  ~MemoryStream();
  MemoryStream(MemoryStream&& other) noexcept;
  MemoryStream& operator=(MemoryStream&& other) noexcept;
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // Makes room for at least `capacity` bytes in all; false (contents unchanged) when memory is short.
  bool Reserve(size_t capacity);
  void Append(const void* bytes, size_t count);
  // Sets the length to `size`, which must not exceed the capacity: for writers that filled the reserved
  // space through MutableData. A read position beyond the new end moves to it.
  void SetSize(size_t size);
  // Frees the buffer; the stream is empty with position 0.
  void Clear();

  bool Read(void* dest, size_t count);
  // Moves the read position; false (position unchanged) when it lies beyond the end.
  bool Seek(size_t position);

  const uint8_t* Data() const { return data_; }
  uint8_t* MutableData() { return data_; }
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  size_t Position() const { return position_; }
  size_t Remaining() const { return size_ - position_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t position_ = 0;
};
