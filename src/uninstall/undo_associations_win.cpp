// Undoing the file associations: the default values they replaced come back from their backup values, and
// the keys they made go once nothing but their own values is left in them. A key that another program uses
// as well (another verb under "shell", a value of its own, an extension that names another class by now)
// stays as it is.
#include <windows.h>

#include "actions/association_backup.h"
#include "core/registry_key.h"
#include "uninstall/undo_actions.h"

namespace {

// Puts the saved default value back into the current key. A blank backup is removed as well; a backup that
// cannot be written back stays. True when an earlier default came back: the key was there before.
bool RestoreDefault(RegistryKey& key, const String& backup_name) {
  if (!key.ValueExists(backup_name)) return false;
  const String saved = key.ReadText(backup_name, "");
  if (saved.IsBlank()) {
    key.DeleteValue(backup_name);
    return false;
  }
  if (!key.WriteText("", saved, 0)) return false;
  key.DeleteValue(backup_name);
  return true;
}

// No sub-key, and no value but the default one.
bool HoldsOnlyDefault(const RegistryKey& key) {
  DWORD sub_keys = 0, values = 0;
  if (RegQueryInfoKeyA(key.CurrentKey(), nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return sub_keys == 0 && (values == 0 || (values == 1 && key.ValueExists("")));
}

// Deletes the sub-key of the current key when it holds only its default value and that value is not an
// earlier one put back. True when it was deleted.
bool DeleteSubKeyIfOurs(RegistryKey& parent, const String& name, bool restored) {
  if (restored || parent.OpenSubKey(name, kRegOpenOnly) == kRegOpenFailed) return false;
  const bool ours = HoldsOnlyDefault(parent);
  parent.CloseKey();
  return ours && parent.DeleteSubKey(name, 0) == kRegDeleted;
}

// Restores the default value of the sub-key, then deletes it when nothing else is left in it.
void RestoreSubKey(RegistryKey& parent, const String& name, const String& backup_name) {
  if (parent.OpenSubKey(name, kRegOpenOnly) == kRegOpenFailed) return;
  const bool restored = RestoreDefault(parent, backup_name);
  parent.CloseKey();
  DeleteSubKeyIfOurs(parent, name, restored);
}

// The verb goes unless its command had an earlier value; "shell" goes when no other verb is left in it.
void RestoreVerb(RegistryKey& class_key, const String& verb, const String& backup_name) {
  if (class_key.OpenSubKey("shell", kRegOpenOnly) == kRegOpenFailed) return;
  const bool shell_restored = RestoreDefault(class_key, backup_name);
  if (!verb.IsBlank() && class_key.OpenSubKey(verb, kRegOpenOnly) != kRegOpenFailed) {
    bool command_restored = false;
    if (class_key.OpenSubKey("command", kRegOpenOnly) != kRegOpenFailed) {
      command_restored = RestoreDefault(class_key, backup_name);
      class_key.CloseKey();
    }
    class_key.CloseKey();
    if (!command_restored) class_key.DeleteSubKey(verb, 0);
  }
  class_key.CloseKey();
  DeleteSubKeyIfOurs(class_key, "shell", shell_restored);
}

// The extension is restored only while it still names the class: one that another program has taken since
// is left alone. True when it is still this association's to delete: it names the class and had no earlier
// default.
bool RestoreExtension(const AssociationTriple& triple, const String& backup_name) {
  RegistryKey extension;
  if (extension.OpenKey(HKEY_CLASSES_ROOT, triple.extension, kRegOpenOnly) == kRegOpenFailed) return false;
  if (!extension.ReadText("", "").EqualsIgnoreCase(triple.file_class)) return false;
  return !RestoreDefault(extension, backup_name);
}

bool ClassKeyExists(const String& name) {
  HKEY key = nullptr;
  const LONG status = RegOpenKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_QUERY_VALUE, &key);
  if (status == ERROR_SUCCESS) RegCloseKey(key);
  return status != ERROR_FILE_NOT_FOUND;
}

// Keys directly below HKEY_CLASSES_ROOT are deleted from the root opened as a parent (DeleteKeyAtPath needs
// a parent path, which ".txt" does not have).
void RestoreAssociation(const AssociationTriple& triple, const String& backup_name) {
  if (triple.extension.IsBlank() || triple.file_class.IsBlank()) return;
  const bool extension_ours = RestoreExtension(triple, backup_name);
  RegistryKey classes;
  if (classes.OpenKey(HKEY_CLASSES_ROOT, "", kRegOpenOnly) == kRegOpenFailed) return;
  bool class_gone = !ClassKeyExists(triple.file_class);
  if (!class_gone && classes.OpenSubKey(triple.file_class, kRegOpenOnly) != kRegOpenFailed) {
    const bool restored = RestoreDefault(classes, backup_name);
    RestoreSubKey(classes, "DefaultIcon", backup_name);
    RestoreVerb(classes, triple.verb, backup_name);
    classes.CloseKey();
    class_gone = DeleteSubKeyIfOurs(classes, triple.file_class, restored);
  }
  if (class_gone && extension_ours) DeleteSubKeyIfOurs(classes, triple.extension, false);
}

}  // namespace

void RestoreAssociations(const Array<AssociationTriple>& triples, const String& display_name) {
  const String backup_name = AssociationBackupName(display_name);
  for (const AssociationTriple& triple : triples) RestoreAssociation(triple, backup_name);
}
