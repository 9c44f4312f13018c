// ui/text_table.cpp
#include "ui/text_table.h"

// Stores and looks up the program's texts by message number and language. LookUpMessage fills in
// the placeholders in the stored text and returns a pointer into it, so the pointer holds only
// while that entry is unchanged.
int DefaultLanguageIndex(const Array<String>& language_names) {
  int index = 0;
  for (int i = 0; i < language_names.Count(); ++i)
    if (language_names[i].Compare("English") == 0) index = i;
  return index;
}

const char* LookUpMessage(TextTable& table, int n, const String& product, const String& windows_dir) {
  if (n < 0 || n >= table.entries.Count()) return "";
  Array<String>& entry = table.entries[n];
  // An index of -1, as left by a list without a selection, gives the empty text too.
  if (table.language_index < 0 || table.language_index >= entry.Count()) return "";
  String& text = entry[table.language_index];
  ReplacePlaceholders(text, product, windows_dir);
  return text.c_str();
}

void ReplacePlaceholders(String& text, const String& product, const String& windows_dir) {
  text.Replace("<product>", product.c_str(), String::kIgnoreCase);
  text.Replace("<os>", windows_dir.c_str(), String::kIgnoreCase);
}

void StoreSingleLanguageText(TextTable& table, int n, const String& text) {
  constexpr int kLastMessage = 9999;
  if (n < 0 || n > kLastMessage) return;
  // The table only grows: storing message 5 in an empty table makes 6 entries, of which 0 to 4
  // hold no text.
  if (table.entries.Count() <= n) table.entries.Resize(n + 1);
  Array<String>& entry = table.entries[n];
  entry.Resize(1);
  entry[0] = text;
  entry[0].NormalizeLineBreaks();
}

TextTable& ProcessTextTable() {
  static TextTable table;
  return table;
}
