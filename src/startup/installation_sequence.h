// startup/installation_sequence.h
// An installation from its first question to the start of extraction, then extraction and completion to
// the end of the process.
#pragma once

#include "startup/install_run.h"

// Language, window title, system and master-product checks, the previous installation, the opening
// prompt, password, licence and readme pages, the reinstall question or the installation folder, the
// pre-installation batch and the progress dialog. A refusal or a cancel ends the process here; nothing on
// the machine is changed before the batch but the installation folder.
void RunInstallationSequence(InstallRun& run);

// The payload, the listed deletions, every file, the steps after them in their fixed order, the end report
// and log, the restart question, the exit batch and the program to launch. Ends the process.
[[noreturn]] void RunExtractionAndCompletion(InstallRun& run);
