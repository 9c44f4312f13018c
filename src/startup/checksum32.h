// startup/checksum32.h
// Checksum32: the additive checksum that guards the settings block, the payload, every file entry's
// contents and the stub. Starting from 0x79E2BC9D it adds every complete 4-byte group as a little-endian
// unsigned 32-bit number, each of the last 1 to 3 bytes as a signed 8-bit value, and finally the length,
// all modulo 2^32. Absent data or a count of 0 gives 0x79E2BC9D (no length added).
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Checksum32(const uint8_t* bytes, size_t count);

// The same checksum over bytes that arrive in pieces of any sizes: a piece that ends inside a 4-byte group
// leaves its bytes pending until the group is complete or the data ends.
struct Checksum32Stream {
  uint32_t sum = 0x79E2BC9Du;
  uint64_t count = 0;
  uint8_t pending[4] = {};
  unsigned pending_count = 0;
};

void UpdateChecksum32(Checksum32Stream& stream, const uint8_t* bytes, size_t count);
uint32_t FinishChecksum32(const Checksum32Stream& stream);
