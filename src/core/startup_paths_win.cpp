/*
 * Asks Windows for the startup paths and keeps them in one global. The Windows folder must be set
 * before the command interpreter, whose fallback is built from it, and the flag goes up last.
 */
#include <windows.h>

#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"

namespace {

StartupPaths g_paths;
bool g_fixed = false;

String WindowsFolder() {
  char buffer[MAX_PATH + 1] = {};
  UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
  // A buffer that is too small gives the needed size, above MAX_PATH, and a failure gives 0; both
  // end as an empty String.
  return length <= MAX_PATH ? String(buffer, static_cast<int>(length)) : String();
}

String TempFolder() {
  String path;
  DWORD length = GetTempPathA(0, nullptr);
  if (length > 0) {
    path.SetLength(static_cast<int>(length));
    DWORD filled = GetTempPathA(length, path.Data());
    // The first length counts the NUL, the second does not: "C:\Temp\" needs 9 and fills 8. A
    // second length not below the first means the path did not fit.
    path.SetLength(filled < length ? static_cast<int>(filled) : 0);
  }
  String folder = TempFolderFromSystem(path);
  if (!folder.IsEmpty()) return folder;
  folder = "c:\\temp";
  CreateFolderTree(folder);
  return folder;
}

String CommandInterpreter(const String& windows_dir) {
  constexpr DWORD kBufferSize = 32000;  // 31,999 characters and the terminator
  String expanded;
  expanded.SetLength(static_cast<int>(kBufferSize));
  DWORD length = ExpandEnvironmentStringsA("%comspec%", expanded.Data(), kBufferSize);
  if (length == 0 || length > kBufferSize) {
    expanded.Clear();
  } else {
    // The returned length includes the terminator.
    expanded.SetLength(static_cast<int>(length - 1));
  }
  // An unset variable comes back unexpanded, which names no program.
  if (expanded.IsBlank() || expanded.EqualsIgnoreCase("%comspec%")) {
    expanded = JoinPath(windows_dir, "command.com");
  }
  return QuoteCommandInterpreter(expanded);
}

}  // namespace

void FixStartupPaths() {
  g_paths.windows_dir = WindowsFolder();
  g_paths.temp_dir = TempFolder();
  g_paths.command_interpreter = CommandInterpreter(g_paths.windows_dir);
  g_fixed = true;
}

const StartupPaths& GetStartupPaths() {
  if (!g_fixed) FixStartupPaths();
  return g_paths;
}
