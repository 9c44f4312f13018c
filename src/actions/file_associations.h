// actions/file_associations.h
// File types of the settings under HKEY_CLASSES_ROOT: class, description, icon and verb, each earlier
// value saved for the uninstaller.
#pragma once

#include "startup/install_run.h"

// Makes every FileAssociation record, then tells the shell that associations changed.
void MakeFileAssociations(InstallRun& run);
