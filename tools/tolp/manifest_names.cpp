// tools/tolp/manifest_names.cpp
#include "manifest_names.h"

#include <cstring>
#include <map>
#include <string>

// Translates between the words of a manifest and the numbers they stand for. ValueOf goes from
// word to number, NameOf from number to word, and NameList joins a table's words for error
// messages. These functions scan until they meet a null name, so a new table needs that closing
// entry or the scan runs past its end.
const NamedValue kShortcutModes[] = {{"current_user", 0}, {"all_users", 1}, {nullptr, 0}};
// The values are separate bits, so several systems combine by OR: winxp with win2003 is 256 + 512
// = 768. NameOf compares whole values and has no name for such a sum; it must be asked bit by bit.
const NamedValue kExcludedSystems[] = {
    {"unknown", 1}, {"win32s", 2},    {"win95", 4},   {"win98", 8},     {"winme", 16},   {"nt3", 32},
    {"nt4", 64},    {"win2000", 128}, {"winxp", 256}, {"win2003", 512}, {"vista", 1024}, {nullptr, 0}};
const NamedValue kProgressPositions[] = {
    {"centre", 0},        {"top_left", 1},     {"top_centre", 2},  {"top_right", 3},    {"bottom_left", 4},
    {"bottom_centre", 5}, {"bottom_right", 6}, {"middle_left", 7}, {"middle_right", 8}, {"template", 9},
    {nullptr, 0}};
const NamedValue kTitlePositions[] = {{"none", 0},        {"top_left", 1},      {"top_centre", 2},
                                      {"top_right", 3},   {"bottom_left", 4},   {"bottom_centre", 5},
                                      {"bottom_right", 6}, {nullptr, 0}};
const NamedValue kStretchModes[] = {{"fit", 1}, {"whole_multiple", 2}, {"tile", 3}, {"stretch", 4}, {nullptr, 0}};
const NamedValue kDeletionConditions[] = {{"always", 0},        {"date_is", 1},      {"date_from", 2},
                                          {"date_until", 3},    {"size_is", 4},      {"size_at_least", 5},
                                          {"size_at_most", 6},  {nullptr, 0}};
const NamedValue kUninstallValueTypes[] = {{"text", 1}, {"expand_text", 2}, {"dword", 4}, {nullptr, 0}};
const NamedValue kFileKinds[] = {{"install_dir", 0}, {"shared", 1},       {"font", 4},
                                 {"startup", 5},     {"system", 6},       {"com_server", 7},
                                 {"type_library", 8}, {"versioned", 9},   {nullptr, 0}};
// These values already sit in bits 2 and 3 of a file's options, which is why the file reader can
// mask them with 0xC and OR them in unshifted.
const NamedValue kOverwriteModes[] = {
    {"always", 0}, {"never", 4}, {"if_missing", 8}, {"if_missing_keep_existing", 12}, {nullptr, 0}};
const NamedValue kFileAttributes[] = {{"read_only", 0x1}, {"hidden", 0x2},      {"system", 0x4},
                                      {"archive", 0x20},  {"temporary", 0x100}, {"offline", 0x1000},
                                      {nullptr, 0}};

const char* NameOf(const NamedValue* table, int64_t value) {
  for (const NamedValue* n = table; n->name; ++n)
    if (n->value == value) return n->name;
  return nullptr;
}

bool ValueOf(const NamedValue* table, const char* name, int64_t& value) {
  for (const NamedValue* n = table; n->name; ++n)
    if (std::strcmp(n->name, name) == 0) {
      value = n->value;
      return true;
    }
  return false;
}

const char* NameList(const NamedValue* table) {
  // Each list is built on the first request and kept for the rest of the run, so the returned
  // pointer stays valid; adding another table to the map does not move it.
  static std::map<const NamedValue*, std::string> lists;
  std::string& list = lists[table];
  if (!list.empty()) return list.c_str();
  for (const NamedValue* n = table; n->name; ++n) {
    // The entry after n tells whether n is the last name, giving "text", "expand_text" or "dword".
    if (n != table) list += n[1].name ? ", " : " or ";
    list += std::string("\"") + n->name + "\"";
  }
  return list.c_str();
}
