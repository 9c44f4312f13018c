// tools/tolp/message_tables.cpp
#include "message_tables.h"

// The list is built on the first call and never changed afterwards, so references and pointers
// into it stay good for the rest of the run. FindMessageTable relies on that when it returns the
// address of an entry.
const std::vector<MessageTable>& MessageTables() {
  static const std::vector<MessageTable> tables = {
      {"de", "Deutsch", "German", 1252, kGermanMessages},
      {"fr", "Français", "French", 1252, kFrenchMessages},
      {"es", "Español", "Spanish", 1252, kSpanishMessages},
      {"it", "Italiano", "Italian", 1252, kItalianMessages},
      {"nl", "Nederlands", "Dutch", 1252, kDutchMessages},
      {"pt-BR", "Português (Brasil)", "Portuguese (Brazil)", 1252, kBrazilianPortugueseMessages},
      {"pl", "Polski", "Polish", 1250, kPolishMessages},
      {"ru", "Русский", "Russian", 1251, kRussianMessages},
      {"ja", "日本語", "Japanese", 932, kJapaneseMessages},
  };
  return tables;
}

// The comparison is exact, byte for byte: "Deutsch" and "German" both find the first table, while
// "deutsch" or the code "de" finds none.
const MessageTable* FindMessageTable(const std::string& utf8_name) {
  for (const MessageTable& t : MessageTables())
    if (utf8_name == t.native_name || utf8_name == t.english_name) return &t;
  return nullptr;
}

int TablesCodePage(const std::vector<std::string>& utf8_names, std::string& conflict) {
  const MessageTable* first = nullptr;
  std::string first_name;
  for (const std::string& name : utf8_names) {
    const MessageTable* t = FindMessageTable(name);
    // A language without a table gets the English defaults and has no say in the code page.
    if (!t) continue;
    if (!first) {
      // The first table found sets the code page. Comparing each later one with it is enough,
      // since all accepted so far agree with it.
      first = t;
      first_name = name;
    } else if (t->code_page != first->code_page) {
      // For "Deutsch", "Polski" the loop keeps 1252 from the first, meets 1250 at the second and
      // stops here; a later clash is not reported. In the other outcomes `conflict` keeps what the
      // caller had in it.
      conflict = first_name + " needs code page " + std::to_string(first->code_page) + ", " + name + " " +
                 std::to_string(t->code_page);
      return -1;
    }
  }
  return first ? first->code_page : 0;
}
