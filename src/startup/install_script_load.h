// startup/install_script_load.h
// The installer's settings: the InstallScript of the running archive, read once and afterwards only read
// (except where the installation itself changes them: ProductFlags bit 14, the licence and readme lists, the
// deletion patterns and the shortcut list).
#pragma once

#include <cstdint>

#include "startup/install_script.h"
#include "startup/memory_stream.h"

// The settings of this process; empty until LoadInstallScript has run.
InstallScript& Settings();

// Reads the decoded settings block with its side effects in order: ProductFlags into the process state
// (where the run changes bit 14), AutomaticMode from bit 8 and the
// installer window (unless bit 29) after field 3, then the checksum test; after a successful read the
// defaults, DisplayName and UninstallKeyName of the process, DefaultInstallDir with "<os>" and its folder
// variables and made absolute under Program Files (unless "<master>"), SharedDir (bit 2, created), the
// window's appearance, and the message table, which moves to ProcessTextTable().
// Returns 0, or the archive error code for the caller to raise with ArchiveError.
int LoadInstallScript(MemoryStream& block, uint32_t settings_key, int64_t executable_size);
