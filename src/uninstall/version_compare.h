// uninstall/version_compare.h
// Version texts compared as a list of numbers and one suffix letter: "1.10" > "1.9", "2.0" > "2",
// "1.2b" > "1.2a".
#pragma once

#include "core/string.h"

// Negative when a is older than b, zero when equal, positive when a is newer (only the sign has meaning).
int CompareVersions(const String& a, const String& b);
