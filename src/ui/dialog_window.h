// ui/dialog_window.h
// What every dialog of the installer shares: running a template from the program's resources, placing a
// dialog on the screen, and setting a control's text from the message table.
#pragma once

#include <windows.h>

// Runs the modal dialog `template_name`, owned by the installer window (none when it does not exist), with
// `parameter` for its WM_INITDIALOG. Returns the EndDialog result, -1 when it cannot be created.
INT_PTR RunDialog(const char* template_name, DLGPROC procedure, LPARAM parameter);

// Centres a window on the screen; a null window does nothing.
void CenterOnScreen(HWND window);

// Moves a window to one of nine screen positions (0 centre, 1 top left ... 8 right centre; see
// ui/dialog_placement.h); any other code leaves it where it is.
void PlaceDialog(HWND window, int code);

// Sets the text of control `id` (0: the dialog's caption) to message `message`.
void SetMessageText(HWND dialog, int id, int message);
