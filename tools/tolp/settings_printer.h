// tools/tolp/settings_printer.h
// Prints an InstallScript in manifest terms: TOML that `tolp build` reads back to the same settings. What a
// manifest names by file (the background bitmap, the desktop folder icon, the uninstaller patch) is shown
// as a comment with its size, since the file itself is not in the installer; a password is only said to be
// set, never shown.
#pragma once

#include <string>

#include "startup/install_script.h"

// A TOML basic string, quotes included: the bytes read in the default code page (1252) and written as UTF-8,
// control characters escaped.
std::string TomlText(const char* bytes, int length);
inline std::string TomlText(const String& s) { return TomlText(s.c_str(), s.Length()); }

// [product], [flags], [window], [pages], [desktop_folder], [batch], [archive] and the record lists.
std::string PrintSettings(const InstallScript& script);
// [languages] and one [messages.NAME] table per language with every message.
std::string PrintMessages(const TextTable& texts);
