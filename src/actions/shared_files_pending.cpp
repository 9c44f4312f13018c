// Shared-file counts and COM registration are built on their own; until then these steps do nothing.
#include "actions/shared_files.h"

void CountSharedFiles(InstallRun&) {}
void RegisterComServers(InstallRun&) {}
