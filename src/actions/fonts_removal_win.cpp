// Removing a font's registration from the system's font list.
#include <windows.h>

#include "actions/fonts.h"
#include "core/registry_key.h"

bool UnregisterFont(const String& registered_name) {
  RegistryKey key;
  if (!key.OpenKey(HKEY_LOCAL_MACHINE, FontsKeyPath(), 0)) return false;
  return key.DeleteValue(registered_name) == kRegDeleted;
}
