// uninstall/classes_key.h
// Deleting a key under HKEY_CLASSES_ROOT with everything below it. A key right below the root (".txt",
// "txtfile") has no parent path for DeleteKeyAtPath, so the root itself is opened as the parent.
#pragma once

#include "core/registry_key.h"
#include "core/string.h"

// The RegistryDeleteResult of deleting the key path (one name or several joined by backslashes).
int DeleteClassesKey(const String& path);
