// tools/tolp/block_encoder.h
// The builder's BlockCodec encoder (the format is described in startup/block_codec.h).
//
// It finds repeats with hash chains over a sliding window and chooses its tokens by an optimal parse: the
// input is cut into chunks, and within a chunk a shortest-path search over the bit cost of every literal
// run, byte run and copy, plus prices for what costs the decoder time (every token, copies from far
// back), picks the cheapest sequence. Literal runs continue across chunk borders. The output depends only
// on the input and the options: same input, same block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BlockEncoderOptions {
  unsigned chain_depth = 16;    // hash chain candidates examined at each position
  unsigned window_log = 24;     // copies reach back at most 2^window_log bytes
  unsigned nice_length = 128;   // a copy this long is taken without searching the positions it covers
  // Bits the parse adds to the price of every token, and of every copy from at least far_copy_distance
  // back. The decoder spends its time per token far more than per bit, and a copy from far back waits for
  // memory the caches no longer hold; these prices buy fewer, longer and nearer tokens, which decode
  // faster, for a somewhat larger block (docs/performance.md has the figures). 0 and 0 give the smallest.
  unsigned token_price = 80;
  unsigned far_copy_price = 48;
  uint32_t far_copy_distance = uint32_t(1) << 20;
};

// Encodes `size` bytes as one complete block, header included, into `block` (replacing its contents).
// False when the input is longer than the format's signed 32-bit length allows.
bool EncodeBlock(const uint8_t* data, size_t size, std::vector<uint8_t>* block,
                 const BlockEncoderOptions& options = BlockEncoderOptions());
