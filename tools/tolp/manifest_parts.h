// tools/tolp/manifest_parts.h
// Shared by the readers of the manifest's parts (manifest.cpp, manifest_records.cpp, manifest_files.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "core/string.h"
#include "manifest.h"
#include "manifest_names.h"
#include "manifest_table.h"

// A setting given either by one of the names (ending with {nullptr, 0}) or as a number from min to max.
int64_t NameOrNumber(ManifestTable& table, const char* key, const NamedValue* names, int64_t fallback,
                     int64_t min, int64_t max);

String ToString(const std::string& text);
// The whole file named by the table's key, added to the manifest's inputs; a file that cannot be read is a
// ManifestError at the key's line with the system's reason.
std::string ReadWholeFile(ManifestTable& table, const char* key, const std::string& path, Manifest& m);
// `path` taken relative to the manifest's folder unless it is absolute.
std::string ManifestPath(const std::string& base, const std::string& path);
// Six numbers year, month, day, hour, minute, second from a TOML date, date-time or the text "none". A
// date-time with a UTC offset is converted to UTC, the form the source files' own times are given in.
void ReadTime(ManifestTable& table, const char* key, int32_t out[6]);

void ReadRecordLists(ManifestTable& root, Manifest& m);
void ReadFiles(ManifestTable& root, const std::string& base, Manifest& m);
