// core/fatal.h
// Every fatal condition of the program ends in FatalError: the installed handler shows the text and ends the
// process. The runtime installs the FATAL ERROR box at start-up; without a handler (host builds, tests) the
// text goes to standard error and the process exits with code 1. A handler never returns.
#pragma once

using FatalHandler = void (*)(const char* text);

void SetFatalHandler(FatalHandler handler);
[[noreturn]] void FatalError(const char* text);
