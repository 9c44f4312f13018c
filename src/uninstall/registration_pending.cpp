// The uninstall record and Uninstall.DAT are built on their own; until then these steps do nothing.
#include "uninstall/uninstall_data.h"
#include "uninstall/uninstall_record.h"

void RegisterProduct(InstallRun&) {}
void SaveUninstallData(InstallRun&) {}
