/*
 * Ends the Windows session with the shutdown privilege switched on around the request.
 * SetProcessPrivilege reaches the token functions through Token, which looks them up once and
 * keeps them for later calls. Whether the privilege was obtained is not passed back, so the answer
 * to the exit request alone decides what RestartWindows returns.
 */
#include <windows.h>

#include "actions/windows_restart.h"
#include "core/system_folder.h"

namespace {

using OpenProcessTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
using LookupPrivilegeValueFn = BOOL(WINAPI*)(LPCSTR, LPCSTR, PLUID);
using AdjustTokenPrivilegesFn = BOOL(WINAPI*)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD);

constexpr char kShutdownPrivilege[] = "SeShutdownPrivilege";

// The token functions of advapi32.dll, loaded at the first use; each is null when the system lacks it.
struct TokenFunctions {
  OpenProcessTokenFn open_process_token = nullptr;
  LookupPrivilegeValueFn lookup_privilege_value = nullptr;
  AdjustTokenPrivilegesFn adjust_token_privileges = nullptr;
};

template <typename Fn>
Fn Lookup(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const TokenFunctions& Token() {
  static bool loaded = false;
  static TokenFunctions functions;
  if (loaded) return functions;
  loaded = true;
  HMODULE advapi = LoadSystemLibrary("advapi32.dll");
  if (!advapi) return functions;
  functions.open_process_token = Lookup<OpenProcessTokenFn>(advapi, "OpenProcessToken");
  functions.lookup_privilege_value = Lookup<LookupPrivilegeValueFn>(advapi, "LookupPrivilegeValueA");
  functions.adjust_token_privileges = Lookup<AdjustTokenPrivilegesFn>(advapi, "AdjustTokenPrivileges");
  return functions;
}

// Gives ExitWindowsEx the plain signature and bool result that RequestSessionEnd expects of its
// function pointer.
bool CallExitWindowsEx(uint32_t flags) { return ExitWindowsEx(flags, 0) != FALSE; }

}  // namespace

void SetProcessPrivilege(const char* name, bool enable) {
  const TokenFunctions& token = Token();
  // All three are needed; when one is absent the privilege is left as it is and RestartWindows
  // still makes its request.
  if (!token.open_process_token || !token.lookup_privilege_value || !token.adjust_token_privileges) return;
  HANDLE handle = nullptr;
  if (!token.open_process_token(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &handle)) return;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (token.lookup_privilege_value(nullptr, name, &privileges.Privileges[0].Luid)) {
    // TRUE here means disable all privileges, and the system then ignores the structure filled in
    // above, including its enabled attribute.
    token.adjust_token_privileges(handle, enable ? FALSE : TRUE, &privileges, 0, nullptr, nullptr);
  }
  CloseHandle(handle);
}

bool RestartWindows(int kind, bool force) {
  SetProcessPrivilege(kShutdownPrivilege, true);
  bool accepted = RequestSessionEnd(ExitWindowsFlags(kind, force), CallExitWindowsEx);
  SetProcessPrivilege(kShutdownPrivilege, false);
  return accepted;
}
