/*
 * Builds the texts and numbers stored in an uninstall record and reads the flag word back. Numbers
 * are parsed as signed 64-bit values from the first character that can start one, then cast to the
 * unsigned width the record needs.
 */
#include "uninstall/record_values.h"

namespace {

constexpr uint32_t kMinorAfterFinalDot = 2147483648u;

// The position of the first digit, sign or "." at or after start; -1 when there is none.
int NumberStart(const String& text, int start) { return text.FindAnyOf("0123456789+-.", start); }

// Keeps the low 32 bits without a range check: 4294967297 becomes 1, and -1 becomes 4294967295.
uint32_t Low32(int64_t value) { return static_cast<uint32_t>(static_cast<uint64_t>(value)); }

}  // namespace

String UninstallCommand(const String& uninstaller_path, const String& key_name, bool quiet) {
  String command = "\"";
  command += uninstaller_path;
  command += quiet ? "\" /a /u:\"" : "\" /u:\"";
  command += key_name;
  command += "\"";
  return command;
}

RecordVersion RecordVersionOf(const String& display_version) {
  RecordVersion version;
  const int dot = display_version.Find('.');
  if (dot < 0) return version;
  version.present = true;
  const int start = NumberStart(display_version, 0);
  if (start >= 0) version.major = Low32(TextToInt64(display_version.c_str() + start));
  version.minor = dot == display_version.Length() - 1
                      ? kMinorAfterFinalDot
                      : Low32(TextToInt64(display_version.c_str() + dot + 1));
  return version;
}

// The cast keeps the bit pattern: a word with all 64 bits set is written as "-1", and
// ReadProductFlags casts it back to the same word.
String ProductFlagsText(uint64_t flags) { return IntText(static_cast<int64_t>(flags)); }

uint64_t ReadProductFlags(const String& text) {
  const int start = NumberStart(text, 0);
  if (start < 0) return 0;
  String number = text.Mid(start);
  // Commas go before the conversion, so "1,024" is read as 1024.
  number.RemoveAll(',');
  return static_cast<uint64_t>(TextToInt64(number.c_str()));
}

String InstallDateText(const DateTime& when) { return FormatDateTime(when, kDefaultDateTimePattern, 0); }
