// startup/xor_scramble.h
// XorScramble: the 32-bit mask of the stored settings block. Every complete 4-byte group, read as a
// little-endian 32-bit number, is XORed with the key; each of the last 1 to 3 bytes at tail index i is
// XORed with byte i of the key (little-endian order). Applying it twice with the same key restores the data.
#pragma once

#include <cstddef>
#include <cstdint>

void XorScramble(uint8_t* bytes, size_t count, uint32_t key);
