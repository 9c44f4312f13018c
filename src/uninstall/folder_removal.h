// uninstall/folder_removal.h
// Removing folders an installation made: one folder once it is empty, a chain of empty folders up to the
// first guarded one, and a whole tree. A drive root is never removed.
#pragma once

#include "core/array.h"
#include "core/string.h"

// Removes the folder when it is empty (one trailing backslash ignored); paths of three characters or fewer
// fail without a call to the system. True when the folder was removed.
bool RemoveEmptyDir(const String& path);

// Removes the folder (an absolute path) when it is empty, then each folder above it while it is empty,
// stopping at the first guarded folder (uninstall/folder_guard.h) and at the first that does not go. False
// only when the folder itself is not guarded and stayed because its removal failed.
bool RemoveEmptyFolders(const String& folder, const Array<String>& guarded);

// Removes the folder with everything in it, deleting files with the options of RemoveFile (0: now, the
// read-only attribute cleared first). The path is taken in its full long form first; a path that is not
// absolute, a device path, and any guarded folder of the machine (GuardedFolders(false): drive and share
// roots, Windows, system, Program Files, the Programs folders, ... and every folder holding one) are refused
// untouched. A reparse point (junction, symbolic link) is removed itself, never entered. The walk goes on past
// failures; true when everything went, else false with the thread's last error set to that of the last
// failure.
bool RemoveTree(const String& path, int flags);
