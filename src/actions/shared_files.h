// actions/shared_files.h
// Shared files, COM servers and type libraries installed with the product: the SharedDLLs reference
// counts of the shared-file queue and the registration of the COM and type-library queues.
#pragma once

#include "core/string.h"
#include "startup/install_run.h"

// Releases the previous installation's references on a reinstall, then raises the reference count of every
// queued shared file and lists it in run.shared_files_text; a failure goes to the run's error report.
void CountSharedFiles(InstallRun& run);

// Registers each queued COM server, then each type library, with their log lines.
void RegisterComServers(InstallRun& run);

// Calls the COM server's DllUnregisterServer; false when the file does not load, has no such function or
// the function reports a failure.
bool UnregisterComServer(const String& path);

// Registers / unregisters a type library file with OLE Automation; false on failure, with the thread's
// last error telling why when the system gave one.
bool RegisterTypeLibrary(const String& path);
bool UnregisterTypeLibrary(const String& path);
