// uninstall/product_lookup.h
// Products registered in Windows' list of installed programs: the key
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\<name>. Lookups only read: they
// open existing keys for reading and never create one.
#pragma once

#include "core/string.h"
#include "startup/install_run.h"

// "Microsoft\Windows\CurrentVersion\Uninstall\" + name: the record's path below Software.
String UninstallRecordPath(const String& key_name);

// True when the product's record exists and holds an UninstallString or a QuietUninstallString; location,
// when given, receives its InstallLocation (emptied when the product is not installed).
bool FindInstalledProduct(const String& key_name, String* location);

// The record an earlier installation of the product left, if any; exists only when its InstallLocation is
// an existing folder.
PreviousInstall ReadPreviousInstall(const String& key_name);
