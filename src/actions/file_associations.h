// actions/file_associations.h
// File types of the settings under HKEY_CLASSES_ROOT: class, description, icon and verb, each default value
// they replace saved beside it (actions/association_backup.h) for the uninstaller, which restores it from the
// associations the run lists for Uninstall.DAT.
#pragma once

#include "startup/install_run.h"

// Makes every FileAssociation record that applies, in order, listing each one that reached its class in
// run.associations and reporting each failure in run.error_report; then tells the shell that associations
// changed.
void MakeFileAssociations(InstallRun& run);

// Tells the shell that file associations changed (SHCNE_ASSOCCHANGED).
void NotifyAssociationsChanged();
