// core/fatal.h
// Every fatal condition of the program ends in FatalError: the installed handler shows the text and ends the
// process. The runtime installs the FATAL ERROR box at start-up; without a handler (host builds, tests) the
// text goes to standard error and the process exits with code 1. A handler never returns.
#pragma once

#include <cstdarg>

using FatalHandler = void (*)(const char* text);

void SetFatalHandler(FatalHandler handler);
[[noreturn]] void FatalError(const char* text);

// printf-style: formats into a fixed buffer of its own (no allocation, so it also serves when memory is
// exhausted; a longer result is cut), then FatalError.
[[noreturn]] void FatalErrorFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void FatalErrorFormatV(const char* format, va_list args);

// A failed internal consistency check: "Internal Fatal Error\r\nModule: %s\r\nLine: %d" with the source file
// name and line of the check.
[[noreturn]] void InternalFatalError(const char* module, int line);
