// actions/deletion_guard.h
// Deletion records that are never carried out, whatever the pattern says:
//   - a pattern naming a folder variable that has no value on this machine: "%AppDataDir%\*.tmp /s" would
//     become "\*.tmp /s", that is every .tmp file of the installation drive;
//   - a line that walks every subfolder (" /s") of a drive root, a share, the Windows folder, or of a folder
//     that is still not absolute once placed under the base (a base that is not absolute itself).
// ".." and "." parts are resolved before the folders are compared, so "C:\App\..\*.* /s" is a drive root.
#pragma once

#include "actions/folder_variables.h"
#include "core/string.h"

// The first folder variable named in the pattern (ignoring case) whose value is empty; kFolderVariableCount
// when there is none.
FolderVariable EmptyFolderVariableIn(const String& pattern, String (*value)(FolderVariable));

// True when a line of the expanded pattern walks every subfolder of a protected folder (above). Relative
// specifications are put under the line's folder and `base` as the file specification list puts them.
bool WalksProtectedFolder(const String& expanded, const String& base, const String& windows_dir);

// The log line for a record that is refused, or "" when it may be carried out. `pattern` is the record's
// text before expansion, `expanded` after it.
String DeletionRefusalLine(const String& pattern, const String& expanded, const String& base,
                           const String& windows_dir, String (*value)(FolderVariable));
