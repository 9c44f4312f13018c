// actions/fonts.h
// Fonts installed with the product: a value in the system's font list and AddFontResourceA for the
// programs running now.
#pragma once

#include "actions/install_target.h"
#include "core/string.h"
#include "startup/file_entry.h"
#include "startup/install_run.h"

// The system's font list under HKEY_LOCAL_MACHINE: the Windows NT key on the NT family, else the Windows key.
const char* FontsKeyPath();

// Writes the registered name with the file name (within the fonts folder) into the Fonts key; true on success.
bool RegisterFont(const String& registered_name, const String& file_name);
// Deletes the registered name from the Fonts key (created when missing); true when the value was deleted.
bool UnregisterFont(const String& registered_name);

// A font entry (kind 4) just written to target.path (target.name: its name, or the new name text 4 gave
// it): registered under text 1 with the bare name, loaded for the running programs from its full path, and
// the run's fonts_added set. It joins the run's ProductFonts unless it stays at uninstallation (option bit
// 5) or it took the place of a file (file_existed) or a registration that was not the product's own.
void AddInstalledFont(InstallRun& run, const FileEntry& entry, const InstallTarget& target, bool file_existed);
