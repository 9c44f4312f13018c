#include "uninstall/folder_removal.h"

#include <windows.h>

#include "core/path.h"

bool RemoveEmptyDir(const String& path) {
  if (path.Length() <= 3) return false;
  String folder = path;
  RemoveTrailingBackslash(folder);
  return RemoveDirectoryA(folder.c_str()) != FALSE;
}
