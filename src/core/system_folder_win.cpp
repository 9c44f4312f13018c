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
  return length > 0 && length < MAX_PATH ? String(buffer, static_cast<int>(length)) : String();
}

HMODULE LoadSystemLibrary(const char* name) {
  String folder = SystemFolder();
  if (folder.IsEmpty()) return nullptr;
  return LoadLibraryA(JoinPath(folder, name).c_str());
}
