// actions/file_install.h
// Putting the archive's files on the machine: for every file entry, in archive order, its target, the
// queues it feeds, the overwrite mode, the version and date rules, its folder, its uninstall records, the
// write, and its line on the progress dialog.
#pragma once

#include "startup/file_entry.h"
#include "startup/install_run.h"

// Installs every file entry from the cursor on (progress 45 + i * 40 / F), then broadcasts a font change
// when fonts were added and moves the bar to 87. Archive faults end the run.
void InstallFileEntries(InstallRun& run, PayloadCursor& cursor);
