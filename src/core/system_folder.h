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
// Where the system has SetDefaultDllDirectories, limits the DLL search of this process to the system folder
// (LOAD_LIBRARY_SEARCH_SYSTEM32), so that no DLL a system DLL loads by bare name comes from the program's
// folder or the current folder. Called once, first thing. A DLL loaded by full path that needs DLLs from
// its own folder (a COM server) is loaded with LoadLibraryExA and LOAD_WITH_ALTERED_SEARCH_PATH.
void RestrictDllSearchToSystemFolder();
