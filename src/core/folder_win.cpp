#include <windows.h>

#include "core/folder.h"
#include "core/path.h"

bool FolderExists(const String& path) {
  if (path.IsBlank()) return false;
  char saved[MAX_PATH + 1] = {};
  DWORD saved_length = GetCurrentDirectoryA(sizeof(saved), saved);
  if (!SetCurrentDirectoryA(path.c_str())) return false;
  if (saved_length > 0 && saved_length < sizeof(saved)) SetCurrentDirectoryA(saved);
  return true;
}

bool CreateFolderTree(const String& path) {
  if (path.IsBlank()) return false;
  if (FolderExists(path)) return true;
  String parent = FolderPart(path);
  if (parent == path) return true;
  // Shorter parents are drive roots ("C:\") or nothing at all, which are never created.
  if (parent.Length() >= 4 && !FolderExists(parent) && !CreateFolderTree(parent)) return false;
  const bool created = CreateDirectoryA(path.c_str(), nullptr);
  const DWORD error = GetLastError();
  // A folder made by someone else meanwhile counts as success too.
  if (FolderExists(path)) return true;
  // The caller reports why the folder could not be made, not why the existence test failed.
  if (!created) SetLastError(error);
  return false;
}

Array<FolderEntry> EnumerateFolder(const String& pattern) {
  Array<FolderEntry> entries;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    String name(found.cFileName);
    if (!IsEnumerableName(name)) continue;
    FolderEntry& entry = entries.Append(FolderEntry());
    entry.name = name;
    entry.is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.size = entry.is_folder ? 0 : (static_cast<int64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return entries;
}

String CurrentFolder() {
  char buffer[MAX_PATH + 1] = {};
  DWORD length = GetCurrentDirectoryA(sizeof(buffer), buffer);
  return length > 0 && length < sizeof(buffer) ? String(buffer, static_cast<int>(length)) : String();
}
