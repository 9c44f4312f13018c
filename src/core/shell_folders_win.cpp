/*
 * Turns registry values and shell32 answers into folder paths, with an empty String for a failure
 * so that sources can be chained. Both registry lookups go through one reader, while the shell
 * function's address is kept in a static after the first request. The Program Files lookup tries
 * these sources in turn and ends with a fixed path.
 */
#include <windows.h>

#include "core/path.h"
#include "core/registry_key.h"
#include "core/shell_folders.h"
#include "core/system_folder.h"

namespace {

using SHGetSpecialFolderPathFn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);

constexpr int kCsidlProgramFiles = 38;
constexpr int kKeepRootLength = 3;  // "C:\" keeps its backslash

String ReadFolderValue(HKEY root, const String& path) {
  RegistryKey key;
  String value = key.ReadTextAtPath(root, path, String(), 0);
  RemoveTrailingBackslash(value, kKeepRootLength);
  return value;
}

SHGetSpecialFolderPathFn SpecialFolderFunction() {
  static bool looked_up = false;
  static SHGetSpecialFolderPathFn function = nullptr;
  if (looked_up) return function;
  // Set before the load, so a failed attempt is remembered too and later calls return null without
  // loading again.
  looked_up = true;
  HMODULE shell = LoadSystemLibrary("shell32.dll");
  if (shell) {
    function = reinterpret_cast<SHGetSpecialFolderPathFn>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetSpecialFolderPathA")));
  }
  return function;
}

}  // namespace

String ShellFolder(const char* name, bool all_users) {
  String path = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\";
  path += name;
  return ReadFolderValue(all_users ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, path);
}

String WindowsSetting(const char* name) {
  return ReadFolderValue(HKEY_LOCAL_MACHINE, FormatString("Software\\Microsoft\\Windows\\CurrentVersion\\%s", name));
}

String SpecialFolderPath(int csidl) {
  SHGetSpecialFolderPathFn function = SpecialFolderFunction();
  if (!function) return String();
  char buffer[MAX_PATH] = {};
  if (!function(nullptr, buffer, csidl, FALSE)) return String();
  // The text ends at the first NUL in the buffer, or after MAX_PATH bytes.
  return String(buffer, MAX_PATH);
}

String ProgramFilesFolder() {
  String folder = WindowsSetting("ProgramFilesDir");
  if (folder.IsEmpty()) folder = SpecialFolderPath(kCsidlProgramFiles);
  if (folder.IsEmpty()) folder = "c:\\Program Files";
  return folder;
}
