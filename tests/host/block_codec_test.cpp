// The block decoder on hand-made bit streams (each token rule and each failure), and round trips through
// the builder's encoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sample_bytes.h"
#include "startup/block_codec.h"
#include "block_encoder.h"

namespace {


// Writes a block bit by bit in reading order, so that each test spells out its tokens.
struct StreamBuilder {
  // One element for each bit, in the order the decoder reads them; Build packs them into bytes.
  std::vector<bool> bits;

  StreamBuilder& Bit(bool b) {
    bits.push_back(b);
    return *this;
  }
  // The low bit goes first: 'a', 0x61, becomes 1,0,0,0,0,1,1,0.
  StreamBuilder& Field(uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bits.push_back((value >> i) & 1);
    return *this;
  }
  // A VarInt with an explicit prefix: `ones` 1 bits, the 0 bit, then `width` value bits.
  StreamBuilder& VarInt(unsigned ones, uint64_t value, unsigned width) {
    // The width is not derived from the prefix, so the caller must pass the one the decoder will
    // expect. In the rows below each 1 bit widens the value up to a cap of 32: literal counts take
    // 2, 4, ... bits, byte runs 1, 2, 3, ..., copy lengths 2, 3, ..., and distances 12, 14, ....
    for (unsigned i = 0; i < ones; ++i) bits.push_back(true);
    bits.push_back(false);
    return Field(value, width);
  }
  StreamBuilder& Literal(const std::string& text) {  // 1 to 4 bytes
    // Selector bit 0 means literals, and the count is stored less one. "abcd" takes 1 + 3 + 32 =
    // 36 bits.
    Bit(false).VarInt(0, text.size() - 1, 2);
    for (char c : text) Field(static_cast<uint8_t>(c), 8);
    return *this;
  }
  StreamBuilder& Copy(unsigned length, unsigned distance) {  // length 4..7, distance 4..4099
    // Selector bits 1,0 mean a copy; length and distance are both stored less 4. Copy(5, 8) writes
    // the values 1 and 4 in 2 + 3 + 13 = 18 bits. Arguments outside the ranges would lose their
    // high bits and spell another copy.
    return Bit(true).Bit(false).VarInt(0, length - 4, 2).VarInt(0, distance - 4, 12);
  }
  // The header is 8 bytes, magic and then length, both little-endian. The length is a free
  // argument, not computed from the tokens, so that a test can claim a wrong one. Unused bits of
  // the last byte are 0.
  Bytes Build(int32_t length, uint32_t magic = kBlockMagic) const {
    Bytes block(8 + (bits.size() + 7) / 8, 0);
    for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(magic >> (8 * i));
    // The cast to unsigned turns -1 into four 0xFF bytes without shifting a negative number.
    for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
    for (size_t i = 0; i < bits.size(); ++i) block[8 + i / 8] |= static_cast<uint8_t>(bits[i] << (i % 8));
    return block;
  }
};

// The text is taken from the stream whether or not decoding succeeded, so the caller has to check
// the result first.
bool Decode(const Bytes& block, std::string* text) {
  MemoryStream out;
  bool ok = DecodeBlock(block.data(), block.size(), &out);
  text->assign(reinterpret_cast<const char*>(out.Data()), out.Size());
  return ok;
}

TEST(BlockDecoder, RefusesBadHeaders) {
  MemoryStream out;
  EXPECT_FALSE(DecodeBlock(nullptr, 0, &out));
  Bytes seven = StreamBuilder().Build(0);
  // One byte short of a complete header.
  seven.pop_back();
  EXPECT_FALSE(DecodeBlock(seven.data(), seven.size(), &out));
  Bytes wrong = StreamBuilder().Build(0, 0x9EC72BA0u);
  EXPECT_FALSE(DecodeBlock(wrong.data(), wrong.size(), &out));
  // The token is valid, so only the negative length can be the cause of the refusal.
  Bytes negative = StreamBuilder().Literal("a").Build(-1);
  EXPECT_FALSE(DecodeBlock(negative.data(), negative.size(), &out));
}

TEST(BlockDecoder, TokenRules) {
  const std::string sixteen = "abcdefghijklmnop";
  StreamBuilder sixteen_literals;
  // Literal() stops at 4 bytes, so this longer run is spelled out: prefix 1,0 and the value 15 in
  // four bits give 16 bytes.
  sixteen_literals.Bit(false).VarInt(1, 15, 4);
  for (char c : sixteen) sixteen_literals.Field(static_cast<uint8_t>(c), 8);
  struct Case {
    const char* name;
    StreamBuilder stream;
    // The length written to the header. Decoding ends once that many bytes are out, which is why
    // stray bits behind the last token, or any bits at all for a length of 0, do no harm.
    int32_t length;
    const char* out;
  } cases[] = {
      {"L = 0 without a stream", StreamBuilder(), 0, ""},
      {"L = 0 ignores the stream", StreamBuilder().Bit(true).Bit(true), 0, ""},
      {"count code 0,0,0 is one byte", StreamBuilder().Literal("A"), 1, "A"},
      {"prefix 0, value 1,1 is four bytes", StreamBuilder().Bit(false).Bit(false).Bit(true).Bit(true)
                                                .Field('w', 8).Field('x', 8).Field('y', 8).Field('z', 8),
       4, "wxyz"},
      {"prefix 1,0 and four bits: one byte", StreamBuilder().Bit(false).VarInt(1, 0, 4).Field('q', 8), 1, "q"},
      {"prefix 1,0 and four bits: sixteen bytes", sixteen_literals, 16, "abcdefghijklmnop"},
      {"shortest byte run", StreamBuilder().Bit(true).Bit(true).Field('z', 8).VarInt(0, 0, 1), 3, "zzz"},
      {"byte run with a longer count", StreamBuilder().Bit(true).Bit(true).Field('-', 8).VarInt(2, 5, 3), 8,
       "--------"},
      {"copy of four at distance four", StreamBuilder().Literal("abcd").Copy(4, 4), 8, "abcdabcd"},
      {"copy from farther back", StreamBuilder().Literal("abcd").Literal("efgh").Copy(5, 8), 13, "abcdefghabcde"},
      {"stray bits after the last token", StreamBuilder().Literal("ok").Bit(true).Bit(true).Bit(true), 2, "ok"},
      {"width capped at 32 bits", StreamBuilder().Bit(true).Bit(true).Field('c', 8).VarInt(31, 0, 32), 3, "ccc"},
      {"long prefix, still 32 bits", StreamBuilder().Bit(true).Bit(true).Field('d', 8).VarInt(100, 1, 32), 4,
       "dddd"},
  };
  for (auto& c : cases) {
    std::string text;
    EXPECT_TRUE(Decode(c.stream.Build(c.length), &text)) << c.name;
    EXPECT_EQ(text, c.out) << c.name;
    // Far from the end of the block the decoder reads tokens by another path; stray bytes after the last
    // token must not change the result.
    Bytes padded = c.stream.Build(c.length);
    padded.resize(padded.size() + 40, 0xA5);
    EXPECT_TRUE(Decode(padded, &text)) << c.name << " (padded)";
    EXPECT_EQ(text, c.out) << c.name << " (padded)";
  }
}

TEST(BlockDecoder, Failures) {
  // The counts add 1, 3 or 4 to this value. Cut to 32 bits, a literal count of 2^32 would become
  // 0, a byte run of 2^32 + 2 would become 2, and a copy length of 2^32 + 3 would become 3. The
  // lengths in those rows are small enough for the wrapped run and copy to fit exactly.
  const uint64_t all32 = 0xFFFFFFFFu;
  // `at_end`: the failure comes from the end of the stream, so it does not hold with bytes appended.
  struct Case {
    const char* name;
    StreamBuilder stream;
    // Set against the tokens to decide which limit is hit: "abcd", "efgh" and Copy(5, 8) make 8 +
    // 5 = 13 bytes, one too many for 12. Copy(4, 5) after only four bytes reaches one byte before
    // the start, and Copy(5, 4) would overlap its own output, which a copy may not do.
    int32_t length;
    bool at_end = false;
  } cases[] = {
      {"no stream for L = 1", StreamBuilder(), 1, true},
      {"stream ends before L", StreamBuilder().Literal("a"), 2, true},
      {"literal count beyond the stream", StreamBuilder().Bit(false).VarInt(0, 3, 2).Field('a', 8), 4, true},
      {"literal run beyond L", StreamBuilder().Literal("abcd"), 3},
      {"byte run beyond L", StreamBuilder().Bit(true).Bit(true).Field('z', 8).VarInt(0, 1, 1), 3},
      {"copy longer than its distance", StreamBuilder().Literal("abcd").Copy(5, 4), 9},
      {"copy before the start", StreamBuilder().Literal("abcd").Copy(4, 5), 8},
      {"copy beyond L", StreamBuilder().Literal("abcd").Literal("efgh").Copy(5, 8), 12},
      // One bit left after a 14-bit byte run: the literal count cannot start.
      {"VarInt begun with one bit left", StreamBuilder().Bit(true).Bit(true).Field('z', 8).VarInt(1, 0, 2)
                                             .Bit(false).Bit(false),
       4, true},
      {"second selector bit missing", StreamBuilder().Bit(true).Bit(true).Field('z', 8).VarInt(1, 0, 2)
                                          .Bit(false).Bit(true),
       4, true},
      {"prefix runs to the end", StreamBuilder().Bit(true).Bit(true).Field('z', 8).VarInt(60, 0, 0), 3, true},
      // Counts reach 2^32 + 3: computed in 32 bits they would wrap into short, valid-looking tokens.
      {"literal count 2^32", StreamBuilder().Bit(false).VarInt(15, all32, 32).Field('a', 8), 1},
      {"byte run count 2^32 + 2", StreamBuilder().Bit(true).Bit(true).Field('z', 8).VarInt(31, all32, 32), 2},
      {"copy length 2^32 + 3", StreamBuilder().Literal("abcd").Bit(true).Bit(false).VarInt(30, all32, 32)
                                   .VarInt(0, 0, 12),
       7},
      {"copy distance 2^32 + 3", StreamBuilder().Literal("abcd").Bit(true).Bit(false).VarInt(0, 0, 2)
                                     .VarInt(10, all32, 32),
       8},
  };
  for (auto& c : cases) {
    MemoryStream out;
    Bytes block = c.stream.Build(c.length);
    EXPECT_FALSE(DecodeBlock(block.data(), block.size(), &out)) << c.name;
    // The bytes of tokens decoded before the bad one must not remain in the output either.
    EXPECT_EQ(out.Size(), 0u) << c.name;
    // Appended bytes would supply the missing bits of these rows, and decoding might then succeed.
    if (c.at_end) continue;
    // Moves the bad token away from the end of the block, so that the decoder's other path has to
    // refuse it too.
    block.resize(block.size() + 40, 0);
    EXPECT_FALSE(DecodeBlock(block.data(), block.size(), &out)) << c.name << " (padded)";
    EXPECT_EQ(out.Size(), 0u) << c.name << " (padded)";
  }
}

// The same output stream serves both calls, so the second has to discard the result of the first
// as well as its own bytes.
TEST(BlockDecoder, FailureLeavesNoPartialResult) {
  MemoryStream out;
  Bytes good = StreamBuilder().Literal("abc").Build(3);
  ASSERT_TRUE(DecodeBlock(good.data(), good.size(), &out));
  // The three literals take 28 bits, leaving four zero bits of padding. These read as the start of
  // a one-byte literal whose 8 bits are missing, so decoding fails with three of four bytes done.
  Bytes bad = StreamBuilder().Literal("abc").Build(4);
  EXPECT_FALSE(DecodeBlock(bad.data(), bad.size(), &out));
  EXPECT_EQ(out.Size(), 0u);
  EXPECT_EQ(out.Data(), nullptr);
}

// ---- round trips ----

Bytes Pattern(size_t n, size_t period) {
  // Period 3 gives "abcabc...": repeats at a distance below 4, which a copy can reach only by
  // going back a multiple of the period.
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>('a' + i % period);
  return b;
}

TEST(BlockCodecRoundTrip, Inputs) {
  // Kept in a variable because one row repeats the same bytes three times; only identical data
  // gives matches that long.
  Bytes random50k = Random(50000, 3);
  struct Case {
    const char* name;
    Bytes data;
    // Demands a block of less than half the input size. False makes no claim about size, since
    // short or random data may even grow.
    bool shrinks;
  } cases[] = {
      {"empty", {}, false},
      {"one byte", {0x42}, false},
      {"three equal bytes", {7, 7, 7}, false},
      {"four bytes", {1, 2, 3, 4}, false},
      {"run of 1000", Bytes(1000, 'a'), true},
      {"run of 300000 zeros", Bytes(300000, 0), true},
      {"random 7", Random(7, 1), false},
      {"random 8", Random(8, 1), false},
      {"random 9", Random(9, 1), false},
      {"random 57", Random(57, 2), false},
      {"random 64", Random(64, 2), false},
      {"random 65", Random(65, 2), false},
      {"random 100000", Random(100000, 5), false},
      {"text 200000", Text(200000), true},
      {"period 2", Pattern(5000, 2), true},
      {"period 3 (shorter than any copy distance)", Pattern(5000, 3), true},
      {"period 4", Pattern(5000, 4), true},
      {"period 5", Pattern(5000, 5), true},
      {"long matches", Concat({random50k, Bytes(100, 0), random50k, Random(10, 9), random50k}), true},
      {"chunk border 65535", Text(65535), true},
      {"chunk border 65536", Text(65536), true},
      {"chunk border 65537", Text(65537), true},
      {"text and random across a chunk border", Concat({Text(60000), Random(10000, 4), Text(60000)}), true},
      {"runs and literals mixed", Concat({Random(3, 1), Bytes(5, 9), Random(4, 2), Bytes(40, 1), Random(100, 3),
                                          Bytes(3, 3), Text(500), Bytes(17, 0)}),
       true},
  };
  // The default options and the smallest blocks (no prices for decode time); the shrink check is made on
  // the smallest, since a price per token gives up some size on small mixed inputs.
  BlockEncoderOptions smallest;
  smallest.token_price = 0;
  smallest.far_copy_price = 0;
  // Every input runs under both option sets: the prices may change which tokens are chosen, but
  // not the decoded bytes.
  for (const BlockEncoderOptions& options : {BlockEncoderOptions(), smallest}) {
    for (auto& c : cases) {
      Bytes block;
      ASSERT_TRUE(EncodeBlock(c.data.data(), c.data.size(), &block, options)) << c.name;
      MemoryStream out;
      ASSERT_TRUE(DecodeBlock(block.data(), block.size(), &out)) << c.name;
      ASSERT_EQ(out.Size(), c.data.size()) << c.name;
      EXPECT_TRUE(c.data.empty() || std::equal(c.data.begin(), c.data.end(), out.Data())) << c.name;
      if (c.shrinks && options.token_price == 0) EXPECT_LT(block.size() * 2, c.data.size()) << c.name;
      Bytes again;
      EncodeBlock(c.data.data(), c.data.size(), &again, options);
      // A difference here would mean that the encoder carries state from one call to the next or
      // reads memory it never set.
      EXPECT_EQ(again, block) << c.name << ": same input, same block";
    }
  }
}

// Tight search options may cost compression but must not change the decoded data, so only the
// round trip is checked, not the size.
TEST(BlockCodecRoundTrip, SmallWindowAndShallowChains) {
  Bytes data = Concat({Text(20000), Random(9000, 8), Text(20000)});
  BlockEncoderOptions options;
  options.chain_depth = 1;
  options.window_log = 12;
  options.nice_length = 8;
  Bytes block;
  ASSERT_TRUE(EncodeBlock(data.data(), data.size(), &block, options));
  MemoryStream out;
  ASSERT_TRUE(DecodeBlock(block.data(), block.size(), &out));
  ASSERT_EQ(out.Size(), data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.Data()));
}

}  // namespace
