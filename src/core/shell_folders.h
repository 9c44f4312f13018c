// core/shell_folders.h
// Where Windows keeps its folders: the Shell Folders values of the registry, the Windows settings under
// Software\Microsoft\Windows\CurrentVersion, the shell's special folders, and the Program Files folder.
// Each lookup gives "" when it finds nothing, so callers try the next source.
#pragma once

#include "core/string.h"

// The value `name` of HKEY_CURRENT_USER (or, for all users, HKEY_LOCAL_MACHINE)
// Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders. A trailing backslash is removed from a
// result longer than 3 characters.
String ShellFolder(const char* name, bool all_users);
// HKEY_LOCAL_MACHINE Software\Microsoft\Windows\CurrentVersion\<name>, where name ends with the value name
// and may carry a sub-key path ("Explorer\\Shell Folders\\Common AppData"); trailing backslash as above.
String WindowsSetting(const char* name);
// SHGetSpecialFolderPathA for a CSIDL number, without creating the folder; shell32 is loaded once, from the
// system folder.
String SpecialFolderPath(int csidl);
// The Program Files folder: the setting ProgramFilesDir, else special folder 38, else "c:\Program Files".
String ProgramFilesFolder();
