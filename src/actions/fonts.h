// actions/fonts.h
// Fonts installed with the product: a value in the system's font list and AddFontResourceA for the
// programs running now.
#pragma once

#include "core/string.h"

// Writes the registered name with the file name (within the fonts folder) into the Fonts key; true on success.
bool RegisterFont(const String& registered_name, const String& file_name);
