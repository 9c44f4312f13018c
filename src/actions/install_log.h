// actions/install_log.h
// The end of an installation as the user meets it: the completion box or the question whether to view the
// log, and the section appended to Install.LOG in the uninstall folder.
#pragma once

#include "core/string.h"
#include "startup/install_run.h"

// report is a copy of the run's error report: message 43 added to it on success does not reach the run.
void WriteInstallLog(const InstallRun& run, bool show, String report);
