// ui/text_table.h
// The TextTable: every text the installer and the uninstaller show, by message number and language.
// Entry n holds one text per language (the uninstaller's entries hold one); every line break in a stored
// text is CR LF. A lookup substitutes "<product>" with the product name and then "<os>" with the Windows
// folder, ignoring letter case, in the stored text itself: an entry's placeholders are resolved at its
// first lookup, and an inserted text is never scanned again.
#pragma once

#include "core/array.h"
#include "core/string.h"

struct TextTable {
  Array<String> language_names;
  int language_index = 0;          // the current language
  Array<Array<String>> entries;    // entries[message][language]
};

// The language a new table starts in: the last name equal to "English" exactly, else 0.
int DefaultLanguageIndex(const Array<String>& language_names);

// Replaces every "<product>" (ignoring case) with the product name, then every "<os>" with the Windows
// folder; inserted texts are not scanned again. The licence and readme pages use it on copies of their texts.
void ReplacePlaceholders(String& text, const String& product, const String& windows_dir);

// Stores the text of message n in language 0, as the uninstaller loads its messages: the table grows to
// n + 1 entries when needed and the entry holds this one text, its line breaks made CR LF. Negative n or n
// beyond the largest message number (9999) is ignored.
void StoreSingleLanguageText(TextTable& table, int n, const String& text);

// Message n in the table's current language after substitution; "" (never null) for a number outside the
// table, a language beyond the entry or a text never stored. Changes the stored text.
const char* LookUpMessage(TextTable& table, int n, const String& product, const String& windows_dir);

// The table of this process: filled once by the install script reader or the uninstaller, empty before.
TextTable& ProcessTextTable();

// Message n of this process's table in the current language, with the product name and the Windows folder
// substituted; never null.
const char* GetMessageText(int n);
