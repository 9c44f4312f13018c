// uninstall/uninstall_data.h
// Uninstall.DAT in the uninstall folder: the recorded files, folders and class keys, the texts the
// uninstaller needs and the associations made.
#pragma once

#include "startup/install_run.h"

// Saves the file; a failure goes to the run's error report.
void SaveUninstallData(InstallRun& run);
