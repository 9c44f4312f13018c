// tools/pack/image_packer.h
// Packs the linked varnobe.exe (the layout is described in startup/packed_image.h): .text, .data and .rdata
// with their relocations become one raw LZMA stream in .text's place in the file, .reloc keeps the other
// sections' relocations, and the PackedImageInfo in .unpack tells the start-up code what to undo. Every RVA
// stays as linked; only file offsets, the packed sections' flags and .reloc's size change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// false with error set when the program cannot be packed (not a PE32 image, no .unpack section or no
// PackedImageInfo in it, already packed, a relocation type other than 0 and 3, a stream larger than the
// code section). The result is checked by unpacking it: a mismatch is an error too.
bool PackImage(const std::vector<uint8_t>& linked, std::vector<uint8_t>& packed, std::string& error);

// The image as Windows maps it (every section's file bytes at its RVA, SizeOfImage bytes), with the
// relocations of its .reloc section applied for a load at the preferred base + delta. Empty when the file
// does not hold its sections. For checking a packed image against the image it came from.
std::vector<uint8_t> MapImage(const std::vector<uint8_t>& file, uint32_t delta);

// MapImage of a packed file, then what the start-up code does: unpack with delta. Empty when unpacking fails.
std::vector<uint8_t> MapAndUnpack(const std::vector<uint8_t>& file, uint32_t delta);
