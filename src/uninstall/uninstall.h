// uninstall/uninstall.h
// The uninstaller's entry points as the start-up code calls them for /u:"name": the uninstallation, then,
// when it succeeded, the self-removal, then the restart it asked for, in that order, so that the batch is
// running before Windows goes down.
#pragma once

#include "core/string.h"

struct UninstallOutcome {
  bool removed = false;  // finished without any error line: the uninstaller may remove itself
  bool restart = false;  // Windows is to restart once the self-removal has started
  String uninstaller;    // the program the record's UninstallString named
};

// Uninstalls the product registered under name.
UninstallOutcome UninstallProduct(const String& name);

// Writes and starts the batch that removes the uninstaller (only when the running program is the one the
// record named) and the product's folders when they are empty: 0 started, 1 writing the batch failed,
// 2 starting the command interpreter failed.
int StartSelfRemoval(const UninstallOutcome& outcome);
