// startup/process.h
// How the process ends and keeps its windows alive. Every end of the process goes through ExitInstaller,
// whose exit code is always 1. The FATAL ERROR box (task-modal, error icon, owned by OwnerWindow, shown in
// AutomaticMode too) is the handler of core FatalError, so pure code ends the run with FatalError and the
// user sees the same box.
#pragma once

// Installs ShowFatalError as the handler of FatalError. Called first thing at entry.
void InstallFatalErrorBox();

// Destroys the progress dialog, minimises and destroys the installer window, pumps once, uninitialises OLE
// and ends the process with exit code 1.
[[noreturn]] void ExitInstaller();

// The "FATAL ERROR" box with text, then ExitInstaller.
[[noreturn]] void ShowFatalError(const char* text);
[[noreturn]] void ShowFatalErrorFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The usage text with text in its first line and the program's file name, in the FATAL ERROR box.
[[noreturn]] void ShowUsage(const char* text);

// Dispatches every pending message of the thread. True as soon as a dispatched message was WM_DESTROY,
// WM_CLOSE or WM_QUIT; false when the queue is empty.
bool PumpMessages();
// PumpMessages at most once every few milliseconds, for loops that call it after each small piece of work
// (each file of an extraction): every look at the queue is a round trip to the window system. False when
// it did not look.
bool PollMessages();

// The owner of every message box: the progress dialog if it exists, else the installer window (or none).
// An HWND.
void* OwnerWindow();

// The hourglass cursor, and back to no cursor.
void ShowWaitCursor();
void RestoreCursor();

// Tells every top-level window that the set of fonts changed.
void BroadcastFontChange();
