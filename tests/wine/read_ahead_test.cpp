// A payload read on a thread of its own ahead of the reader, stored or decoded: the reader gets the bytes in
// order whatever the sizes it asks for, the end after the last byte (also when it asks again), and a block
// that fails part way ends the bytes early instead of leaving the reader waiting.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "block_encoder.h"
#include "memory_source.h"
#include "startup/block_stream.h"
#include "startup/read_ahead_win.h"

namespace {

// Text-like bytes with repeats near and far, so that the block has literals, runs and copies.
std::vector<uint8_t> SampleBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = i > 5000 && (x >> 28) < 9 ? bytes[i - 1 - (x >> 8) % 4000] : static_cast<uint8_t>('a' + (x >> 24) % 26);
  }
  return bytes;
}

// Everything the reader gets, asking for `ask` bytes at a time.
std::vector<uint8_t> ReadAll(ByteSource source, size_t ask) {
  std::vector<uint8_t> out, piece(ask);
  while (const size_t got = source.read(source.context, piece.data(), ask)) out.insert(out.end(), piece.begin(), piece.begin() + got);
  EXPECT_EQ(source.read(source.context, piece.data(), ask), 0u) << "the end stays the end";
  return out;
}

TEST(ReadAhead, HandsOutStoredBytesInOrder) {
  const std::vector<uint8_t> original = SampleBytes(5 * 16384 + 99);
  for (size_t ask : {size_t(1), size_t(1000), size_t(16384), size_t(200000)}) {
    MemorySource source{&original};
    ReadAhead ahead;
    ASSERT_TRUE(StartReadAhead(ahead, ByteSource{&source, ReadMemory}, 16384));
    EXPECT_EQ(ReadAll(ReadAheadSource(ahead), ask), original) << ask;
  }
}

TEST(ReadAhead, HandsOutTheDecodedBytesInOrder) {
  const std::vector<uint8_t> original = SampleBytes(3 * 65536 + 777);
  std::vector<uint8_t> block;
  ASSERT_TRUE(EncodeBlock(original.data(), original.size(), &block));
  for (size_t ask : {size_t(1000), size_t(65536), size_t(3 * 65536 + 5000)}) {
    MemorySource source{&block};
    BlockStream decoder;
    ASSERT_TRUE(OpenBlockStream(decoder, ByteSource{&source, ReadMemory}, size_t(1) << 20, 16384));
    ReadAhead ahead;
    ASSERT_TRUE(StartReadAhead(ahead, ByteSource{&decoder, ReadBlockStream}, 16384));
    EXPECT_EQ(ReadAll(ReadAheadSource(ahead), ask), original) << ask;
  }
}

TEST(ReadAhead, ABlockThatFailsPartWayEndsTheBytesEarly) {
  const std::vector<uint8_t> original = SampleBytes(200000);
  std::vector<uint8_t> block;
  ASSERT_TRUE(EncodeBlock(original.data(), original.size(), &block));
  block.resize(block.size() / 2);  // the stored bytes end in the middle
  MemorySource source{&block};
  BlockStream decoder;
  ASSERT_TRUE(OpenBlockStream(decoder, ByteSource{&source, ReadMemory}, size_t(1) << 20, 16384));
  ReadAhead ahead;
  ASSERT_TRUE(StartReadAhead(ahead, ByteSource{&decoder, ReadBlockStream}, 16384));
  EXPECT_LT(ReadAll(ReadAheadSource(ahead), 5000).size(), original.size());
}

}  // namespace
