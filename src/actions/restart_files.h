// actions/restart_files.h
// Removing and replacing files that may be in use: now, or registered for the next restart (MoveFileExA on
// the NT family; the "[rename]" section of wininit.ini on Windows 9x, and on NT when MoveFileExA fails but
// wininit.exe is present).
#pragma once

#include "core/string.h"

enum RemoveFileOption : int {
  kRemoveNow = 0,        // DeleteFileA
  kRemoveAtRestart = 2,  // registered for the next restart
};

// Clears the file's read-only attribute, then deletes it now or registers its deletion; false for a blank
// path or when the system refuses (the thread's last error tells why).
bool RemoveFile(const String& path, int options);

// Registers that `temporary` replaces `target` at the next restart; true when registered.
bool ReplaceAtRestart(const String& temporary, const String& target);
