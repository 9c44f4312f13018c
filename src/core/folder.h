// core/folder.h
// Folders on the disk: existence, creating a whole tree, and the enumeration of a folder with the system's
// wildcards ("*" and "?"). The recursive walk and the file specification list built on the enumeration are
// in core/file_walk.h.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/string.h"

struct FolderEntry {
  String name;             // the name alone, without its folder
  bool is_folder = false;
  int64_t size = 0;        // bytes; 0 for folders
};

// False for a blank path; otherwise true when the path can be made the current folder (which is restored).
bool FolderExists(const String& path);
// Creates the folder and every missing parent; true when the folder exists afterwards. On failure the
// thread's last error is that of the CreateDirectoryA that failed, for the user's message.
bool CreateFolderTree(const String& path);
// The entries matching the pattern (FindFirstFileA), in the system's order, without "." and ".." and without
// names holding any of the characters / " < > | * ? : ;. An enumeration that cannot start gives none.
Array<FolderEntry> EnumerateFolder(const String& pattern);
// The current folder of the process; "" when it cannot be had.
String CurrentFolder();

// True for the names the enumeration returns: not empty, not "." or "..", no forbidden character.
bool IsEnumerableName(const String& name);
