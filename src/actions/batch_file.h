// actions/batch_file.h
// The author's command-interpreter texts, run as TOLPBAT.BAT in a folder: first a SET line for every
// folder variable, then the text; the installer waits for it with its windows painted.
#pragma once

#include "core/string.h"

// The setting followed by a line end unless it ends with CR or LF (an empty one gets it too), then the
// command line's additions (/b1:, /b2:, /b3:).
String BatchText(const String& setting, const String& additions);

// Writes, runs and deletes the batch file; nothing for a blank text. quiet (or AutomaticMode) drops the
// PAUSE lines; quiet also hides the console window.
void RunBatch(const String& folder, bool quiet, const String& text);
