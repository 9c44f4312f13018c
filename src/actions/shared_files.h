// actions/shared_files.h
// Shared files, COM servers and type libraries installed with the product: the SharedDLLs reference
// counts of the shared-file queue and the registration of the COM and type-library queues.
#pragma once

#include "startup/install_run.h"

// Raises the reference count of every queued shared file (releasing the previous installation's on a
// reinstall); a failure goes to the run's error report.
void CountSharedFiles(InstallRun& run);

// Registers each queued COM server, then each type library, with their log lines.
void RegisterComServers(InstallRun& run);
