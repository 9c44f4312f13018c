/*
 * Removes folders downward or upward. For a tree, RemoveFolderAndContents and RemoveContents call
 * each other, so each folder is tried after its contents, and one error variable passed by
 * reference keeps the latest failure. RemoveEmptyFolders climbs from a folder through its parents
 * instead. Both ways end in RemoveEmptyDir.
 */
#include "uninstall/folder_removal.h"

#include <windows.h>

#include "actions/restart_files.h"
#include "core/folder.h"
#include "core/path.h"
#include "uninstall/folder_guard.h"

namespace {

// Keeps the error of a failed step for the caller of RemoveTree.
bool Remember(bool succeeded, DWORD& error) {
  // Read right after the failed step, before another system call can overwrite it.
  if (!succeeded) error = GetLastError();
  return succeeded;
}

bool IsReparsePoint(const String& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveFolderAndContents(const String& folder, int flags, DWORD& error);

bool RemoveContents(const String& folder, int flags, DWORD& error) {
  bool removed = true;
  for (const FolderEntry& entry : EnumerateFolder(JoinPath(folder, "*.*"))) {
    const String path = JoinPath(folder, entry.name);
    const bool gone = entry.is_folder ? RemoveFolderAndContents(path, flags, error)
                                      : Remember(RemoveFile(path, flags), error);
    // The removal above has already run, so an earlier failure never skips a later entry.
    removed = removed && gone;
  }
  return removed;
}

// A link to a folder elsewhere goes as a link (RemoveDirectoryA removes the link, not its target): what it
// points to is not part of the tree.
bool RemoveFolderAndContents(const String& folder, int flags, DWORD& error) {
  // For a reparse point the || stops here and RemoveContents is not called.
  const bool contents_removed = IsReparsePoint(folder) || RemoveContents(folder, flags, error);
  const bool folder_removed = Remember(RemoveEmptyDir(folder), error);
  return contents_removed && folder_removed;
}

}  // namespace

bool RemoveEmptyDir(const String& path) {
  if (path.Length() <= 3) return false;
  String folder = path;
  RemoveTrailingBackslash(folder);
  return RemoveDirectoryA(folder.c_str()) != FALSE;
}

bool RemoveEmptyFolders(const String& folder, const Array<String>& guarded) {
  String current = FullLongPath(folder);
  for (bool first = true; !IsGuardedFolder(current, guarded); first = false) {
    // Failing on a parent still counts as success: if "C:\A\B" goes and "C:\A" holds files, the
    // result is true.
    if (!RemoveEmptyDir(current)) return !first;
    current = ParentFolder(current);
  }
  return true;
}

bool RemoveTree(const String& path, int flags) {
  if (!IsAbsolutePath(path) || IsDevicePath(path)) return false;
  const String folder = FullLongPath(path);
  // The guard sees the resolved path, so "C:\App\..\Windows" is compared as "C:\Windows".
  if (IsDevicePath(folder) || IsGuardedFolder(folder, GuardedFolders(false))) return false;
  DWORD error = 0;
  const bool removed = RemoveFolderAndContents(folder, flags, error);
  // Set after the walk, whose later calls may have changed the thread's value; it is 0 when no
  // step failed.
  SetLastError(error);
  return removed;
}
