/*
 * Reads a product's uninstall record from the machine-wide Software key. Both lookups build the
 * key path the same way, and a key that cannot be opened counts as a product that is not
 * installed.
 */
#include "uninstall/product_lookup.h"

#include <windows.h>

#include "core/folder.h"
#include "core/registry_key.h"

String UninstallRecordPath(const String& key_name) {
  return "Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + key_name;
}

bool FindInstalledProduct(const String& key_name, String* location) {
  // Cleared before the early returns, so a failed lookup cannot leave the caller's old text
  // behind.
  if (location) location->Clear();
  RegistryKey key;
  if (!key.OpenSoftwareKey(UninstallRecordPath(key_name), false, kRegReadOnly)) return false;
  if (!key.ValueExists("UninstallString") && !key.ValueExists("QuietUninstallString")) return false;
  if (location) *location = key.ReadText("InstallLocation", "");
  return true;
}

PreviousInstall ReadPreviousInstall(const String& key_name) {
  PreviousInstall previous;
  RegistryKey key;
  if (!key.OpenSoftwareKey(UninstallRecordPath(key_name), false, kRegReadOnly)) return previous;
  previous.install_location = key.ReadText("InstallLocation", "");
  previous.display_version = key.ReadText("DisplayVersion", "");
  previous.shared_files = key.ReadText("SharedFiles", "");
  previous.product_fonts = key.ReadText("ProductFonts", "");
  // The texts read above stay filled even when the folder is gone, so callers must test exists
  // first.
  previous.exists = !previous.install_location.IsEmpty() && FolderExists(previous.install_location);
  return previous;
}
