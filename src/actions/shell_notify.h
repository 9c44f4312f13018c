// actions/shell_notify.h
// Telling the shell that something it shows has changed (SHChangeNotify), so that Explorer repaints the
// desktop or reloads file associations. shell32 is not one of the program's imports: its function is looked
// up by name at the first use, from the system folder; when it cannot be had, nothing is sent.
#pragma once

// SHChangeNotify with the shell's event and flag values (SHCNE_*, SHCNF_*).
void NotifyShellChange(long event_id, unsigned flags, const void* item1, const void* item2);
