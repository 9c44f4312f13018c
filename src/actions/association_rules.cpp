/*
 * Decides an association from strings alone, leaving registry access to the caller.
 * InitialAssociationClass picks the starting class; when that is marked taken, the extension's
 * default value must pass through TakeExtensionClass before the name can serve as a key.
 */
#include "actions/association_rules.h"

bool AssociationApplies(const FileAssociation& record, const String& language_name) {
  if (record.extension.IsEmpty()) return false;
  return record.language.IsEmpty() || record.language.Equals(language_name);
}

String ExtensionKeyName(const String& extension) {
  return extension.BeginsWith(".") ? extension : "." + extension;
}

AssociationClass InitialAssociationClass(const String& file_class) {
  AssociationClass chosen;
  if (file_class.IsEmpty() || file_class.BeginsWith("!")) {
    // "!Doc" leaves "Doc" as the fallback; "" and "!" both leave an empty name.
    chosen.name = file_class.Mid(1);
    chosen.taken = true;
    return chosen;
  }
  chosen.name = file_class;
  return chosen;
}

bool MayCreateExtensionKey(const String& file_class) { return !file_class.IsEmpty(); }

bool TakeExtensionClass(AssociationClass& chosen, const String& extension_default) {
  if (!extension_default.IsEmpty()) {
    // taken stays true, so the caller does not rewrite a default that already names this class.
    chosen.name = extension_default;
    return true;
  }
  // An empty name would make the class key HKEY_CLASSES_ROOT itself.
  if (chosen.name.IsEmpty()) return false;
  chosen.taken = false;
  return true;
}

bool NeedsBackup(const String& current, const String& value) {
  return !current.IsBlank() && !current.EqualsIgnoreCase(value);
}

String AssociationLine(const String& extension, const String& file_class, const String& verb) {
  return extension + "~!~" + file_class + "~!~" + verb + "\r\n";
}
