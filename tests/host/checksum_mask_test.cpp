// Checksum32, XorScramble and MemoryStream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "startup/checksum32.h"
#include "startup/memory_stream.h"
#include "startup/xor_scramble.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The sum starts at s; groups of four bytes are added as little-endian words, leftover bytes as
// signed values, and the length comes last. A lone 0xFF therefore adds -1 and then 1, which lands
// back on s.
TEST(Checksum32, Vectors) {
  const uint32_t s = 0x79E2BC9Du;
  struct {
    Bytes in;
    uint32_t out;
  } cases[] = {
      {{}, s},
      {{0xFF}, s},
      {{0x01}, 0x79E2BC9Fu},
      {{0x80, 0x7F}, s - 128 + 127 + 2},
      {{0x01, 0x00, 0x00, 0x00}, s + 1 + 4},
      {{0xFF, 0xFF, 0xFF, 0xFF}, s + 0xFFFFFFFFu + 4},
      {{0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x80}, s + 1 + 2 - 128 + 9},
      {{0x44, 0x33, 0x22, 0x11, 0xFE, 0x01, 0x02}, s + 0x11223344u - 2 + 1 + 2 + 7},
  };
  for (auto& c : cases) EXPECT_EQ(Checksum32(c.in.data(), c.in.size()), c.out) << c.in.size();
  // A null pointer gives the bare start value: the stated length of 5 is not added.
  EXPECT_EQ(Checksum32(nullptr, 5), s);
}

TEST(Checksum32, EveryLengthAndAlignment) {
  Bytes data(300);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
  for (size_t offset = 0; offset < 4; ++offset) {
    // Starting at 1 and stepping by 7 gives lengths 1, 8, 15, 22 and so on, which run through the
    // four possible tail sizes 1, 0, 3 and 2.
    for (size_t n = 1; n + offset <= data.size(); n += 7) {
      const uint8_t* p = data.data() + offset;
      uint32_t expected = 0x79E2BC9Du;
      size_t i = 0;
      // The top byte is cast before the shift because a value of 0x80 or more moved up 24 places
      // does not fit a signed int.
      for (; i + 4 <= n; i += 4) expected += p[i] | p[i + 1] << 8 | p[i + 2] << 16 | uint32_t(p[i + 3]) << 24;
      for (; i < n; ++i) expected += static_cast<uint32_t>(p[i] >= 0x80 ? int(p[i]) - 256 : p[i]);
      expected += static_cast<uint32_t>(n);
      EXPECT_EQ(Checksum32(p, n), expected) << offset << " " << n;
    }
  }
}

// Pieces of every size from 0 to 9 bytes, cut at every offset, give the checksum of the whole.
TEST(Checksum32, InPiecesEqualsWhole) {
  Bytes data(250);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 91 + 200);
  for (size_t piece = 0; piece < 10; ++piece) {
    for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(5), size_t(131), data.size()}) {
      Checksum32Stream stream;
      size_t done = 0;
      // A take of 0 leaves done where it was, but cut still advances, so the next round takes
      // something and the loop ends. With n = 0 no update runs, and the untouched stream must
      // finish like empty input.
      for (size_t cut = 0; done < n; ++cut) {
        const size_t take = std::min(n - done, (piece + cut) % 10);
        UpdateChecksum32(stream, data.data() + done, take);
        done += take;
      }
      EXPECT_EQ(FinishChecksum32(stream), Checksum32(data.data(), n)) << piece << " " << n;
    }
  }
}

TEST(XorScramble, Vectors) {
  Bytes data = {0, 1, 2, 3, 4, 5, 6};
  // Key bytes apply lowest first and repeat after four: 0 ^ 0x44, 1 ^ 0x33, 2 ^ 0x22, 3 ^ 0x11,
  // then 4 ^ 0x44.
  XorScramble(data.data(), data.size(), 0x11223344u);
  EXPECT_EQ(data, (Bytes{0x44, 0x32, 0x20, 0x12, 0x40, 0x36, 0x24}));
  Bytes one = {0xAA};
  XorScramble(one.data(), one.size(), 0x000000FFu);
  EXPECT_EQ(one, Bytes{0x55});
  XorScramble(nullptr, 3, 1);  // absent data: nothing happens
}

TEST(XorScramble, TwiceRestores) {
  for (size_t n = 0; n <= 11; ++n) {
    Bytes data(n);
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 91 + 5);
    Bytes copy = data;
    XorScramble(data.data(), n, 0xDEADBEEFu);
    // No byte of the key is zero, so one pass alters all the data; with n = 0 there is nothing to
    // differ.
    if (n) EXPECT_NE(data, copy) << n;
    XorScramble(data.data(), n, 0xDEADBEEFu);
    EXPECT_EQ(data, copy) << n;
  }
}

TEST(MemoryStream, ShortReadFillsZerosAndMovesToTheEnd) {
  MemoryStream s;
  s.Append("abcdef", 6);
  char buf[4];
  EXPECT_TRUE(s.Read(buf, 4));
  EXPECT_EQ(std::string(buf, 4), "abcd");
  char rest[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_FALSE(s.Read(rest, 5));
  EXPECT_EQ(std::string(rest, 5), std::string("ef\0\0\0", 5));
  // A read that comes up short still consumes what was left, so the position is 6 and not 4.
  EXPECT_EQ(s.Position(), 6u);
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_FALSE(s.Read(buf, 1));
  EXPECT_EQ(buf[0], 0);
  EXPECT_TRUE(s.Read(buf, 0));
}

TEST(MemoryStream, GrowsKeepsContentsAndMoves) {
  MemoryStream s;
  for (int i = 0; i < 10000; ++i) {
    uint8_t b = static_cast<uint8_t>(i);
    s.Append(&b, 1);
  }
  // Stops the test on a wrong size, since the next loop indexes the raw buffer.
  ASSERT_EQ(s.Size(), 10000u);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(s.Data()[i], static_cast<uint8_t>(i));
  EXPECT_TRUE(s.Seek(9998));
  EXPECT_FALSE(s.Seek(10001));
  // The refused seek must leave the position set by the one before it.
  EXPECT_EQ(s.Position(), 9998u);
  MemoryStream moved(std::move(s));
  EXPECT_EQ(moved.Size(), 10000u);
  EXPECT_EQ(moved.Position(), 9998u);
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.Data(), nullptr);
}

}  // namespace
