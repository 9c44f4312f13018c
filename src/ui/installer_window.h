// ui/installer_window.h
// The installer window: the borderless background window, class "ZEP Window Class", that covers the
// screen (or its work area) while the installer or the uninstaller runs, painted from the process-wide
// WindowAppearance. Dialogs and message boxes are owned by it.
#pragma once

#include <windows.h>

// Registers the class the first time, creates the window, shows and activates it. A failure is fatal.
HWND CreateInstallerWindow(HINSTANCE instance, HWND owner);

// Repaints the window after a change of the title; nothing when there is no window.
void RepaintInstallerWindow();
