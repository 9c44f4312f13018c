// actions/association_backup.h
// The name of the value beside a key's default value that keeps the default an association replaced:
// the product's display name (as the uninstall record holds it) and " Backup". The installation writes it
// and the uninstaller reads it, both from the same name.
#pragma once

#include "core/string.h"

// display_name + " Backup", every backslash, CR, LF and tab removed.
String AssociationBackupName(const String& display_name);
