// Registering the fonts an installation writes into the fonts folder.
#include <windows.h>

#include "actions/font_list.h"
#include "actions/fonts.h"
#include "core/registry_key.h"
#include "core/windows_version.h"

const char* FontsKeyPath() {
  return IsWindowsNT() ? "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"
                       : "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
}

namespace {

bool IsFontRegistered(const String& registered_name) {
  RegistryKey key;
  return key.OpenKey(HKEY_LOCAL_MACHINE, FontsKeyPath(), kRegReadOnly) && key.ValueExists(registered_name);
}

}  // namespace

bool RegisterFont(const String& registered_name, const String& file_name) {
  RegistryKey key;
  if (!key.OpenKey(HKEY_LOCAL_MACHINE, FontsKeyPath(), 0)) return false;
  return key.WriteText(registered_name, file_name, 0);
}

void AddInstalledFont(InstallRun& run, const FileEntry& entry, const InstallTarget& target, bool file_existed) {
  const bool name_registered = IsFontRegistered(entry.text1);
  RegisterFont(entry.text1, target.name);
  // A bare file name is found only in the fonts folder itself; a destination elsewhere needs the full path.
  AddFontResourceA(target.path.c_str());
  run.fonts_added = true;
  if (entry.options & kEntryPermanent) return;
  if (!ShouldListFont(ProductFontPairs(run.previous.product_fonts), entry.text1, target.name, file_existed,
                      name_registered)) {
    return;
  }
  run.product_fonts += ProductFontsPair(entry.text1, target.name);
}
