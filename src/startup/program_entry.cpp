#include "startup/program_entry.h"

const char* WinMainCommandLine(const char* command_line) {
  // Unsigned bytes: a name with a non-ASCII letter outside quotes must not end at that letter.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(command_line);
  bool quoted = false;
  for (; *p > ' ' || (*p && quoted); ++p) {
    if (*p == '"') quoted = !quoted;
  }
  while (*p && *p <= ' ') ++p;
  return reinterpret_cast<const char*>(p);
}
