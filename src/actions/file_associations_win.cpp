// File associations under HKEY_CLASSES_ROOT: the extension key names its class, the class key holds the
// description, the icon and the verb with its command. Every default value a write replaces is kept in the
// backup value beside it, so the uninstaller can put it back.
#include <windows.h>

#include "actions/association_backup.h"
#include "actions/association_rules.h"
#include "actions/file_associations.h"
#include "actions/folder_variables.h"
#include "actions/record_display_name.h"
#include "actions/shell_notify.h"
#include "core/registry_key.h"
#include "startup/install_script_load.h"
#include "ui/text_table.h"

namespace {

constexpr LONG kAssociationsChanged = 0x08000000;  // SHCNE_ASSOCCHANGED
constexpr UINT kIdList = 0;                        // SHCNF_IDLIST

// Writes value as the current key's default value, first saving a different, non-blank default under the
// backup name. A REG_EXPAND_SZ default (the usual DefaultIcon) keeps its type in the backup.
bool WriteDefaultKeepingBackup(RegistryKey& key, const String& value, const String& backup_name) {
  const String current = key.ReadText("", "");
  if (NeedsBackup(current, value)) {
    DWORD type = REG_NONE;
    RegQueryValueExA(key.CurrentKey(), "", nullptr, &type, nullptr, nullptr);
    key.WriteText(backup_name, current, type == REG_EXPAND_SZ ? uint32_t{kRegExpandText} : 0u);
  }
  return key.WriteText("", value, 0);
}

String Expanded(const String& text) {
  String expanded = text;
  ExpandFolderVariables(expanded);
  return expanded;
}

const String& CurrentLanguageName() {
  static const String none;
  const TextTable& table = ProcessTextTable();
  const int index = table.language_index;
  return index >= 0 && index < table.language_names.Count() ? table.language_names[index] : none;
}

void ReportFailure(InstallRun& run, const char* text, const String& extension) {
  run.error_report.AppendFormat("%s:  \"%s\".\r\n\r\n", text, extension.c_str());
}

// The extension key's part: false, reported, when the record ends here. A given class whose key cannot be
// opened still goes on to its class key.
bool AssociateExtension(InstallRun& run, const FileAssociation& record, const String& extension,
                        AssociationClass& chosen, const String& backup_name) {
  RegistryKey key;
  const uint32_t options = MayCreateExtensionKey(record.file_class) ? 0u : uint32_t{kRegOpenOnly};
  if (!key.OpenKey(HKEY_CLASSES_ROOT, extension, options)) {
    if (!chosen.taken) return true;
    ReportFailure(run, "Association failed/key inaccessible", extension);
    return false;
  }
  if (!chosen.taken) {
    WriteDefaultKeepingBackup(key, chosen.name, backup_name);
    return true;
  }
  if (!TakeExtensionClass(chosen, key.ReadText("", ""))) {
    ReportFailure(run, "Association failed/no label", extension);
    return false;
  }
  // A "!" class the extension did not have is now given: the extension is made to name it.
  if (!chosen.taken) WriteDefaultKeepingBackup(key, chosen.name, backup_name);
  return true;
}

// The verb below the open "shell" key; true when its command was written.
bool WriteVerb(RegistryKey& key, const FileAssociation& record, const String& backup_name) {
  if (record.options & 1u) WriteDefaultKeepingBackup(key, record.verb, backup_name);
  if (!key.OpenSubKey(record.verb, 0)) return false;
  key.WriteText("", record.label, 0);
  if (!key.OpenSubKey("command", 0)) return false;
  return WriteDefaultKeepingBackup(key, Expanded(record.command), backup_name);
}

// The class key's part; true when the association succeeded (its command was written).
bool AssociateClass(const FileAssociation& record, const AssociationClass& chosen, const String& backup_name) {
  RegistryKey key;
  if (!key.OpenKey(HKEY_CLASSES_ROOT, chosen.name, 0)) return false;
  if (!chosen.taken && !record.description.IsBlank()) {
    WriteDefaultKeepingBackup(key, record.description, backup_name);
  }
  if (!record.icon.IsBlank() && key.OpenSubKey("DefaultIcon", 0)) {
    WriteDefaultKeepingBackup(key, Expanded(record.icon), backup_name);
    key.CloseKey();
  }
  return key.OpenSubKey("shell", 0) && WriteVerb(key, record, backup_name);
}

void MakeFileAssociation(InstallRun& run, const FileAssociation& record, const String& backup_name) {
  if (!AssociationApplies(record, CurrentLanguageName())) return;
  const String extension = ExtensionKeyName(record.extension);
  // A blank verb would write the command into "shell" itself, where no backup is kept for it.
  if (record.verb.IsBlank()) {
    ReportFailure(run, "Failed to associate file type", extension);
    return;
  }
  AssociationClass chosen = InitialAssociationClass(record.file_class);
  if (!AssociateExtension(run, record, extension, chosen, backup_name)) return;
  const bool made = AssociateClass(record, chosen, backup_name);
  run.associations += AssociationLine(extension, chosen.name, record.verb);
  if (!made) ReportFailure(run, "Failed to associate file type", extension);
}

}  // namespace

void MakeFileAssociations(InstallRun& run) {
  const String backup_name = AssociationBackupName(UninstallerDisplayName());
  for (const FileAssociation& record : Settings().file_associations) MakeFileAssociation(run, record, backup_name);
  NotifyAssociationsChanged();
}

void NotifyAssociationsChanged() { NotifyShellChange(kAssociationsChanged, kIdList, nullptr, nullptr); }
