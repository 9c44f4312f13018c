// actions/process_runner.h
// Starting another program: the batch files, the program launched at the end and the log viewer.
#pragma once

#include "core/string.h"

enum RunProcessOption : unsigned {
  kRunWait = 0x1,            // until the process ends
  kRunHidden = 0x10,         // its window starts hidden
  kRunPumpMessages = 0x100,  // while waiting, keep this program's windows painted
};

// Starts the command line (no application name) in folder (empty: the current one). A blank line does
// nothing; a failure to start is not reported. Returns whether the process was started.
bool RunProcess(const String& command_line, unsigned options, const String& folder);
