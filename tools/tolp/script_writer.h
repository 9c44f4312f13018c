// tools/tolp/script_writer.h
// Writes an InstallScript as the decoded settings block the runtime reads (field layout in
// startup/install_script.h): the exact inverse of ReadInstallScript. Fields that the flags leave out
// (MasterProductName without bit 16, UninstallerPatch without bit 2) are not written; the end marker is.
#pragma once

#include <cstdint>
#include <vector>

#include "startup/install_script.h"

std::vector<uint8_t> EncodeInstallScript(const InstallScript& script);
