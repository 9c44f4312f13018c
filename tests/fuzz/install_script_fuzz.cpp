// The install script reader on any decoded settings block. The SettingsKey given is the block's own
// checksum, so that reading goes on past the checksum test after field 3 into every later field; a
// successful read then gets its defaults applied.
#include "startup/checksum32.h"
#include "startup/install_script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryStream block;
  block.Append(data, size);
  ScriptReadOptions options;
  options.settings_key = Checksum32(data, size);
  options.executable_size = 1 << 20;
  InstallScript script;
  if (ReadInstallScript(block, options, script) != 0) return 0;
  ApplyScriptDefaults(script, "", "C:\\WINDOWS");
  return 0;
}
