// tools/tolp/installer_extract.h
// `tolp extract`: the files of an installer written out as the installation would place them, found by the
// runtime's own readers and rules (installer_file.h, entry_place.h).
#pragma once

#include <string>

// Writes every file the installation would write on a clean machine below `folder`, in one sub-folder per
// folder variable ("InstallDir/docs/a.txt", "SystemDir/x.dll"), with its file time and, for read-only files,
// without write permission; lists each with its attributes. Never writes outside `folder`: an entry whose
// target would leave it is refused. Returns the process exit code.
int RunExtract(const std::string& installer_path, const std::string& folder);
