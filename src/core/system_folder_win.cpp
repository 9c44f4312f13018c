/*
 * Asks Windows for the system folder and the program's path through fixed MAX_PATH buffers, and
 * loads system DLLs by a path built on that folder.
 */
#include "core/system_folder.h"

#include "core/path.h"

String SystemFolder() {
  char buffer[MAX_PATH + 1] = {};
  UINT length = GetSystemDirectoryA(buffer, MAX_PATH);
  return length > 0 && length <= MAX_PATH ? String(buffer, static_cast<int>(length)) : String();
}

String ProgramFilePath() {
  char buffer[MAX_PATH + 1] = {};
  DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  // A path that had to be cut is reported with the buffer size as its length, so MAX_PATH itself
  // counts as failure here.
  return length > 0 && length < MAX_PATH ? String(buffer, static_cast<int>(length)) : String();
}

HMODULE LoadSystemLibrary(const char* name) {
  String folder = SystemFolder();
  if (folder.IsEmpty()) return nullptr;
  return LoadLibraryA(JoinPath(folder, name).c_str());
}

void RestrictDllSearchToSystemFolder() {
  constexpr DWORD kSearchSystem32 = 0x800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  // Looked up at run time, because a static import would keep the program from starting on a
  // Windows without this function.
  auto restrict_search = reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
  if (restrict_search) restrict_search(kSearchSystem32);
}
