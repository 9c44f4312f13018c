// tests/host/script_list_entries.h
// The number of list entries in a script as read. Each one comes from at least one byte of the block,
// except the texts of the message entry that the end cut in two (at most one per language), so the
// reader's tests and its fuzz target can see that a count declared beyond the end makes no entries.
#pragma once

#include <cstddef>

#include "startup/install_script.h"

inline size_t ListEntries(const InstallScript& s) {
  size_t n = s.license_texts.Count() + s.readme_texts.Count() + s.file_deletions.Count() +
             s.file_associations.Count() + s.shortcuts.Count() + s.uninstall_data.Count() +
             s.texts.language_names.Count();
  for (const Array<String>& entry : s.texts.entries) n += entry.Count();
  return n;
}
