// uninstall/uninstall_data.h
// Uninstall.DAT in the uninstall folder: the recorded files, folders and class keys, the texts the
// uninstaller needs and the associations made (layout in uninstall/uninstall_data_text.h).
#pragma once

#include "core/string.h"
#include "startup/install_run.h"

// Creates or replaces the file at path with the file list, the saved messages of this process's text table
// and the association lines. False when it cannot be written; the thread's last error then tells why.
bool WriteUninstallData(const String& path, const String& file_list, const String& associations);

// Saves UninstallDir\Uninstall.DAT with the recorded file list and the run's associations; a failure goes to
// the run's error report.
void SaveUninstallData(InstallRun& run);
