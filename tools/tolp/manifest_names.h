// tools/tolp/manifest_names.h
// The readable names a manifest uses for numbered settings. The manifest reader turns names into numbers,
// `tolp inspect` numbers back into names, both from these tables.
#pragma once

#include <cstdint>

struct NamedValue {
  const char* name;
  int64_t value;
};

// Each table ends with {nullptr, 0}.
extern const NamedValue kShortcutModes[];       // product.shortcut_mode
extern const NamedValue kExcludedSystems[];     // product.excluded_systems (bit values)
extern const NamedValue kProgressPositions[];   // window.progress_position
extern const NamedValue kTitlePositions[];      // window.title_position
extern const NamedValue kStretchModes[];        // window.stretch_mode
extern const NamedValue kDeletionConditions[];  // delete.when
extern const NamedValue kUninstallValueTypes[]; // uninstall_value.type
extern const NamedValue kFileKinds[];           // file.kind
extern const NamedValue kOverwriteModes[];      // file.overwrite
extern const NamedValue kFileAttributes[];      // file.attributes (bit values)

// The name of a value, or nullptr when the table has none for it.
const char* NameOf(const NamedValue* table, int64_t value);
// The value of a name; false when the table has no such name.
bool ValueOf(const NamedValue* table, const char* name, int64_t& value);
// The names of a table as "a", "b" or "c", for messages.
const char* NameList(const NamedValue* table);
