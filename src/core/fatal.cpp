#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace {
FatalHandler g_handler = nullptr;
}

void SetFatalHandler(FatalHandler handler) { g_handler = handler; }

void FatalError(const char* text) {
  if (g_handler) g_handler(text);
  std::fputs(text, stderr);
  std::fputc('\n', stderr);
  std::exit(1);
}
