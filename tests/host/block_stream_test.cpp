// The streaming block decoder against DecodeBlock: hand-made token streams (every rule and failure, also
// with the token at a border of the input chunks), far copies, the peek and skip contract, and round trips
// of encoded data through small windows and odd read patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "block_encoder.h"
#include "sample_bytes.h"
#include "startup/block_codec.h"
#include "startup/block_stream.h"

namespace {


// Writes a block bit by bit in reading order, so that each case spells out its tokens.
struct StreamBuilder {
  Bytes bytes;
  size_t bits = 0;

  StreamBuilder& Bit(bool b) {
    if (bits % 8 == 0) bytes.push_back(0);
    bytes.back() |= static_cast<uint8_t>(b << (bits % 8));
    ++bits;
    return *this;
  }
  StreamBuilder& Field(uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) Bit((value >> i) & 1);
    return *this;
  }
  StreamBuilder& VarInt(unsigned ones, uint64_t value, unsigned width) {
    for (unsigned i = 0; i < ones; ++i) Bit(true);
    Bit(false);
    return Field(value, width);
  }
  StreamBuilder& Literal(const std::string& text) {  // 1 to 4 bytes
    Bit(false).VarInt(0, text.size() - 1, 2);
    for (char c : text) Field(static_cast<uint8_t>(c), 8);
    return *this;
  }
  // n bytes 'a', 'b', ... in one literal run of an 18-bit count (n <= 2^18).
  StreamBuilder& LongLiteral(size_t n) {
    Bit(false).VarInt(8, n - 1, 18);
    for (size_t i = 0; i < n; ++i) Field('a' + i % 26, 8);
    return *this;
  }
  StreamBuilder& Run(char b, unsigned ones, uint64_t value) {
    return Bit(true).Bit(true).Field(static_cast<uint8_t>(b), 8).VarInt(ones, value, 1 + ones);
  }
  StreamBuilder& Copy(unsigned length, unsigned distance) {  // length 4..7, distance 4..4099
    return Bit(true).Bit(false).VarInt(0, length - 4, 2).VarInt(0, distance - 4, 12);
  }
  StreamBuilder& Append(const StreamBuilder& other) {
    for (size_t i = 0; i < other.bits; ++i) Bit((other.bytes[i / 8] >> (i % 8)) & 1);
    return *this;
  }
  Bytes Build(int32_t length, uint32_t magic = kBlockMagic) const {
    Bytes block(8);
    for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(magic >> (8 * i));
    for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
  }
};

// The stored block, handed out at most `piece` bytes per read.
struct MemorySource {
  const Bytes* block;
  size_t piece = ~size_t(0);
  size_t at = 0;
  size_t reads = 0;

  static size_t Read(void* context, uint8_t* dest, size_t count) {
    auto* m = static_cast<MemorySource*>(context);
    ++m->reads;
    size_t n = std::min({count, m->piece, m->block->size() - m->at});
    std::copy(m->block->begin() + m->at, m->block->begin() + m->at + n, dest);
    m->at += n;
    return n;
  }
  ByteSource Source() { return ByteSource{this, &MemorySource::Read}; }
};

// How a test consumes the stream: peeks of `peek` bytes, each followed by a skip of `skip` bytes (which
// may reach past what the peek showed), in turn.
struct Step {
  size_t peek, skip;
};

struct Settings {
  const char* name;
  size_t window, max_peek;
  std::vector<Step> steps;
  size_t piece = ~size_t(0);
};

struct Outcome {
  bool finished = false;  // FinishBlockStream's result
  BlockStreamStatus status = kBlockStreamInvalid;
  Bytes seen;             // every byte a peek showed, at its decoded position (0 where none showed)
  std::vector<bool> shown;
  uint64_t position = 0;  // at the end
};

Outcome Stream(const Bytes& block, const Settings& settings) {
  Outcome o;
  MemorySource source{&block, settings.piece};
  BlockStream s;
  if (!OpenBlockStream(s, source.Source(), settings.window, settings.max_peek)) {
    o.status = BlockStreamState(s);
    return o;
  }
  o.seen.assign(static_cast<size_t>(BlockStreamLength(s)), 0);
  o.shown.assign(o.seen.size(), false);
  for (size_t i = 0;; ++i) {
    const Step& step = settings.steps[i % settings.steps.size()];
    uint64_t at = BlockStreamPosition(s);
    size_t got = 0;
    const uint8_t* p = PeekBlockStream(s, step.peek, &got);
    EXPECT_TRUE(got == std::min(step.peek, settings.max_peek) || at + got == o.seen.size() ||
                BlockStreamState(s) != kBlockStreamOk);
    for (size_t k = 0; k < got; ++k) {
      o.seen[at + k] = p[k];
      o.shown[at + k] = true;
    }
    if (!SkipBlockStream(s, step.skip) || BlockStreamState(s) != kBlockStreamOk) break;
    EXPECT_EQ(BlockStreamPosition(s), at + step.skip);
    if (got == 0 && step.skip == 0) break;
  }
  o.finished = FinishBlockStream(s);
  o.status = BlockStreamState(s);
  o.position = BlockStreamPosition(s);
  return o;
}

// The stream agrees with DecodeBlock: it finishes exactly when DecodeBlock accepts the block, and every
// byte it showed is DecodeBlock's byte at that position. With `far` the stream must stop at a far copy.
void ExpectAgreement(const Bytes& block, const Settings& settings, const std::string& what, bool far = false) {
  MemoryStream whole;
  bool ok = DecodeBlock(block.data(), block.size(), &whole);
  Outcome o = Stream(block, settings);
  std::string where = what + " / " + settings.name;
  if (far) {
    EXPECT_EQ(o.status, kBlockStreamFarCopy) << where;
    EXPECT_FALSE(o.finished) << where;
  } else {
    EXPECT_EQ(o.finished, ok) << where;
    EXPECT_EQ(o.status == kBlockStreamOk, ok) << where;
    if (ok) EXPECT_EQ(o.position, whole.Size()) << where;
  }
  if (!ok) return;
  size_t wrong = 0;
  for (size_t i = 0; i < o.seen.size(); ++i) wrong += o.shown[i] && o.seen[i] != whole.Data()[i];
  EXPECT_EQ(wrong, 0u) << where;
}

const std::vector<Settings>& SmallReads() {
  static const std::vector<Settings> settings = {
      {"whole peeks", 1 << 20, 1 << 20, {{1 << 20, 1 << 20}}},
      {"byte by byte", 1 << 20, 1, {{1, 1}}},
      {"odd peeks, short reads", 1 << 20, 7, {{7, 3}, {5, 5}, {1, 0}, {7, 7}}, 3},
  };
  return settings;
}

TEST(BlockStream, RefusesBadHeads) {
  Bytes seven = StreamBuilder().Build(0);
  seven.pop_back();
  struct Case {
    const char* name;
    Bytes block;
  } cases[] = {
      {"empty", {}},
      {"seven bytes", seven},
      {"wrong magic", StreamBuilder().Build(0, 0x9EC72BA0u)},
      {"negative L", StreamBuilder().Literal("a").Build(-1)},
  };
  for (auto& c : cases) {
    MemorySource source{&c.block};
    BlockStream s;
    EXPECT_FALSE(OpenBlockStream(s, source.Source(), 64, 64)) << c.name;
    EXPECT_EQ(BlockStreamState(s), kBlockStreamInvalid) << c.name;
    size_t got = 1;
    EXPECT_EQ(PeekBlockStream(s, 4, &got), nullptr) << c.name;
    EXPECT_EQ(got, 0u) << c.name;
    EXPECT_FALSE(SkipBlockStream(s, 1)) << c.name;
    EXPECT_FALSE(FinishBlockStream(s)) << c.name;
  }
  // A head that arrives in pieces is whole.
  Bytes good = StreamBuilder().Literal("ok").Build(2);
  MemorySource pieces{&good, 1};
  BlockStream s;
  ASSERT_TRUE(OpenBlockStream(s, pieces.Source(), 64, 64));
  EXPECT_EQ(BlockStreamLength(s), 2);
  EXPECT_TRUE(FinishBlockStream(s));
}

// Every token rule and failure that DecodeBlock's tests spell out, through the stream with several read
// patterns, alone and behind a long literal run that puts the tokens at every bit offset around the
// border of the first input chunk (256 KiB).
TEST(BlockStream, AgreesWithDecodeBlockOnHandMadeStreams) {
  const uint64_t all32 = 0xFFFFFFFFu;
  StreamBuilder sixteen;
  sixteen.Bit(false).VarInt(1, 15, 4);
  for (char c : std::string("abcdefghijklmnop")) sixteen.Field(static_cast<uint8_t>(c), 8);
  struct Case {
    const char* name;
    StreamBuilder stream;
    int32_t length;
  } cases[] = {
      {"L = 0 without a stream", StreamBuilder(), 0},
      {"L = 0 ignores the stream", StreamBuilder().Bit(true).Bit(true), 0},
      {"one literal", StreamBuilder().Literal("A"), 1},
      {"sixteen literals", sixteen, 16},
      {"shortest byte run", StreamBuilder().Run('z', 0, 0), 3},
      {"copy of four at distance four", StreamBuilder().Literal("abcd").Copy(4, 4), 8},
      {"copy from farther back", StreamBuilder().Literal("abcd").Literal("efgh").Copy(5, 8), 13},
      {"stray bits after the last token", StreamBuilder().Literal("ok").Bit(true).Bit(true).Bit(true), 2},
      {"width capped at 32 bits", StreamBuilder().Bit(true).Bit(true).Field('c', 8).VarInt(31, 0, 32), 3},
      {"long prefix, still 32 bits", StreamBuilder().Bit(true).Bit(true).Field('d', 8).VarInt(100, 1, 32), 4},
      {"no stream for L = 1", StreamBuilder(), 1},
      {"stream ends before L", StreamBuilder().Literal("a"), 2},
      {"literal count beyond the stream", StreamBuilder().Bit(false).VarInt(0, 3, 2).Field('a', 8), 4},
      {"literal run beyond L", StreamBuilder().Literal("abcd"), 3},
      {"byte run beyond L", StreamBuilder().Run('z', 0, 1), 3},
      {"copy longer than its distance", StreamBuilder().Literal("abcd").Copy(5, 4), 9},
      {"copy before the start", StreamBuilder().Literal("abcd").Copy(4, 5), 8},
      {"copy beyond L", StreamBuilder().Literal("abcd").Literal("efgh").Copy(5, 8), 12},
      {"VarInt begun with one bit left", StreamBuilder().Run('z', 1, 0).Bit(false).Bit(false), 4},
      {"second selector bit missing", StreamBuilder().Run('z', 1, 0).Bit(false).Bit(true), 4},
      {"prefix runs to the end", StreamBuilder().Bit(true).Bit(true).Field('z', 8).VarInt(60, 0, 0), 3},
      {"prefix of 3000 ones", StreamBuilder().Bit(true).Bit(true).Field('y', 8).VarInt(3000, 2, 32), 5},
      {"literal count 2^32", StreamBuilder().Bit(false).VarInt(15, all32, 32).Field('a', 8), 1},
      {"byte run count 2^32 + 2", StreamBuilder().Bit(true).Bit(true).Field('z', 8).VarInt(31, all32, 32), 2},
      {"copy length 2^32 + 3",
       StreamBuilder().Literal("abcd").Bit(true).Bit(false).VarInt(30, all32, 32).VarInt(0, 0, 12), 7},
      {"copy distance 2^32 + 3",
       StreamBuilder().Literal("abcd").Bit(true).Bit(false).VarInt(0, 0, 2).VarInt(10, all32, 32), 8},
  };
  for (auto& c : cases) {
    for (const Settings& settings : SmallReads()) {
      Bytes block = c.stream.Build(c.length);
      ExpectAgreement(block, settings, c.name);
      block.resize(block.size() + 40, 0xA5);
      ExpectAgreement(block, settings, std::string(c.name) + " (padded)");
    }
  }
  // Behind a literal run (and 0 to 7 one-byte literals of 11 bits, for every bit offset) the case's
  // tokens begin 1 to 80 bytes before the end of the first input chunk (256 KiB of stream), where the
  // input refills and the fast path hands over to the careful one.
  const size_t chunk = size_t(256) << 10;
  const Settings peeks{"peeks of 4 KiB", 1 << 20, 4096, {{4096, 4096}}};
  for (size_t before : {1, 2, 3, 5, 8, 9, 13, 16, 17, 24, 31, 40, 63, 64, 65, 72, 80}) {
    size_t shifts = before % 8;
    size_t start_bit = 8 * (chunk - before);
    size_t n = (start_bit - 28 - 11 * shifts) / 8;
    StreamBuilder behind;
    behind.LongLiteral(n);
    for (size_t k = 0; k < shifts; ++k) behind.Literal("a");
    int32_t behind_length = static_cast<int32_t>(n + shifts);
    for (auto& c : cases) {
      StreamBuilder stream = behind;
      stream.Append(c.stream);
      ExpectAgreement(stream.Build(c.length + behind_length), peeks,
                      std::string(c.name) + ", " + std::to_string(before) + " bytes before the border");
    }
  }
}

// A copy from farther back than the window stops the stream with its own status, but only a copy that
// is valid otherwise; the bytes before it are shown.
TEST(BlockStream, FarCopies) {
  StreamBuilder twelve = StreamBuilder().Literal("abcd").Literal("efgh").Literal("ijkl");
  struct Case {
    const char* name;
    StreamBuilder stream;
    int32_t length;
    size_t window;
    BlockStreamStatus status;
  } cases[] = {
      {"distance equal to the window", StreamBuilder(twelve).Copy(4, 8), 16, 8, kBlockStreamOk},
      {"one beyond the window", StreamBuilder(twelve).Copy(4, 9), 16, 8, kBlockStreamFarCopy},
      {"whole output back", StreamBuilder(twelve).Copy(7, 12), 19, 4, kBlockStreamFarCopy},
      {"window 0", StreamBuilder(twelve).Copy(4, 4), 16, 0, kBlockStreamFarCopy},
      {"before the start is invalid", StreamBuilder(twelve).Copy(4, 13), 16, 8, kBlockStreamInvalid},
      {"overlapping is invalid", StreamBuilder(twelve).Copy(6, 5), 18, 4, kBlockStreamInvalid},
      {"past L is invalid", StreamBuilder(twelve).Copy(5, 9), 16, 8, kBlockStreamInvalid},
  };
  for (auto& c : cases) {
    Bytes block = c.stream.Build(c.length);
    MemorySource source{&block};
    BlockStream s;
    ASSERT_TRUE(OpenBlockStream(s, source.Source(), c.window, 64)) << c.name;
    size_t got = 0;
    const uint8_t* p = PeekBlockStream(s, 64, &got);
    EXPECT_EQ(BlockStreamState(s), c.status) << c.name;
    EXPECT_EQ(got, c.status == kBlockStreamOk ? size_t(c.length) : 12u) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 12), "abcdefghijkl") << c.name;
    EXPECT_EQ(FinishBlockStream(s), c.status == kBlockStreamOk) << c.name;
  }
}

// Read as a ByteSource, a count above the look-ahead still gets every byte, and the end reads 0.
TEST(BlockStream, ReadCopiesAcrossPeekLimits) {
  Bytes block = StreamBuilder().Literal("abcd").Literal("efgh").Copy(7, 8).Build(15);
  MemorySource source{&block};
  BlockStream s;
  ASSERT_TRUE(OpenBlockStream(s, source.Source(), 16, 3));
  char out[20] = {};
  EXPECT_EQ(ReadBlockStream(&s, reinterpret_cast<uint8_t*>(out), 10), 10u);
  EXPECT_EQ(ReadBlockStream(&s, reinterpret_cast<uint8_t*>(out) + 10, 10), 5u);
  EXPECT_EQ(std::string(out, 15), "abcdefghabcdefg");
  EXPECT_EQ(ReadBlockStream(&s, reinterpret_cast<uint8_t*>(out), 10), 0u);
  EXPECT_TRUE(FinishBlockStream(s));
}

TEST(BlockStream, PeekAndSkipAtTheEnd) {
  Bytes block = StreamBuilder().Literal("abcd").Literal("efgh").Build(8);
  MemorySource source{&block};
  BlockStream s;
  ASSERT_TRUE(OpenBlockStream(s, source.Source(), 16, 6));
  size_t got = 0;
  const uint8_t* p = PeekBlockStream(s, 100, &got);  // taken as the most a peek may ask
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), got), "abcdef");
  EXPECT_TRUE(SkipBlockStream(s, 5));
  p = PeekBlockStream(s, 6, &got);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), got), "fgh");
  EXPECT_TRUE(SkipBlockStream(s, 3));
  EXPECT_EQ(BlockStreamPosition(s), 8u);
  PeekBlockStream(s, 1, &got);
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(SkipBlockStream(s, 0));
  EXPECT_FALSE(SkipBlockStream(s, 1));
  EXPECT_EQ(BlockStreamState(s), kBlockStreamOk);
  EXPECT_TRUE(FinishBlockStream(s));

  // A skip past L consumes what there is and fails; Finish then still accepts the block.
  MemorySource again{&block};
  ASSERT_TRUE(OpenBlockStream(s, again.Source(), 16, 6));
  EXPECT_FALSE(SkipBlockStream(s, 9));
  EXPECT_EQ(BlockStreamPosition(s), 8u);
  EXPECT_TRUE(FinishBlockStream(s));
}

// ---- round trips ----

Bytes Encode(const Bytes& data, unsigned window_log) {
  BlockEncoderOptions options;
  options.window_log = window_log;
  Bytes block;
  EXPECT_TRUE(EncodeBlock(data.data(), data.size(), &block, options));
  return block;
}

// Inputs whose tokens are longer than the input chunk, the window and the peeks, decoded through windows
// just large enough for the encoder's reach (so that the ring wraps often) with several read patterns.
TEST(BlockStream, RoundTripsThroughSmallWindows) {
  Bytes random = Random(40000, 5);
  struct Case {
    const char* name;
    Bytes data;
    unsigned window_log;
  } cases[] = {
      {"text, window 4 KiB", Text(700000), 12},
      {"random 600 KB: literal runs beyond the input chunk", Random(600000, 3), 16},
      {"run of 300000 zeros", Concat({Text(1000), Bytes(300000, 0), Text(1000, 9)}), 12},
      {"copies of 40000 bytes", Concat({random, Bytes(50, 1), random, Text(5000), random}), 17},
      {"text and random mixed", Concat({Text(100000), Random(70000, 4), Text(100000, 3), Random(3, 1)}), 14},
  };
  for (auto& c : cases) {
    Bytes block = Encode(c.data, c.window_log);
    MemoryStream whole;
    ASSERT_TRUE(DecodeBlock(block.data(), block.size(), &whole)) << c.name;
    size_t window = size_t(1) << c.window_log;
    std::vector<Settings> settings = {
        {"window-size peeks", window, window, {{window, window}}},
        {"small peeks, blind skips", window, 1000, {{1000, 1000}, {3, 5000}, {999, 998}, {1, 70000}}},
        {"peeks larger than the window", window, 3 * window + 5, {{3 * window + 5, 3 * window + 5}, {17, 2}}},
        {"one byte at a time, tiny reads", window, 1, {{1, 1}}, 5},
    };
    for (const Settings& s : settings) {
      if (s.max_peek == 1 && c.data.size() > 300000) continue;  // byte by byte: the short inputs suffice
      ExpectAgreement(block, s, c.name);
    }
  }
}

// The encoder's one copy reaches exactly 20100 bytes back: a window one byte shorter stops the stream
// there, after the bytes before the copy decoded right.
TEST(BlockStream, FarCopyInAnEncodedBlock) {
  Bytes random = Random(20000, 1);
  Bytes block = Encode(Concat({random, Text(100), random}), 24);
  ExpectAgreement(block, {"window 20100", 20100, 4096, {{4096, 4096}}}, "repeat");
  ExpectAgreement(block, {"window 20099", 20099, 4096, {{4096, 4096}}}, "repeat", /*far=*/true);
  ExpectAgreement(block, {"window 20099, small peeks", 20099, 5, {{5, 5}, {1, 1}}}, "repeat", /*far=*/true);
}

}  // namespace
