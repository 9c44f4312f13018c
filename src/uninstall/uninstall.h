// uninstall/uninstall.h
// The uninstaller's entry points as the start-up code calls them for /u:"name".
#pragma once

#include "core/string.h"

// Uninstalls the product registered under name; true when it finished without any error line.
bool UninstallProduct(const String& name);

// Writes and starts the batch that removes the uninstaller itself: 0 started, 1 writing the batch failed,
// 2 starting the command interpreter failed.
int StartSelfRemoval();
