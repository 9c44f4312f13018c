// ui/dialogs.h
// The modal dialogs of an installation and the common message boxes. Each dialog takes its texts from the
// message table, is owned by the installer window and appears centred on the screen; Esc and the close box
// do nothing. Dialogs return the identifier of the button that closed them (1001 accepts).
#pragma once

#include "core/string.h"

// Language choice: preselects the user's language (else "English", else the first); moving through the
// list changes the current language and, unless ProductFlags bit 42, the window title. 1001 or 1003.
int ShowLanguageDialog();

// True at once when `password` is empty; else true only when the dialog ends with OK, which is enabled
// only while the typed text equals the password exactly.
bool ShowPasswordDialog(const String& password);

enum TextPageKind { kLicensePage, kReadmePage };
// One licence or readme page showing `text`. 1001 or 1003; -1 when the dialog cannot be shown.
int ShowTextPage(TextPageKind kind, const String& text);

// The installation folder: edits `folder` (InstallDir). 1 for OK, 0 for Cancel.
int ShowDirectoryDialog(String& folder);

// The shell's folder browser over the computer's drives, starting at `start`; true with the chosen folder
// in `chosen`.
bool BrowseForFolder(void* owner, const String& start, String& chosen);

// An error message box (caption message 21, or "Error"). Nothing is shown for a blank text, nor in
// AutomaticMode unless ProductFlags bit 35.
void ShowErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Asks message 28; Yes ends the run.
void ConfirmCancel();

// The opening question (message 1, caption message 65); true only for Yes.
bool ShowOpeningPrompt();
