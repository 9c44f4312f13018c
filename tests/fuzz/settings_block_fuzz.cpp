// A stored settings block as the archive reader sees it: SettingsKey (the first 4 bytes of the input), then
// the masked block. Unmasked and decoded by the archive's own routine; a decoded block must have exactly L
// bytes, and masking twice must give back the stored bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_limits.h"
#include "startup/archive_settings.h"
#include "startup/checksum32.h"
#include "startup/xor_scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t key = LoadLE32(data);
  std::vector<uint8_t> stored(data + 4, data + size);
  std::vector<uint8_t> plain = stored;
  XorScramble(plain.data(), plain.size(), key);
  int64_t length = BlockLength(plain.data(), plain.size());
  if (length > kMaxFuzzedLength) return 0;

  ArchiveHeader header;
  header.settings = stored.data();
  header.settings_size = static_cast<uint32_t>(stored.size());
  header.settings_key = key;
  MemoryStream script;
  bool ok = DecodeSettingsBlock(header, script);
  if (ok && static_cast<int64_t>(script.Size()) != length) std::abort();
  if (!ok && script.Size() != 0) std::abort();
  if (ok) (void)Checksum32(script.Data(), script.Size());

  XorScramble(plain.data(), plain.size(), key);
  if (plain != stored) std::abort();
  return 0;
}
