// uninstall/self_removal.h
// A program cannot delete its own file while it runs: after a successful uninstallation a batch file in
// the temporary folder, started in a minimized console as the uninstaller ends, waits until the uninstaller
// can be deleted, deletes it, removes the uninstall and installation folders when they are empty and
// deletes itself. The batch, each line ended by CR LF (paths quoted, "%" doubled so that the interpreter
// expands nothing):
//   :Repeat                               these three only when the running program is the
//   del "<uninstaller>"                   registered uninstaller
//   if exist "<uninstaller>" goto Repeat
//   rd "<UninstallDir>"                   only when it is a folder of its own
//   rd "<InstallDir>"
//   del "<the batch>"
// A path that holds a line break, a NUL or a quote cannot be carried on a batch line: its line is left out.
#pragma once

#include "core/string.h"

struct SelfRemovalPaths {
  String uninstaller;    // "" when the running program is not the registered uninstaller: it stays
  String uninstall_dir;  // "" when the uninstall folder is the installation folder
  String install_dir;
  String batch;
};

String SelfRemovalBatchText(const SelfRemovalPaths& paths);

// The program an UninstallString or QuietUninstallString starts: the quoted first item, or for a record
// written without quotes the text before the first " /" (a "/" never stands in a file name).
String UninstallerPathOf(const String& uninstall_command);

// The interpreter's command line: the interpreter in quotes (the start-up paths keep it quoted already when
// it holds white space), " /c " and the batch, quoted when it holds a space.
String SelfRemovalCommandLine(const String& interpreter, const String& batch);
