// Existence, time and size of a file already on the disk.
#include <windows.h>

#include "actions/existing_file.h"
#include "actions/install_target.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/path.h"

// Only the outcome of the open matters, so the file is closed at once. A locked file counts as
// existing, and retries are turned off so that it is reported without delay.
bool FileExists(const String& path) {
  File file;
  const int result = file.Open(path, kOpenExisting | kNoRead | kNoWrite | kShareRead | kShareWrite |
                                         kNoSharingRetries | kCloseAtOnce);
  return result == kFileOpened || result == kFileLocked;
}

bool ReadExistingFileFacts(const String& path, ExistingFileFacts& facts) {
  // A wildcard would make the search report some other file.
  if (path.IsEmpty() || ContainsAnyOf(path.c_str(), "*?")) return false;
  WIN32_FIND_DATAA found = {};
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  // The search handle can go now, because found already holds the first entry.
  FindClose(search);
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  FILETIME local = {};
  SYSTEMTIME time = {};
  // The stored time is UTC; it is converted because the facts are compared with dates given in
  // local time.
  if (!FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &time)) {
    return false;
  }
  const int32_t fields[6] = {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
  facts.last_write = EntryDateTime(fields);
  // The high half is widened before the shift, or its bits would be lost: high 1 and low 0 give
  // 4294967296.
  facts.size = (static_cast<int64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  return true;
}

void ClearProtectiveAttributes(const String& path) {
  constexpr DWORD kProtective = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // A missing file or one without these attributes is left untouched.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & kProtective)) return;
  const DWORD cleared = attributes & ~kProtective;
  // A file that was only read-only is left with 0, so the explicit "normal" attribute is set
  // instead; read-only plus archive simply keeps archive.
  SetFileAttributesA(path.c_str(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL);
}
