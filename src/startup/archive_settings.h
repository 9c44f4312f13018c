// startup/archive_settings.h
// The settings block of the archive: S bytes XorScramble-masked with SettingsKey, then one BlockCodec block.
// Unmasked and decoded it is the InstallScript; its own checksum is compared with SettingsKey later, by the
// script reader (after its third field).
#pragma once

#include "startup/archive_header.h"
#include "startup/memory_stream.h"

// Copies the settings block, unmasks and decodes it into script (read position 0). False when it does not
// decode (error 47); script is then empty.
bool DecodeSettingsBlock(const ArchiveHeader& header, MemoryStream& script);
