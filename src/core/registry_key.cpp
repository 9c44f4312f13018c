/*
 * Cuts a registry path in two; without a backslash, -1 + 1 leaves key_path empty.
 */
#include "core/registry_key.h"

void SplitRegistryPath(const String& path, String& key_path, String& value_name) {
  int separator = path.Find("\\", path.Length(), String::kBackward);
  key_path = path.Left(separator + 1);
  value_name = path.Mid(separator + 1);
}
