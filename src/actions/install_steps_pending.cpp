// Steps of an installation whose actions are built on their own: each is called at its place in the
// sequence and does nothing yet.
#include "actions/file_associations.h"
#include "actions/path_change.h"
#include "actions/shared_files.h"
#include "actions/shortcuts.h"
#include "uninstall/uninstall_data.h"
#include "uninstall/uninstall_record.h"

void CountSharedFiles(InstallRun&) {}
void RegisterComServers(InstallRun&) {}
void MakeShortcuts(InstallRun&) {}
void MakeUninstallerShortcuts(InstallRun&) {}
void RefreshDesktop() {}
void MakeFileAssociations(InstallRun&) {}
String ModifyPath(bool) { return String(); }
void RegisterProduct(InstallRun&) {}
void SaveUninstallData(InstallRun&) {}
