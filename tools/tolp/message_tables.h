// tools/tolp/message_tables.h
// The builder's complete translations of the runtime's messages. A manifest language whose name is one of a
// table's names (its own name, "Deutsch", or its English one, "German") gets every message of that table;
// the author's overrides still come first, and any other language gets the English defaults. The runtime
// shows every text of an installer in one Windows code page, so each table says the code page it is written
// for.
#pragma once

#include <string>
#include <vector>

#include "default_messages.h"

struct MessageTable {
  const char* code;          // "de", "pt-BR", ...
  const char* native_name;   // UTF-8, as the language calls itself: "Deutsch", "日本語"
  const char* english_name;  // "German", "Japanese"
  int code_page;             // the Windows ANSI code page of the language
  const char* const* texts;  // kMessageCount UTF-8 texts, in the order of the message numbers
};

// Every built-in translation (English, the defaults, is not among them).
const std::vector<MessageTable>& MessageTables();

// The table whose native or English name is `utf8_name`, or nullptr.
const MessageTable* FindMessageTable(const std::string& utf8_name);

// The code page of the tables the named languages get, for a manifest that gives none: 0 when no name has a
// table; -1 when two tables need different code pages, with `conflict` naming them ("Deutsch needs code page
// 1252, Русский 1251").
int TablesCodePage(const std::vector<std::string>& utf8_names, std::string& conflict);

// The translations, one file each.
extern const char* const kGermanMessages[kMessageCount];
extern const char* const kFrenchMessages[kMessageCount];
extern const char* const kSpanishMessages[kMessageCount];
extern const char* const kItalianMessages[kMessageCount];
extern const char* const kDutchMessages[kMessageCount];
extern const char* const kBrazilianPortugueseMessages[kMessageCount];
extern const char* const kPolishMessages[kMessageCount];
extern const char* const kRussianMessages[kMessageCount];
extern const char* const kJapaneseMessages[kMessageCount];
