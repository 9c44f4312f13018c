// The install script reader on any decoded settings block. The SettingsKey given is the block's own
// checksum, so that reading goes on past the checksum test after field 3 into every later field. Checks:
// the lists hold no more entries than the block has bytes (a count declared beyond the end makes none), and
// a script read successfully writes out as bytes that read back to the same script; its defaults are then
// applied.
#include <cstdlib>
#include <vector>

#include "script_list_entries.h"
#include "script_writer.h"
#include "startup/checksum32.h"
#include "startup/install_script_reader.h"

namespace {

int Read(const uint8_t* data, size_t size, InstallScript& script) {
  MemoryStream block;
  block.Append(data, size);
  ScriptReadOptions options;
  options.settings_key = Checksum32(data, size);
  options.executable_size = 1 << 20;
  return ReadInstallScript(block, options, script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallScript script;
  const int code = Read(data, size, script);
  if (ListEntries(script) > size + kMaxLanguages) std::abort();
  if (code != 0) return 0;

  const std::vector<uint8_t> written = EncodeInstallScript(script);
  InstallScript again;
  if (Read(written.data(), written.size(), again) != 0 || EncodeInstallScript(again) != written) std::abort();
  ApplyScriptDefaults(script, "", "C:\\WINDOWS");
  return 0;
}
