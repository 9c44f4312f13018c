// core/system_folder.h
// The system folder and this program's own file. System DLLs are loaded by their full path in the system
// folder, never by bare name, so a DLL planted beside a downloaded installer is never loaded in their place.
#pragma once

#include <windows.h>

#include "core/string.h"

// The system folder (GetSystemDirectoryA); "" when the system does not tell.
String SystemFolder();
// The full path of the running program's file (GetModuleFileNameA); "" when the system does not tell.
String ProgramFilePath();
// LoadLibraryA of the DLL's full path in the system folder; null when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* name);
