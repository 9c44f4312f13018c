// tools/tolp/block_encoder.h
// The builder's BlockCodec encoder (the format is described in startup/block_codec.h).
//
// The input is cut into segments at fixed offsets; each is encoded on its own, with the input before it
// (up to 16 MiB) searchable for copies, so that segments can be encoded on several threads, and their bit
// streams are joined in order. Within a segment, repeats are found with hash chains, and the tokens are
// chosen either greedily with a short look-ahead (the fast levels; past a stretch without any repeat the
// search steps over more and more positions, so that data which does not shrink is stored as long literal
// runs at little cost) or by an optimal parse: a shortest-path search over the bit cost of every literal
// run, byte run and copy, plus prices for what costs the decoder time (every token, copies from far back).
// The output depends only on the input and the options: same input, same block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct BlockEncoderOptions {
  unsigned chain_depth = 16;    // hash chain candidates examined at each position
  unsigned window_log = 24;     // copies reach back less than 2^window_log bytes (at most 24)
  unsigned nice_length = 128;   // a copy this long is taken without searching the positions it covers
  // Bits the parse adds to the price of every token, and of every copy from at least far_copy_distance
  // back. The decoder spends its time per token far more than per bit, and a copy from far back waits for
  // memory the caches no longer hold; these prices buy fewer, longer and nearer tokens, which decode
  // faster, for a somewhat larger block (docs/performance.md has the figures). 0 and 0 give the smallest.
  unsigned token_price = 80;
  unsigned far_copy_price = 48;
  uint32_t far_copy_distance = uint32_t(1) << 20;
  bool optimal_parse = true;        // false: greedy choice with a look-ahead of lazy_steps positions
  unsigned lazy_steps = 1;
  unsigned skip_log = 0;            // greedy: after 2^skip_log positions without a copy, positions are
                                    // skipped, one more per 2^skip_log misses; 0: every position is searched
  unsigned segment_log = 22;        // segments of 2^segment_log bytes (16 to 26)
  uint32_t history_index = (uint32_t(1) << 24) - 1;  // input before a segment searched for copies
  unsigned hash_log = 20;           // hash table of 2^hash_log chain heads (12 to 22)
};

// Encodes `size` bytes as one complete block, header included, into `block` (replacing its contents).
// False when the input is longer than the format's signed 32-bit length allows.
bool EncodeBlock(const uint8_t* data, size_t size, std::vector<uint8_t>* block,
                 const BlockEncoderOptions& options = BlockEncoderOptions());

// Levels: 1 is the fastest, kDefaultLevel the default of `tolp build`, kMaxLevel the smallest output.
constexpr int kMinLevel = 1, kDefaultLevel = 5, kMaxLevel = 9;
// The options of `level`, clamped to [kMinLevel, kMaxLevel].
BlockEncoderOptions OptionsForLevel(int level);

// Encodes one block whose decoded length is known in advance, fed piece by piece and written piece by
// piece; the block head (magic, length) is the first 8 bytes given to the sink. The block is the same
// whatever the pieces' sizes and the thread count. Copies never reach 2^24 bytes back or farther, so that
// a decoder keeping the last 16 MiB of output can decode it.
class BlockStreamEncoder {
 public:
  using Sink = std::function<bool(const uint8_t* bytes, size_t count)>;  // false: the write failed, stop
  BlockStreamEncoder(uint64_t decoded_length, const BlockEncoderOptions& options, unsigned threads, Sink sink);
  ~BlockStreamEncoder();
  BlockStreamEncoder(const BlockStreamEncoder&) = delete;
  BlockStreamEncoder& operator=(const BlockStreamEncoder&) = delete;

  // False after a sink failure, or when the input would pass decoded_length (nothing of it is taken).
  bool Write(const uint8_t* data, size_t size);
  // True when exactly decoded_length bytes were written and the whole block went to the sink.
  bool Finish();
  uint64_t BytesIn() const;   // input taken so far
  uint64_t BytesOut() const;  // block bytes given to the sink so far

 private:
  struct State;
  std::unique_ptr<State> state_;
};
