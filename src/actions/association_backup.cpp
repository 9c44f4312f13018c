/*
 * Appends the suffix, then strips characters that would upset a registry value's name.
 */
#include "actions/association_backup.h"

String AssociationBackupName(const String& display_name) {
  String name = display_name + " Backup";
  for (const char c : "\\\r\n\t") {
    // The loop also reaches the literal's closing NUL, which is skipped.
    if (c) name.RemoveAll(c);
  }
  return name;
}
