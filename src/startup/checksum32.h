// startup/checksum32.h
// Checksum32: the additive checksum that guards the settings block, the payload, every file entry's
// contents and the stub. Starting from 0x79E2BC9D it adds every complete 4-byte group as a little-endian
// unsigned 32-bit number, each of the last 1 to 3 bytes as a signed 8-bit value, and finally the length,
// all modulo 2^32. Absent data or a count of 0 gives 0x79E2BC9D (no length added).
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Checksum32(const uint8_t* bytes, size_t count);
