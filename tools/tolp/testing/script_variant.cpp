// tools/tolp/testing/script_variant.cpp
// A test helper, not part of tolp: builds an installer from a manifest as `tolp build` does, but with
// settings changed after the manifest was checked, so that end-to-end tests get installers whose install
// script breaks exactly one rule of the runtime's reader.
//   tolp_script_variant MANIFEST OUTPUT STUB [FIELD=VALUE ...]
// Fields: minimum_step_time, bitmap_size, license_texts, readme_texts, deletions, associations, shortcuts,
// uninstall_values, languages, messages (counts resize the list), archive_name (a text), patch_offset,
// end_marker and flags (numbers, 0x allowed), deletion_value (INDEX:TEXT, the value of one deletion record,
// such as a date tolp refuses).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "archive_writer.h"
#include "manifest.h"
#include "manifest_table.h"
#include "script_writer.h"

namespace {

void ResizeTexts(TextTable& t, int languages, int messages) {
  t.language_names.Resize(languages);
  t.entries.Resize(messages);
  for (Array<String>& entry : t.entries) entry.Resize(languages);
}

// Applies one FIELD=VALUE; false for an unknown field.
bool Apply(const std::string& field, const std::string& value, InstallScript& s, uint32_t& end_marker) {
  const long long n = std::strtoll(value.c_str(), nullptr, 0);
  const int count = static_cast<int>(n);
  if (field == "minimum_step_time") s.minimum_step_time = static_cast<uint16_t>(n);
  else if (field == "bitmap_size") s.bitmap_size = static_cast<uint32_t>(n);
  else if (field == "license_texts") s.license_texts.Resize(count);
  else if (field == "readme_texts") s.readme_texts.Resize(count);
  else if (field == "deletions") { s.file_deletions.Resize(count); for (FileDeletion& d : s.file_deletions) d.pattern = "nothing.xyz"; }
  else if (field == "associations") s.file_associations.Resize(count);
  else if (field == "shortcuts") s.shortcuts.Resize(count);
  else if (field == "uninstall_values") s.uninstall_data.Resize(count);
  else if (field == "languages") ResizeTexts(s.texts, count, s.texts.entries.Count());
  else if (field == "messages") ResizeTexts(s.texts, s.texts.language_names.Count(), count);
  else if (field == "archive_name") s.archive_name = value.c_str();
  else if (field == "patch_offset") s.uninstaller_patch_offset = static_cast<int32_t>(n);
  else if (field == "end_marker") end_marker = static_cast<uint32_t>(n);
  else if (field == "flags") s.product_flags = std::strtoull(value.c_str(), nullptr, 0);
  else if (field == "deletion_value" && count >= 0 && count < s.file_deletions.Count() && value.find(':') != std::string::npos)
    s.file_deletions[count].value = value.substr(value.find(':') + 1).c_str();
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s MANIFEST OUTPUT STUB [FIELD=VALUE ...]\n", argv[0]);
    return 2;
  }
  Manifest m;
  try {
    m = LoadManifest(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  uint32_t end_marker = kScriptEndMarker;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || !Apply(arg.substr(0, eq), arg.substr(eq + 1), m.script, end_marker)) {
      std::fprintf(stderr, "unknown change: %s\n", argv[i]);
      return 2;
    }
  }
  std::vector<uint8_t> script = EncodeInstallScript(m.script);
  for (int i = 0; i < 4; ++i) script[script.size() - 4 + i] = static_cast<uint8_t>(end_marker >> (8 * i));
  std::ifstream in(argv[3], std::ios::binary);
  const std::vector<uint8_t> stub((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  if (stub.empty() || !WriteInstaller(stub, script, m.files, m.layout, argv[2], error)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], stub.empty() ? "cannot read the stub" : error.c_str());
    return 1;
  }
  return 0;
}
