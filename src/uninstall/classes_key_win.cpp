/*
 * Deletes the key through the opened root; kRegNoKey also reports a root that failed to open.
 */
#include "uninstall/classes_key.h"

#include <windows.h>

int DeleteClassesKey(const String& path) {
  RegistryKey root;
  if (root.OpenKey(HKEY_CLASSES_ROOT, "", kRegOpenOnly) == kRegOpenFailed) return kRegNoKey;
  return root.DeleteSubKey(path, 0);
}
