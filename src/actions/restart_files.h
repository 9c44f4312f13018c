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

// Registers that `temporary` replaces `target` at the next restart; true when registered. Blank paths fail
// with ERROR_INVALID_PARAMETER, a missing temporary file fails, the same path twice succeeds doing nothing.
// The target is deleted now when it can be. In wininit.ini a registered deletion of the target gives way to
// the replacement, which removes the old file anyway; through MoveFileExA the deletion is carried out first.
bool ReplaceAtRestart(const String& temporary, const String& target);

// Adds the line "destination=source" to the "[rename]" section of the Windows folder's wininit.ini (made
// when missing); the destination "NUL" deletes the source. Clears the thread's last error first; true when
// the file was written.
bool AddRenameEntry(const String& destination, const String& source);

// The short (8.3) form of an existing file's path; the path itself when the system gives none.
String ShortPath(const String& path);

// True when this process registered the deletion of `path` (the same text, ignoring case) for the next
// restart. A file written there afterwards must be put in place through ReplaceAtRestart, which the
// restart carries out after the deletion; written directly, the restart would delete it.
bool IsRemovalScheduled(const String& path);
