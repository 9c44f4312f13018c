// actions/existing_file.h
// What the installation needs to know of a file already on the disk before replacing or deleting it:
// whether it is there, and its last-write time and size. Both work on files other programs hold open.
#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/string.h"

// True when the path opens as an existing file with no access rights asked and read and write sharing
// allowed, or when that open fails only for a sharing violation (a file in use exists). Never waits.
bool FileExists(const String& path);

struct ExistingFileFacts {
  DateTime last_write;  // local time, to the second
  int64_t size = 0;
};

// The file's entry in its folder (FindFirstFileA, which also reads files in use); false when the path
// names no file, or a folder.
bool ReadExistingFileFacts(const String& path, ExistingFileFacts& facts);

// Clears the read-only, hidden and system attributes, so that the file can be replaced or deleted.
void ClearProtectiveAttributes(const String& path);
