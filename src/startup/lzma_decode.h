// startup/lzma_decode.h
// The decoder that unpacks the runtime's own code and data at start-up: raw LZMA (no header), as the build
// makes it with liblzma's LZMA1 encoder.
//
// The properties byte is (pb * 5 + lp) * 9 + lc: lc literal context bits (0..8), lp literal position bits
// (0..4), pb position bits (0..4). The stream is a range-coded sequence of literals, matches (a length
// 2..273 and a distance), short reps (one byte at the last distance) and reps (a length at one of the four
// last distances); the range coder starts with 5 bytes (the first one carries nothing). The dictionary is
// the output buffer itself, so a distance must lie within what is already decoded.
//
// The code runs before the C runtime exists: it calls no function of any library, keeps no static data and
// divides and multiplies only in 32 bits, so it builds freestanding in a section of its own.
#pragma once

#include <cstddef>
#include <cstdint>

// The number of 16-bit probability slots the decoder needs for a properties byte ((pb * 5 + lp) * 9 + lc).
size_t LzmaProbCount(unsigned properties);

// Decodes a raw LZMA stream (no header: the properties byte is given apart, the dictionary is the output
// buffer itself) into exactly out_size bytes at out. probs: LzmaProbCount(properties) slots, any contents
// (the decoder initialises them). Returns true once out_size bytes are decoded; false for properties out of
// range (lc > 8, lp > 4, pb > 4, or properties >= 225), a stream that refers before the start of the output, an
// end marker before out_size bytes, or input that runs out. It never reads at or beyond in + in_size nor writes
// outside out[0, out_size). Whatever follows the last needed symbol (an end marker, padding) is not read.
bool DecodeLzma(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size, unsigned properties,
                uint16_t* probs);
