// actions/windows_restart.h
// Ending the Windows session at the end of an installation that needs a restart.
#pragma once

#include <cstdint>

// kind: 1 power off, 2 restart, 3 log off, anything else shut down; force: EWX_FORCE, else EWX_FORCEIFHUNG.
// Enables SeShutdownPrivilege around ExitWindowsEx; true when the request was accepted.
bool RestartWindows(int kind, bool force);

// Enables (or, with enable false, drops every privilege of) the process token's privilege `name`.
void SetProcessPrivilege(const char* name, bool enable);

// The ExitWindowsEx flags of RestartWindows: (2, false) gives EWX_REBOOT | EWX_FORCEIFHUNG (0x12),
// (0, true) EWX_SHUTDOWN | EWX_FORCE (5).
uint32_t ExitWindowsFlags(int kind, bool force);

// Hands the flags to `exit_windows` (ExitWindowsEx); when it refuses a request with EWX_FORCEIFHUNG, which
// systems before Windows 2000 do not know, asks once more without it. True when a request was accepted.
bool RequestSessionEnd(uint32_t flags, bool (*exit_windows)(uint32_t flags));
