#include <windows.h>

#include "actions/existing_file.h"
#include "actions/restart_files.h"
#include "actions/wininit_rename.h"
#include "core/array.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_error.h"
#include "core/system_folder.h"
#include "core/windows_version.h"

namespace {

using MoveFileExFn = BOOL(WINAPI*)(LPCSTR, LPCSTR, DWORD);

constexpr int kShortPathMinimum = MAX_PATH;

// MoveFileExA from kernel32.dll, looked up once; null on a system without it.
MoveFileExFn MoveFileExFunction() {
  static bool looked_up = false;
  static MoveFileExFn function = nullptr;
  if (looked_up) return function;
  looked_up = true;
  HMODULE kernel = LoadSystemLibrary("kernel32.dll");
  if (kernel) {
    function = reinterpret_cast<MoveFileExFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "MoveFileExA")));
  }
  return function;
}

bool MoveAtRestart(const String& from, const char* to, DWORD flags) {
  MoveFileExFn move = MoveFileExFunction();
  return move && move(from.c_str(), to, flags);
}

// The paths whose deletion this process registered for the next restart, in the order registered.
Array<String>& ScheduledRemovals() {
  static Array<String> paths;
  return paths;
}

// Whether the NT family may fall back on wininit.ini; the thread's last error stays as it was, so the
// caller's failure is still the one reported.
bool WininitExePresent() {
  DWORD error = GetLastError();
  bool present = FileExists(JoinPath(GetStartupPaths().windows_dir, "wininit.exe"));
  SetLastError(error);
  return present;
}

void ClearReadOnly(const String& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return;
  SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

bool RegisterRemoval(const String& path) {
  if (IsWindowsNT()) {
    if (MoveAtRestart(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return true;
    if (!WininitExePresent()) return false;
  }
  return AddRenameEntry("NUL", ShortPath(path));
}

bool ReadWhole(File& file, String& text) {
  int64_t size = file.Size();
  return size >= 0 && text.TrySetLength(size) && file.Read(text.Data(), text.Length());
}

// Reads the Windows folder's wininit.ini whole (made when missing), changes its text with `edit` and writes
// it back from the start, cut at the new end (a text that lost a line is shorter than the file); true when
// the file was written.
template <typename Edit>
bool EditWininit(Edit edit) {
  File file;
  if (file.Open(JoinPath(GetStartupPaths().windows_dir, "wininit.ini"), kOpenOrCreate) != kFileOpened) return false;
  String text;
  if (!ReadWhole(file, text)) return false;
  const String edited = edit(text);
  return file.Seek(0) && file.Write(edited.c_str(), edited.Length()) && SetEndOfFile(file.Handle()) != FALSE;
}

// The replacement's line; a deletion of the same file registered before it is taken out, since the
// replacement removes the old file anyway.
bool AddReplacementEntry(const String& short_target, const String& short_temporary) {
  ClearLastError();
  return EditWininit([&](const String& text) {
    return AddWininitRenameLine(RemoveWininitDeletionLine(text, short_target), short_target, short_temporary);
  });
}

}  // namespace

bool RemoveFile(const String& path, int options) {
  if (path.IsBlank()) return false;
  ClearReadOnly(path);
  if (!(options & kRemoveAtRestart)) return DeleteFileA(path.c_str()) != FALSE;
  if (!RegisterRemoval(path)) return false;
  ScheduledRemovals().Append(path);
  return true;
}

bool ReplaceAtRestart(const String& temporary, const String& target) {
  if (temporary.IsBlank() || target.IsBlank()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!FileExists(temporary)) return false;
  if (temporary.Equals(target)) return true;
  // A short name exists only while its file does: both are taken before the target is deleted.
  String short_target = ShortPath(target);
  String short_temporary = ShortPath(temporary);
  if (!temporary.EqualsIgnoreCase(target)) RemoveFile(target, kRemoveNow);
  if (IsWindowsNT()) {
    if (MoveAtRestart(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT)) {
      return true;
    }
    if (!WininitExePresent()) return false;
  }
  return AddReplacementEntry(short_target, short_temporary);
}

bool AddRenameEntry(const String& destination, const String& source) {
  ClearLastError();
  if (destination.IsBlank() || source.IsBlank()) return false;
  return EditWininit([&](const String& text) { return AddWininitRenameLine(text, destination, source); });
}

String ShortPath(const String& path) {
  int size = path.Length() * 2 > kShortPathMinimum ? path.Length() * 2 : kShortPathMinimum;
  String buffer;
  buffer.SetLength(size);
  DWORD length = GetShortPathNameA(path.c_str(), buffer.Data(), static_cast<DWORD>(size));
  if (length == 0 || length >= static_cast<DWORD>(size)) return path;
  buffer.SetLength(static_cast<int>(length));
  return buffer;
}

bool IsRemovalScheduled(const String& path) {
  for (const String& scheduled : ScheduledRemovals()) {
    if (scheduled.EqualsIgnoreCase(path)) return true;
  }
  return false;
}
