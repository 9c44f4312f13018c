// startup/install_script_reader.h
// Reads the decoded settings block into an InstallScript (layout in startup/install_script.h), making the
// tests of each field in order. Pure: what needs Windows (the installer window, folder variables, the shared
// folder) is left to the caller, through the hook after field 3 and ApplyScriptDefaults' results.
#pragma once

#include <cstdint>

#include "startup/install_script.h"
#include "startup/memory_stream.h"

struct ScriptReadOptions {
  uint32_t settings_key = 0;     // Checksum32 of the whole block must equal it (error 25)
  int64_t executable_size = 0;   // bound of the UninstallerPatch offset (error 23)
  // Called after field 3, before the checksum test: the runtime sets AutomaticMode and creates the
  // installer window there. May be null.
  void (*after_field3)(const InstallScript& so_far) = nullptr;
};

// Reads the whole block from its start. Returns 0 when every test passed, else the archive error code;
// `script` then holds what was read up to the failing field, its lists ending where the block ended (the
// entries a damaged count declares beyond the end, all zeros and empty texts, are not made). Message texts
// get CR LF line breaks and the current language is the default one.
int ReadInstallScript(MemoryStream& block, const ScriptReadOptions& options, InstallScript& script);

// The defaults of empty fields, applied in field order after a successful read: DisplayName (unless the
// command line gave one), SharedPath, ProductStartMenu, DefaultInstallDir (empty: DisplayName; otherwise
// every "<os>" replaced by the Windows folder), UninstallKeyName, MonoColor. Folder variables in
// DefaultInstallDir and making it and SharedPath absolute need Windows and are the caller's.
void ApplyScriptDefaults(InstallScript& script, const String& command_line_name, const String& windows_dir);
