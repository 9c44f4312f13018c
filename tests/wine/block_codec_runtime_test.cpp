// The block codec as the 32-bit runtime build compiles it (size_t of 32 bits, 64-bit bit positions made
// of register pairs, -Os): round trips through the builder's encoder, and the checksum and mask vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "block_encoder.h"
#include "startup/block_codec.h"
#include "startup/checksum32.h"
#include "startup/xor_scramble.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Mixed(size_t n, uint32_t seed) {
  static const char text[] = "Setup copies the files of the product into the folder you choose. ";
  Bytes b;
  while (b.size() < n) {
    seed = seed * 1103515245u + 12345u;
    unsigned kind = (seed >> 16) % 4;
    if (kind == 0) b.insert(b.end(), 1 + (seed >> 8) % 40, static_cast<uint8_t>(seed >> 24));
    if (kind == 1) b.push_back(static_cast<uint8_t>(seed >> 13));
    if (kind >= 2) b.insert(b.end(), text, text + 1 + (seed >> 9) % (sizeof text - 1));
  }
  b.resize(n);
  return b;
}

TEST(BlockCodecRuntime, RoundTrips) {
  const size_t sizes[] = {0, 1, 4, 63, 64, 65, 4096, 65535, 65536, 65537, 300000};
  MemoryStream out;  // reused from one block to the next, as the archive reader may
  for (size_t n : sizes) {
    Bytes data = Mixed(n, static_cast<uint32_t>(n));
    Bytes block;
    ASSERT_TRUE(EncodeBlock(data.data(), data.size(), &block)) << n;
    ASSERT_TRUE(DecodeBlock(block.data(), block.size(), &out)) << n;
    ASSERT_EQ(out.Size(), n);
    EXPECT_TRUE(n == 0 || std::equal(data.begin(), data.end(), out.Data())) << n;
    block.pop_back();
    if (n > 1) {
      EXPECT_FALSE(DecodeBlock(block.data(), block.size(), &out)) << n << " truncated";
      EXPECT_EQ(out.Size(), 0u);
    }
  }
}

TEST(BlockCodecRuntime, ChecksumAndMask) {
  const uint8_t ff = 0xFF, one = 0x01;
  EXPECT_EQ(Checksum32(nullptr, 0), 0x79E2BC9Du);
  EXPECT_EQ(Checksum32(&ff, 1), 0x79E2BC9Du);
  EXPECT_EQ(Checksum32(&one, 1), 0x79E2BC9Fu);
  Bytes data = Mixed(1001, 5), copy = data;
  XorScramble(data.data(), data.size(), 0xA5C3E1F0u);
  EXPECT_NE(data, copy);
  XorScramble(data.data(), data.size(), 0xA5C3E1F0u);
  EXPECT_EQ(data, copy);
}

}  // namespace
