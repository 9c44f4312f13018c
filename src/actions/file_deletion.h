// actions/file_deletion.h
// The author's list of files removed before anything is installed: each FileDeletion record's matches,
// tested against its date or size condition, deleted, and logged.
#pragma once

#include "startup/install_run.h"

// Carries out every FileDeletion record of the settings, in order.
void DeleteListedFiles(InstallRun& run);
