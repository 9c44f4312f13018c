// tools/tolp/file_bytes.h
// Reading a whole file into memory, for the builder's inputs and the installers it inspects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes in `out`; false when it cannot be opened.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);
