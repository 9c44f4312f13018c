// actions/windows_restart.h
// Ending the Windows session at the end of an installation that needs a restart.
#pragma once

// kind: 1 power off, 2 restart, 3 log off, anything else shut down; force: EWX_FORCE, else EWX_FORCEIFHUNG.
// Enables SeShutdownPrivilege around ExitWindowsEx; true when the request was accepted.
bool RestartWindows(int kind, bool force);

// Enables (or, with enable false, drops every privilege of) the process token's privilege `name`.
void SetProcessPrivilege(const char* name, bool enable);
