// Shortcuts are built on their own; until then these steps do nothing.
#include "actions/shortcuts.h"

void MakeShortcuts(InstallRun&) {}
void MakeUninstallerShortcuts(InstallRun&) {}
void RefreshDesktop() {}
