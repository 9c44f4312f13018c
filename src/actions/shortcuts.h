// actions/shortcuts.h
// Shortcuts of an installation: the settings' Shortcut records (with those the file entries and the
// uninstaller added), the uninstaller's own shortcuts, and the desktop refresh afterwards.
//
// Where they go: the desktop, the product's group under the Start menu's Programs folder and the Startup
// folder, each the all-users folder when ShortcutMode is 1, else the current user's. With a
// DesktopFolderName, desktop shortcuts go into a folder of that name on the desktop, which gets its own icon
// through its Desktop.ini ([.ShellClassInfo] IconFile, IconIndex 0). Every shortcut made is recorded for
// the uninstaller unless its record is permanent; one that cannot be made puts the message-31 line, its path
// and the system's reason into the error report. With the detailed log each made shortcut gets a log line.
#pragma once

#include "startup/install_run.h"

// Every Shortcut record of the settings, in list order.
void MakeShortcuts(InstallRun& run);
// The uninstaller's shortcuts in the product's Start-menu group (bit 1) and in the uninstall folder (bit 38).
void MakeUninstallerShortcuts(InstallRun& run);
// Tells the shell that the desktop folder (the all-users one when ShortcutMode is 1) changed.
void RefreshDesktop();
