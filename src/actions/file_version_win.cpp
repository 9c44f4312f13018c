// The version resource of an installed file, read through version.dll from the system folder.
#include <windows.h>

#include "actions/file_version.h"
#include "core/system_folder.h"

namespace {

using GetSizeFn = DWORD(WINAPI*)(LPCSTR, LPDWORD);
using GetInfoFn = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
using QueryValueFn = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);

struct VersionFunctions {
  GetSizeFn get_size = nullptr;
  GetInfoFn get_info = nullptr;
  QueryValueFn query_value = nullptr;
};

template <class Fn>
Fn Lookup(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Looked up once; all null when version.dll cannot be loaded.
const VersionFunctions& Version() {
  static bool looked_up = false;
  static VersionFunctions functions;
  if (looked_up) return functions;
  looked_up = true;
  HMODULE library = LoadSystemLibrary("version.dll");
  if (!library) return functions;
  functions.get_size = Lookup<GetSizeFn>(library, "GetFileVersionInfoSizeA");
  functions.get_info = Lookup<GetInfoFn>(library, "GetFileVersionInfoA");
  functions.query_value = Lookup<QueryValueFn>(library, "VerQueryValueA");
  return functions;
}

// The first translation as "%04X%04X" (language, code page), or US English in the Windows ANSI code page.
String TranslationOf(const VersionFunctions& version, const String& info) {
  void* value = nullptr;
  UINT length = 0;
  if (!version.query_value(info.c_str(), "\\VarFileInfo\\Translation", &value, &length) || !value ||
      length < 2 * sizeof(WORD)) {
    return "040904E4";
  }
  const WORD* words = static_cast<const WORD*>(value);
  return FormatString("%04X%04X", words[0], words[1]);
}

}  // namespace

String InstalledVersionText(const String& path) {
  const VersionFunctions& version = Version();
  if (!version.get_size || !version.get_info || !version.query_value) return String();
  DWORD handle = 0;
  const DWORD size = version.get_size(path.c_str(), &handle);
  String info;
  if (size == 0 || !info.TrySetLength(size)) return String();
  if (!version.get_info(path.c_str(), 0, size, info.Data())) return String();
  const String block = "\\StringFileInfo\\" + TranslationOf(version, info) + "\\FileVersion";
  void* value = nullptr;
  UINT length = 0;
  if (!version.query_value(info.c_str(), block.c_str(), &value, &length) || !value) return String();
  // The reported length counts bytes on one Windows family and characters on the other, so the text is
  // taken up to its NUL, never beyond the end of the resource copy.
  const char* text = static_cast<const char*>(value);
  const char* end = info.c_str() + info.Length();
  if (text < info.c_str() || text >= end) return String();
  return NormalizeVersionText(String(text, static_cast<int>(end - text)));
}
