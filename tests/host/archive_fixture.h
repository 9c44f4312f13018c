// A small installer's parts for the archive writer's tests: a stub, a script and three files of every
// field.
#pragma once

#include <cstdint>
#include <vector>

#include "archive_writer.h"
#include "pe_fixture.h"

inline std::vector<uint8_t> Stub() { return MakePeImage({".text", ".data", ".rsrc"}); }

// 3000 bytes of a repeated 9-character text, not an encoded script: code that parses the script
// cannot use it.
inline std::vector<uint8_t> Script() {
  std::vector<uint8_t> s;
  for (int i = 0; i < 3000; ++i) s.push_back(static_cast<uint8_t>("settings "[i % 9]));
  return s;
}

// The hashes in archive_stream_test.cpp cover these bytes, so a change to any field or content
// here changes them.
inline std::vector<ArchiveFile> Files() {
  std::vector<ArchiveFile> files(3);
  files[0].name = "readme.txt";
  files[0].contents.assign(5000, 'r');
  files[0].file_time[0] = 2007;
  files[0].file_time[1] = 3;
  files[0].text1 = "1.0";
  files[1].name = "app.lnk";
  files[1].kind = 4;
  files[1].options = 2;
  files[1].attributes = 0x20;
  files[1].text2 = "icon.ico";
  files[1].text3 = "/x";
  files[2].name = "data.bin";
  // The largest product, 69999 * 7919, still fits a 32-bit int, so the sequence is well defined.
  for (int i = 0; i < 70000; ++i) files[2].contents.push_back(static_cast<uint8_t>(i * 7919 >> 3));
  files[2].text4 = "%InstallDir%\\sub";
  files[2].text5 = "w";
  return files;
}
