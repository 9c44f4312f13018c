/*
 * Looks up the shell's notification function once and passes each call on to it, or drops the call
 * when the lookup failed.
 */
#include <windows.h>

#include "actions/shell_notify.h"
#include "core/system_folder.h"

namespace {

using SHChangeNotifyFn = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);

SHChangeNotifyFn ChangeNotifyFunction() {
  static bool looked_up = false;
  static SHChangeNotifyFn function = nullptr;
  if (looked_up) return function;
  // Set before the load, so a failed lookup stays null and is not tried again.
  looked_up = true;
  HMODULE shell = LoadSystemLibrary("shell32.dll");
  if (shell) {
    function = reinterpret_cast<SHChangeNotifyFn>(reinterpret_cast<void*>(GetProcAddress(shell, "SHChangeNotify")));
  }
  return function;
}

}  // namespace

void NotifyShellChange(long event_id, unsigned flags, const void* item1, const void* item2) {
  SHChangeNotifyFn function = ChangeNotifyFunction();
  if (function) function(event_id, flags, item1, item2);
}
