// uninstall/record_values.h
// The texts and numbers of the uninstall record that follow a rule of their own: the two uninstall commands,
// the version numbers taken from DisplayVersion, the flag word as signed decimal text (and its reader, for
// the uninstaller) and the registration date.
#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/string.h"

// "\"path\" /u:\"key\"", quiet: "\"path\" /a /u:\"key\"". The path is quoted so that a folder with a space
// ("C:\Program Files\...") names the uninstaller, not a program at its first word.
String UninstallCommand(const String& uninstaller_path, const String& key_name, bool quiet);

// VersionMajor and VersionMinor: present only when DisplayVersion holds a "." (the first at position p).
// Major: the number from the text's first digit, "+", "-" or "."; minor: the number at p + 1, or
// 2147483648 when the "." ends the text. "2.5.1" -> 2/5, "ver3.07" -> 3/7, "1." -> 1/2147483648.
struct RecordVersion {
  bool present = false;
  uint32_t major = 0;
  uint32_t minor = 0;
};
RecordVersion RecordVersionOf(const String& display_version);

// The 64-bit flag word as signed decimal text: a set bit 63 gives a leading "-".
String ProductFlagsText(uint64_t flags);
// The flag word from that text: read from its first digit, "+", "-" or "." on, every "," dropped, an
// optional sign and decimal digits into 64 bits; 0 when there is no such character.
uint64_t ReadProductFlags(const String& text);

// InstallDate: "m/d/y h:ii:ssap", as "5/1/24 3:04:09p".
String InstallDateText(const DateTime& when);
