/*
 * Ends the process with a message. The formatting entry points funnel into FatalError, which tries
 * the installed handler before standard error.
 */
#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "core/text_format.h"

namespace {
FatalHandler g_handler = nullptr;

// Large enough for the out-of-memory report (about 900 bytes) and any fatal text of the program.
char g_fatal_text[4096];
}  // namespace

void SetFatalHandler(FatalHandler handler) { g_handler = handler; }

void FatalError(const char* text) {
  if (g_handler) g_handler(text);
  std::fputs(text, stderr);
  std::fputc('\n', stderr);
  std::exit(1);
}

void FatalErrorFormatV(const char* format, va_list args) {
  // The static buffer is shared by all formatted reports, so each one overwrites the last.
  FormatTextV(g_fatal_text, sizeof g_fatal_text, format, args);
  FatalError(g_fatal_text);
}

void FatalErrorFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // This call does not return, so no va_end follows it.
  FatalErrorFormatV(format, args);
}

void InternalFatalError(const char* module, int line) {
  FatalErrorFormat("Internal Fatal Error\r\nModule: %s\r\nLine: %d", module, line);
}
