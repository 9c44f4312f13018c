// uninstall/uninstall_record.h
// The product's record in Windows' list of installed programs and the uninstaller it names.
#pragma once

#include "startup/install_run.h"

// Writes the uninstaller (run.uninstaller_path) and the record's values; failures go to the error report.
void RegisterProduct(InstallRun& run);
