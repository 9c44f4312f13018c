// uninstall/folder_removal.h
// Removing folders an installation made once they are empty. A drive root is never removed.
#pragma once

#include "core/string.h"

// Removes the folder when it is empty (one trailing backslash ignored); paths of three characters or fewer
// fail without a call to the system. True when the folder was removed.
bool RemoveEmptyDir(const String& path);
