/*
 * Answers disk queries through the Windows API. Both public functions turn away anything but a
 * letter before they build a root such as "C:\", and report failure as -1. FreeSpace prefers the
 * call that gives 64-bit byte counts and falls back to multiplying cluster counts.
 */
#include <windows.h>

#include "core/disk_space.h"
#include "core/string.h"
#include "core/system_folder.h"

namespace {

using GetDiskFreeSpaceExFn = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

String DriveRoot(char drive) { return FormatString("%c:\\", drive); }

int64_t FreeSpaceByClusters(const String& root) {
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectors, &bytes, &free_clusters, &clusters)) return -1;
  // The cast comes first so that the whole product is 64-bit: 2,000,000 free clusters of 8 sectors
  // of 512 bytes are 8,192,000,000 bytes, which would wrap in a DWORD.
  return static_cast<int64_t>(free_clusters) * sectors * bytes;
}

}  // namespace

int64_t ClusterSize(char drive) {
  if (!IsAsciiLetter(drive)) return -1;
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(DriveRoot(drive).c_str(), &sectors, &bytes, &free_clusters, &clusters)) return -1;
  return static_cast<int64_t>(sectors) * bytes;
}

int64_t FreeSpace(char drive) {
  if (!IsAsciiLetter(drive)) return -1;
  String root = DriveRoot(drive);
  HMODULE kernel = LoadSystemLibrary("kernel32.dll");
  auto get_free_ex = kernel ? reinterpret_cast<GetDiskFreeSpaceExFn>(
                                  reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")))
                            : nullptr;
  int64_t free = -1;
  if (!get_free_ex) {
    free = FreeSpaceByClusters(root);
  } else {
    ULARGE_INTEGER available, total, total_free;
    if (get_free_ex(root.c_str(), &available, &total, &total_free)) {
      free = static_cast<int64_t>(total_free.QuadPart);
    } else if (GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
      // The function can be exported and still report that it is not implemented. Any other
      // failure leaves -1.
      free = FreeSpaceByClusters(root);
    }
  }
  // Released only here, because get_free_ex points into this library.
  if (kernel) FreeLibrary(kernel);
  return free;
}
