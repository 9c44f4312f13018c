// Removing the whole installation folder when the product asks for it (ProductFlags bit 10).
#include "actions/restart_files.h"
#include "uninstall/folder_removal.h"
#include "uninstall/undo_actions.h"

// RemoveTree refuses Program Files, the Windows folder and every other folder of the machine, so a record
// naming one of them removes nothing.
void RemoveInstallFolder(const String& install_dir) { RemoveTree(install_dir, kRemoveNow); }
