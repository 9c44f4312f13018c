// The start-up LZMA decoder on streams made by liblzma's raw LZMA1 encoder: round trips over inputs and
// coder settings, every truncation of one stream, and the streams it must refuse. Every buffer handed to the
// decoder (input, output, probabilities) is an exactly sized heap block, so ASan sees any access outside it.
#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sample_bytes.h"
#include "startup/lzma_decode.h"

namespace {

struct Coder {
  unsigned lc, lp, pb;
  uint32_t preset;
};

unsigned Properties(const Coder& c) { return (c.pb * 5 + c.lp) * 9 + c.lc; }

// A raw LZMA1 stream (ending in the end marker) of `data`; `dictionary` is a preset dictionary the
// encoder may refer to.
Bytes Encode(const Bytes& data, const Coder& c, const Bytes& dictionary = {}) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, c.preset)) ADD_FAILURE() << "preset " << c.preset;
  options.lc = c.lc;
  options.lp = c.lp;
  options.pb = c.pb;
  if (!dictionary.empty()) {
    options.preset_dict = dictionary.data();
    options.preset_dict_size = static_cast<uint32_t>(dictionary.size());
  }
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Bytes out(data.size() + data.size() / 2 + 1024);
  size_t out_pos = 0;
  lzma_ret ret = lzma_raw_buffer_encode(filters, nullptr, data.data(), data.size(), out.data(), &out_pos,
                                        out.size());
  EXPECT_EQ(ret, LZMA_OK);
  out.resize(out_pos);
  return out;
}

struct Decoded {
  bool ok;
  Bytes out;
};

// Decodes the first in_size bytes of `stream` into out_size bytes, from exactly sized copies on the heap
// and with probability slots full of junk.
Decoded Decode(const Bytes& stream, size_t in_size, size_t out_size, unsigned properties) {
  std::unique_ptr<uint8_t[]> in(new uint8_t[in_size]);
  for (size_t i = 0; i < in_size; ++i) in[i] = stream[i];
  std::unique_ptr<uint8_t[]> out(new uint8_t[out_size]);
  size_t slots = LzmaProbCount(properties);
  std::unique_ptr<uint16_t[]> probs(new uint16_t[slots]);
  for (size_t i = 0; i < slots; ++i) probs[i] = static_cast<uint16_t>(0xA5A5 + i);
  Decoded d;
  d.ok = DecodeLzma(in.get(), in_size, out.get(), out_size, properties, probs.get());
  d.out.assign(out.get(), out.get() + (d.ok ? out_size : 0));
  return d;
}

Decoded Decode(const Bytes& stream, size_t out_size, unsigned properties) {
  return Decode(stream, stream.size(), out_size, properties);
}

// Code-like bytes: short opcode patterns, relative calls and small and large immediates.
Bytes X86Like(size_t n) {
  static const Bytes patterns[] = {{0x55, 0x8B, 0xEC}, {0x8B, 0x45}, {0x89, 0x45}, {0xE8}, {0xFF, 0x15},
                                   {0x83, 0xC4}, {0x5D, 0xC3}, {0x6A}, {0x8D, 0x4D}, {0x85, 0xC0, 0x74}};
  Bytes noise = Random(n, 91);
  Bytes b;
  size_t r = 0;
  while (b.size() < n) {
    const Bytes& p = patterns[noise[r++ % n] % 10];
    b.insert(b.end(), p.begin(), p.end());
    unsigned operand_size = (p[0] == 0xE8 || p[0] == 0xFF) ? 4 : 1;
    for (unsigned i = 0; i < operand_size; ++i) b.push_back(i < 2 ? noise[r++ % n] : 0);
  }
  b.resize(n);
  return b;
}

// Random bytes, then records that copy from one of four fixed distances back (so the encoder reuses its
// last distances), a run of zeros, and the random bytes again (a distance of over 256 KiB).
Bytes Repetitive() {
  Bytes random = Random(300000, 5);
  Bytes b = random;
  Bytes choice = Random(30000, 6);
  const size_t distances[] = {700, 4100, 65000, 190000};
  for (size_t i = 0; i < choice.size(); ++i) {
    size_t from = b.size() - distances[choice[i] & 3];
    for (size_t k = 0; k < 14; ++k) b.push_back(b[from + k]);
    b.push_back(choice[i]);
  }
  b.resize(b.size() + 5000, 0);
  b.insert(b.end(), random.begin(), random.end());
  return b;
}

struct Input {
  const char* name;
  Bytes data;
};

std::vector<Input> Inputs() {
  return {
      {"one byte", {0x42}},
      {"zeros", Bytes(100000, 0)},
      {"random", Random(20000, 3)},
      {"text", Text(60000)},
      {"x86-like", X86Like(80000)},
      {"repetitive", Repetitive()},
  };
}

// lc, lp, pb and the encoder's preset (liblzma takes lc + lp <= 4).
const Coder kCoders[] = {
    {3, 0, 2, 6}, {0, 0, 0, 6}, {3, 0, 0, 1}, {0, 2, 0, 6}, {1, 3, 4, 6}, {0, 4, 1, 0},
    {4, 0, 2, 9 | LZMA_PRESET_EXTREME},
};

TEST(LzmaDecode, RoundTripsInputsAndCoderSettings) {
  for (const Input& input : Inputs()) {
    for (const Coder& c : kCoders) {
      Bytes stream = Encode(input.data, c);
      Decoded d = Decode(stream, input.data.size(), Properties(c));
      EXPECT_TRUE(d.ok && d.out == input.data)
          << input.name << " lc/lp/pb " << c.lc << "/" << c.lp << "/" << c.pb << " preset " << c.preset;
    }
  }
}

// Below some length every truncation fails; from it on every one decodes, and that length stops short of
// the stream's end: the end marker is never read.
TEST(LzmaDecode, EveryTruncationFailsUntilTheLastNeededByte) {
  Bytes data = Concat({Text(3000), X86Like(2000), Random(500, 8), Text(2000, 9)});
  Coder c = {3, 0, 2, 6};
  Bytes stream = Encode(data, c);
  size_t needed = stream.size() + 1;
  for (size_t n = 0; n <= stream.size(); ++n) {
    Decoded d = Decode(stream, n, data.size(), Properties(c));
    if (needed > stream.size() && d.ok) needed = n;
    if (n < needed) {
      EXPECT_FALSE(d.ok) << n;
    } else {
      EXPECT_TRUE(d.ok && d.out == data) << n;
    }
  }
  ASSERT_LE(needed, stream.size());
  // The end marker's distance alone spends 26 bits of probability one half.
  EXPECT_LE(needed + 3, stream.size());
}

TEST(LzmaDecode, ShorterOutputIsThePrefix) {
  Bytes data = Concat({Text(1500), Bytes(700, 0), X86Like(800), Random(100, 4), Text(900, 3)});
  Coder c = {3, 0, 2, 6};
  Bytes stream = Encode(data, c);
  for (size_t n = 0; n <= data.size(); ++n) {
    Decoded d = Decode(stream, n, Properties(c));
    ASSERT_TRUE(d.ok) << n;
    EXPECT_TRUE(std::equal(d.out.begin(), d.out.end(), data.begin())) << n;
  }
}

TEST(LzmaDecode, EndMarkerBeforeOutputSizeFails) {
  Coder c = {3, 0, 2, 6};
  Bytes data = Text(5000);
  Bytes stream = Encode(data, c);
  EXPECT_FALSE(Decode(stream, data.size() + 1, Properties(c)).ok);
  EXPECT_FALSE(Decode(stream, data.size() + 300, Properties(c)).ok);

  Bytes empty = Encode({}, c);  // nothing but the end marker
  EXPECT_TRUE(Decode(empty, 0, Properties(c)).ok);
  EXPECT_FALSE(Decode(empty, 1, Properties(c)).ok);
}

// The encoder is given a preset dictionary, so its matches reach before the start of the output. The three
// literals ahead of them decode (the dictionary ends in 0, the context a decoder starts with).
TEST(LzmaDecode, DistanceBeforeTheOutputFails) {
  Bytes dictionary = Random(256, 12);
  for (auto& b : dictionary) b |= 0x80;
  dictionary.back() = 0;
  Bytes data = Concat({{'x', 'y', 'z'}, dictionary});
  Coder c = {3, 0, 2, 6};
  Bytes stream = Encode(data, c, dictionary);
  Decoded head = Decode(stream, 3, Properties(c));
  EXPECT_TRUE(head.ok && head.out == Bytes({'x', 'y', 'z'}));
  EXPECT_FALSE(Decode(stream, data.size(), Properties(c)).ok);
  EXPECT_FALSE(Decode(stream, 4, Properties(c)).ok);
}

TEST(LzmaDecode, PropertiesOutOfRangeFail) {
  Bytes stream = Encode(Text(100), {3, 0, 2, 6});
  uint8_t out[100];
  for (unsigned properties : {225u, 226u, 255u, 256u, 0xFFFFFFFFu}) {
    // Refused before anything is touched: no probability slots are needed.
    EXPECT_FALSE(DecodeLzma(stream.data(), stream.size(), out, sizeof out, properties, nullptr))
        << properties;
  }
  EXPECT_TRUE(Decode(stream, 100, 93).ok);    // the same stream with its own properties
}

}  // namespace
