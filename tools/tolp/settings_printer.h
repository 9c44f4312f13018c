// tools/tolp/settings_printer.h
// Prints an InstallScript in manifest terms: TOML that `tolp build` reads back to the same settings. What a
// manifest names by file (the background bitmap, the desktop folder icon, the uninstaller patch) is shown
// as a comment with its size, since the file itself is not in the installer; a password is only said to be
// set, never shown.
#pragma once

#include <cstdint>
#include <string>

#include "startup/install_script.h"
#include "text_encoding.h"

// A TOML basic string, quotes included: the bytes read in the installer's Windows code page and written as
// UTF-8, control characters escaped.
std::string TomlText(const char* bytes, int length, int code_page);
inline std::string TomlText(const String& s, int code_page) { return TomlText(s.c_str(), s.Length(), code_page); }

// [product], [flags], [window], [pages], [desktop_folder], [batch], [archive] and the record lists.
// volume_size, when not 0, is the archive.volume_size of an installer with volumes (the script does not
// hold it; its layout shows it).
std::string PrintSettings(const InstallScript& script, int code_page = kDefaultCodePage, uint64_t volume_size = 0);
// [languages] (with code_page unless it is the default) and one [messages.NAME] table per language.
std::string PrintMessages(const TextTable& texts, int code_page = kDefaultCodePage);
