// tools/tolp/inspect_installer.h
// `tolp inspect`: reads an installer with the runtime's own archive, codec and script code and prints its
// header, its settings in manifest terms, its message table and its file list, as text or as JSON.
#pragma once

#include <string>

#include "text_encoding.h"

// Returns the process exit code; a damaged archive prints the runtime's error code. Texts are shown as
// the given Windows code page reads them (the one the manifest was built with).
int RunInspect(const std::string& installer_path, int code_page = kDefaultCodePage, bool json = false);
