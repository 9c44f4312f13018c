// Registering the fonts an installation writes into the fonts folder.
#include <windows.h>

#include "actions/fonts.h"
#include "actions/install_target.h"
#include "core/registry_key.h"
#include "core/windows_version.h"

namespace {

const char* FontsKeyPath() {
  return IsWindowsNT() ? "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"
                       : "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
}

}  // namespace

bool RegisterFont(const String& registered_name, const String& file_name) {
  RegistryKey key;
  if (!key.OpenKey(HKEY_LOCAL_MACHINE, FontsKeyPath(), 0)) return false;
  return key.WriteText(registered_name, file_name, 0);
}

void AddInstalledFont(InstallRun& run, const FileEntry& entry, const String& file_name) {
  RegisterFont(entry.text1, file_name);
  AddFontResourceA(file_name.c_str());
  if (!(entry.options & kEntryPermanent)) {
    run.product_fonts.AppendFormat("\"%s\" \"%s\" ", entry.text1.c_str(), file_name.c_str());
  }
  run.fonts_added = true;
}
