// ui/text_table.cpp
#include "ui/text_table.h"

int DefaultLanguageIndex(const Array<String>& language_names) {
  int index = 0;
  for (int i = 0; i < language_names.Count(); ++i)
    if (language_names[i].Compare("English") == 0) index = i;
  return index;
}

const char* LookUpMessage(TextTable& table, int n, const String& product, const String& windows_dir) {
  if (n < 0 || n >= table.entries.Count()) return "";
  Array<String>& entry = table.entries[n];
  if (table.language_index < 0 || table.language_index >= entry.Count()) return "";
  String& text = entry[table.language_index];
  text.Replace("<product>", product.c_str(), String::kIgnoreCase);
  text.Replace("<os>", windows_dir.c_str(), String::kIgnoreCase);
  return text.c_str();
}

TextTable& ProcessTextTable() {
  static TextTable table;
  return table;
}
