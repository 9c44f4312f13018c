// actions/shortcuts.h
// Shortcuts of an installation: the settings' Shortcut records (with those the file entries and the
// uninstaller added), the uninstaller's own shortcuts, and the desktop refresh afterwards.
#pragma once

#include "startup/install_run.h"

// Every Shortcut record of the settings, in list order.
void MakeShortcuts(InstallRun& run);
// The uninstaller's shortcuts in the product's Start-menu group and in the uninstall folder.
void MakeUninstallerShortcuts(InstallRun& run);
// Tells the shell that the desktop folder changed.
void RefreshDesktop();
