// startup/startup_run.h
// The installation run from the archive on, after the command line has been taken.
#pragma once

// Opens the archive, reads the install script, builds the uninstaller image and runs the installation;
// ends the process.
[[noreturn]] void RunInstallation();
