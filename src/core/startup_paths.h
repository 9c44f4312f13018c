// core/startup_paths.h
// The three environment paths fixed once when the program starts, before any other work: the Windows
// folder, the temporary folder (no trailing backslash; "c:\temp", created, when the system names none) and
// the command interpreter (%comspec%, else command.com in the Windows folder; quoted when it holds white
// space). The entry point calls FixStartupPaths; GetStartupPaths fixes them first if it has not.
#pragma once

#include "core/string.h"

struct StartupPaths {
  String windows_dir;
  String temp_dir;
  String command_interpreter;
};

void FixStartupPaths();
const StartupPaths& GetStartupPaths();

// Pure rules of the values: the interpreter text is put in double quotes when it holds a space, tab, CR or
// LF; the temporary path loses one trailing backslash.
String QuoteCommandInterpreter(const String& path);
String TempFolderFromSystem(const String& temp_path);
