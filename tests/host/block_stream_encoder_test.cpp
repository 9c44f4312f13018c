// The builder's encoder at every level and through its streaming form: round trips through DecodeBlock,
// the same block whatever the thread count and the pieces fed, the copy distance limit of the
// installer's 16 MiB window, and the streaming form's failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "block_encoder.h"
#include "sample_bytes.h"
#include "startup/block_codec.h"

namespace {


// Random bytes; different seeds give unrelated sequences (splitmix64), so that no two parts repeat.
// Feeds `data` in pieces of `piece` bytes and returns what reached the sink; fails the test when a call
// fails.
Bytes StreamEncode(const Bytes& data, const BlockEncoderOptions& options, unsigned threads, size_t piece) {
  Bytes block;
  BlockStreamEncoder encoder(data.size(), options, threads, [&](const uint8_t* bytes, size_t count) {
    block.insert(block.end(), bytes, bytes + count);
    return true;
  });
  for (size_t at = 0; at < data.size(); at += piece) {
    EXPECT_TRUE(encoder.Write(data.data() + at, std::min(piece, data.size() - at)));
  }
  EXPECT_EQ(encoder.BytesIn(), data.size());
  EXPECT_TRUE(encoder.Finish());
  EXPECT_EQ(encoder.BytesOut(), block.size());
  return block;
}

bool DecodesTo(const Bytes& block, const Bytes& data) {
  MemoryStream out;
  if (!DecodeBlock(block.data(), block.size(), &out) || out.Size() != data.size()) return false;
  return data.empty() || std::equal(data.begin(), data.end(), out.Data());
}

// The farthest copy in a block that DecodeBlock accepts (0 when it has none).
uint64_t FarthestCopy(const Bytes& block) {
  uint64_t pos = 64, total = 8 * uint64_t(block.size()), produced = 0, farthest = 0;
  uint64_t length = block[4] | block[5] << 8 | block[6] << 16 | uint64_t(block[7]) << 24;
  auto bit = [&]() -> uint64_t {
    uint64_t b = pos < total ? (block[pos / 8] >> (pos % 8)) & 1 : 0;
    ++pos;
    return b;
  };
  auto field = [&](unsigned width) {
    uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= bit() << i;
    return v;
  };
  auto varint = [&](unsigned base, unsigned step) {
    unsigned width = base;
    while (bit()) width += step;
    return field(std::min(width, 32u));
  };
  while (produced < length) {
    if (!bit()) {
      uint64_t n = varint(2, 2) + 1;
      pos += 8 * n;
      produced += n;
    } else if (bit()) {
      field(8);
      produced += varint(1, 1) + 3;
    } else {
      produced += varint(2, 1) + 4;
      farthest = std::max(farthest, varint(12, 2) + 4);
    }
  }
  return farthest;
}

// Segments of 64 KiB, so that small inputs cross several segment borders.
BlockEncoderOptions SmallSegments(int level) {
  BlockEncoderOptions options = OptionsForLevel(level);
  options.segment_log = 16;
  return options;
}

TEST(BlockEncoderLevels, RoundTripEveryLevel) {
  constexpr size_t kSegment = size_t(1) << 16;
  Bytes text = Text(150000);
  struct Case {
    const char* name;
    Bytes data;
    bool shrinks;
  } cases[] = {
      {"empty", {}, false},
      {"one byte", {0x42}, false},
      {"run of 100000", Bytes(100000, 'a'), true},
      {"random 70000", Random(70000, 3), false},
      {"text 150000", text, true},
      {"one segment less one", Text(kSegment - 1, 3), true},
      {"one segment", Text(kSegment, 4), true},
      {"one segment and one", Text(kSegment + 1, 5), true},
      // The second copy of the random part lies wholly in later segments: only the history reaches it.
      {"repeat from an earlier segment", Concat({Random(90000, 8), Text(100000, 9), Random(90000, 8)}), true},
      {"random, runs and text across borders",
       Concat({Random(kSegment - 3, 1), Bytes(10, 0), Random(5, 2), Text(kSegment, 6), Bytes(kSegment + 7, 0xFF)}),
       true},
  };
  for (int level = kMinLevel; level <= kMaxLevel; ++level) {
    for (const BlockEncoderOptions& options : {OptionsForLevel(level), SmallSegments(level)}) {
      for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level) + ", segment_log " +
                     std::to_string(options.segment_log));
        Bytes block;
        ASSERT_TRUE(EncodeBlock(c.data.data(), c.data.size(), &block, options));
        EXPECT_TRUE(DecodesTo(block, c.data));
        if (c.shrinks) EXPECT_LT(block.size() * 2, c.data.size());
        // What does not shrink grows by no more than its literal runs' headers.
        EXPECT_LE(block.size(), 8 + c.data.size() + c.data.size() / 1000 + 8);
        EXPECT_EQ(StreamEncode(c.data, options, 3, 50000), block) << "the streaming form gives the same block";
      }
    }
  }
}

TEST(BlockEncoderLevels, SmallerAtHigherLevels) {
  Bytes data = Concat({Text(200000), Random(30000, 4), Text(100000, 11)});
  Bytes fastest, smallest;
  EncodeBlock(data.data(), data.size(), &fastest, OptionsForLevel(kMinLevel));
  EncodeBlock(data.data(), data.size(), &smallest, OptionsForLevel(kMaxLevel));
  EXPECT_LT(smallest.size(), fastest.size());
  Bytes today;
  EncodeBlock(data.data(), data.size(), &today, BlockEncoderOptions());
  EXPECT_LE(smallest.size(), today.size()) << "the highest level is no larger than the options' defaults";
}

TEST(BlockStreamEncoder, SameBlockWhateverThreadsAndPieces) {
  Bytes data = Concat({Text(200000, 2), Random(100000, 5), Bytes(70000, 0), Text(130000, 2), Random(3, 1)});
  for (int level : {1, kDefaultLevel, kMaxLevel}) {
    BlockEncoderOptions options = SmallSegments(level);
    Bytes expected;
    ASSERT_TRUE(EncodeBlock(data.data(), data.size(), &expected, options));
    ASSERT_TRUE(DecodesTo(expected, data));
    for (unsigned threads : {1u, 2u, 7u, 0u}) {
      for (size_t piece : {size_t(1000), size_t(65536), size_t(65537), data.size()}) {
        EXPECT_EQ(StreamEncode(data, options, threads, piece), expected)
            << "level " << level << ", threads " << threads << ", pieces of " << piece;
      }
    }
  }
}

// Copies must stay below 2^24 bytes back, the installer's window, and may reach right up to it. The first
// copy of `a` lies 2^24 - 1 bytes back (allowed), that of `b` 2^24 (not allowed).
TEST(BlockStreamEncoder, CopiesStayInsideTheWindow) {
  constexpr size_t kWindow = size_t(1) << 24;
  Bytes a = Random(65536, 21), b = Random(65536, 22);
  Bytes data = Concat({a, b, Random(kWindow - 1 - 2 * 65536, 23), a, {0x55}, b});
  ASSERT_EQ(data.size(), kWindow + 2 * 65536);
  BlockEncoderOptions options = OptionsForLevel(1);
  options.history_index = kWindow;  // more than allowed: the encoder keeps to the window anyway
  options.chain_depth = 16;
  options.hash_log = 22;
  Bytes block = StreamEncode(data, options, 2, 1 << 20);
  ASSERT_TRUE(DecodesTo(block, data));
  EXPECT_EQ(FarthestCopy(block), kWindow - 1);
  EXPECT_LT(block.size(), data.size() - 60000) << "the copy of a was found";
  EXPECT_GT(block.size(), data.size() - 70000) << "b was stored as it is";
}

TEST(BlockStreamEncoder, RefusesWrongLengths) {
  Bytes data = Text(1000);
  auto keep = [](const uint8_t*, size_t) { return true; };
  {
    BlockStreamEncoder encoder(data.size(), OptionsForLevel(kDefaultLevel), 2, keep);
    EXPECT_TRUE(encoder.Write(data.data(), 999));
    EXPECT_FALSE(encoder.Finish()) << "one byte short";
  }
  {
    BlockStreamEncoder encoder(data.size(), OptionsForLevel(kDefaultLevel), 2, keep);
    EXPECT_TRUE(encoder.Write(data.data(), 600));
    EXPECT_FALSE(encoder.Write(data.data(), 401)) << "one byte past the length";
    EXPECT_EQ(encoder.BytesIn(), 600u) << "a refused piece is not taken";
    EXPECT_TRUE(encoder.Write(data.data() + 600, 400));
    EXPECT_TRUE(encoder.Finish());
    EXPECT_FALSE(encoder.Write(data.data(), 1)) << "after Finish";
  }
  {
    BlockStreamEncoder encoder(uint64_t(1) << 31, OptionsForLevel(kDefaultLevel), 2, keep);
    EXPECT_FALSE(encoder.Write(data.data(), data.size())) << "longer than the format's length allows";
    EXPECT_FALSE(encoder.Finish());
  }
}

TEST(BlockStreamEncoder, SinkFailureStops) {
  Bytes data = Concat({Text(300000), Random(300000, 9)});
  for (int failing_call : {1, 2}) {  // the block head, then the first segments
    int calls = 0;
    BlockStreamEncoder encoder(data.size(), SmallSegments(kDefaultLevel), 1, [&](const uint8_t*, size_t) {
      return ++calls < failing_call;
    });
    bool failed = false;
    for (size_t at = 0; at < data.size() && !failed; at += 10000) failed = !encoder.Write(data.data() + at, 10000);
    EXPECT_TRUE(failed) << "call " << failing_call;
    EXPECT_FALSE(encoder.Write(data.data(), 1));
    EXPECT_FALSE(encoder.Finish());
    EXPECT_EQ(calls, failing_call) << "nothing more went to a failed sink";
  }
}

}  // namespace
