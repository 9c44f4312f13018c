// tools/tolp/block_segment.h
// The pieces EncodeBlock and BlockStreamEncoder share. The input is cut into segments of
// 2^segment_log bytes at fixed offsets; each is encoded on its own into a bit stream, with up to
// history_index bytes of the input before it searchable for copies, and the bit streams are joined in
// order. A segment's bits depend only on the input and the options, never on who encoded it or when.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "block_encoder.h"

// The farthest a copy may reach back: the installer decodes with a 16 MiB window.
constexpr size_t kMaxCopyDistance = (size_t(1) << 24) - 1;

// One segment's tokens: `bits` bits, least significant first, in `bytes` (the last byte partly used).
struct SegmentBits {
  std::vector<uint8_t> bytes;
  uint64_t bits = 0;
};

size_t SegmentSize(const BlockEncoderOptions& options);
// Input bytes before a segment that its copies may use; never more than kMaxCopyDistance.
size_t SegmentHistory(const BlockEncoderOptions& options);
// The bytes one SegmentEncoder holds, for choosing how many run at once.
size_t SegmentEncoderMemory(const BlockEncoderOptions& options);

// Encodes segments one after the other, reusing its work areas. One per thread.
class SegmentEncoder {
 public:
  explicit SegmentEncoder(const BlockEncoderOptions& options);
  ~SegmentEncoder();
  SegmentEncoder(const SegmentEncoder&) = delete;
  SegmentEncoder& operator=(const SegmentEncoder&) = delete;

  // Encodes data[0, count) as tokens; the `history` bytes before data (at most SegmentHistory) are the
  // input that precedes the segment and may be copied from.
  void Encode(const uint8_t* data, size_t history, size_t count, SegmentBits* out);

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

// Appends bit streams to a byte stream at bit level.
class BitJoiner {
 public:
  void Append(const SegmentBits& segment, std::vector<uint8_t>* out);
  // Writes the last partly filled byte, if any.
  void Finish(std::vector<uint8_t>* out);

 private:
  uint8_t partial_ = 0;
  unsigned partial_bits_ = 0;
};
