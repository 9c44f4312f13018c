/*
 * Asks FormatMessageA for the system's wording of an error code and copies it into a String; the
 * trimmed and last-error forms all go through that one lookup.
 */
#include <windows.h>

#include "core/system_error.h"

String SystemErrorText(uint32_t code) {
  if (code == 0) return String();
  char* buffer = nullptr;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code,
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer), 0,
                                nullptr);
  String text;
  if (length != 0 && buffer) text.AssignBytes(buffer, static_cast<int>(length));
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself, and the caller must
  // release it with LocalFree once it is copied.
  if (buffer) LocalFree(buffer);
  return text;
}

String LastErrorText() { return SystemErrorText(GetLastError()); }

String SystemErrorLine(uint32_t code) {
  String text = SystemErrorText(code);
  text.TrimRight();
  return text;
}

String LastErrorLine() { return SystemErrorLine(GetLastError()); }

void ClearLastError() { SetLastError(0); }
