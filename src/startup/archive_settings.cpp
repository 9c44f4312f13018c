/*
 * Unmasks a scratch copy of the settings block, then decodes that into the script.
 */
#include "startup/archive_settings.h"

#include "startup/block_codec.h"
#include "startup/xor_scramble.h"

bool DecodeSettingsBlock(const ArchiveHeader& header, MemoryStream& script) {
  MemoryStream masked;
  if (!masked.Reserve(header.settings_size)) return false;
  masked.Append(header.settings, header.settings_size);
  // Must precede decoding: DecodeBlock rejects a block whose first four bytes are not the magic.
  XorScramble(masked.MutableData(), masked.Size(), header.settings_key);
  return DecodeBlock(masked.Data(), masked.Size(), &script);
}
