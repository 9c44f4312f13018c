// tools/tolp/inspect_installer.h
// `tolp inspect`: reads an installer with the runtime's own archive, codec and script code and prints its
// header, its settings in manifest terms, its message table and its file list.
#pragma once

#include <string>

// Returns the process exit code; a damaged archive prints the runtime's error code.
int RunInspect(const std::string& installer_path);
