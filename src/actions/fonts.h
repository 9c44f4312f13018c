// actions/fonts.h
// Fonts installed with the product: a value in the system's font list and AddFontResourceA for the
// programs running now.
#pragma once

#include "core/string.h"
#include "startup/file_entry.h"
#include "startup/install_run.h"

// Writes the registered name with the file name (within the fonts folder) into the Fonts key; true on success.
bool RegisterFont(const String& registered_name, const String& file_name);

// A font entry (kind 4) just written as file_name (its name, or the new name text 4 gave it): registered
// under text 1, loaded for the running programs, listed in the run's ProductFonts unless it stays at
// uninstallation (option bit 5), and the run's fonts_added set.
void AddInstalledFont(InstallRun& run, const FileEntry& entry, const String& file_name);
