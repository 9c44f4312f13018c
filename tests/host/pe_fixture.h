// A small PE32 image for tests: MZ header, e_lfanew 0x80, a 224-byte optional header (section alignment
// 0x1000, file alignment 0x200, SizeOfHeaders 0x400) and the named sections, each with 0x200 bytes of raw
// data filled with its own number.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "startup/little_endian.h"

inline std::vector<uint8_t> MakePeImage(const std::vector<std::string>& section_names) {
  const uint32_t pe = 0x80, table = pe + 24 + 224, headers = 0x400, raw = 0x200;
  std::vector<uint8_t> image(headers + raw * section_names.size(), 0);
  image[0] = 'M';
  image[1] = 'Z';
  StoreLE32(&image[0x3C], pe);
  StoreLE32(&image[pe], 0x4550);
  StoreLE16(&image[pe + 4], 0x14C);
  StoreLE16(&image[pe + 6], static_cast<uint16_t>(section_names.size()));
  StoreLE16(&image[pe + 20], 224);
  uint8_t* opt = &image[pe + 24];
  StoreLE16(opt, 0x10B);
  StoreLE32(opt + 8, raw * static_cast<uint32_t>(section_names.size()));  // SizeOfInitializedData
  StoreLE32(opt + 32, 0x1000);
  StoreLE32(opt + 36, 0x200);
  StoreLE32(opt + 56, 0x1000 * (1 + static_cast<uint32_t>(section_names.size())));  // SizeOfImage
  StoreLE32(opt + 60, headers);
  StoreLE16(opt + 68, 2);  // GUI subsystem
  for (size_t i = 0; i < section_names.size(); ++i) {
    uint8_t* e = &image[table + 40 * i];
    std::memcpy(e, section_names[i].data(), std::min<size_t>(8, section_names[i].size()));
    StoreLE32(e + 8, raw);
    StoreLE32(e + 12, 0x1000 * static_cast<uint32_t>(i + 1));
    StoreLE32(e + 16, raw);
    StoreLE32(e + 20, headers + raw * static_cast<uint32_t>(i));
    std::memset(&image[headers + raw * i], static_cast<int>(i + 1), raw);
  }
  return image;
}

constexpr uint32_t kFixturePeOffset = 0x80;
constexpr uint32_t kFixtureTable = 0x80 + 24 + 224;
