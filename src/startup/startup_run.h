// startup/startup_run.h
// The steps of start-up after the command line: the environment paths, and the installation run from the
// archive on.
#pragma once

// The Windows folder, the temporary folder and the command interpreter, fixed once for the whole run.
void PrepareEnvironmentPaths();

// Opens the archive, reads the install script, builds the uninstaller image and runs the installation;
// ends the process.
[[noreturn]] void RunInstallation();
