// Stands in for the uninstaller until it exists: nothing is uninstalled, so nothing removes itself.
#include "uninstall/uninstall.h"

bool UninstallProduct(const String&) { return false; }

int StartSelfRemoval() { return 0; }
