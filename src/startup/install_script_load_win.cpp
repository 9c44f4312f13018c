// startup/install_script_load_win.cpp
#include <utility>

#include "actions/folder_variables.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "startup/install_script_load.h"
#include "startup/install_script_reader.h"
#include "startup/process_state.h"
#include "ui/installer_window.h"
#include "ui/text_table.h"
#include "ui/window_appearance.h"

namespace {

// After field 3: the switches the window needs, then the window itself, so that a fault found from here on
// is shown over it.
void AfterField3(const InstallScript& s) {
  Process().ProductFlags = s.product_flags;
  if (ProductFlagSet(kFlagAutomatic)) Process().AutomaticMode = true;
  Appearance.whole_screen = ProductFlagSet(kFlagWholeScreenWindow);
  Appearance.taskbar_text = s.taskbar_text;
  if (ProductFlagSet(kFlagNoInstallerWindow)) return;
  CreateInstallerWindow(static_cast<HINSTANCE>(Process().ModuleInstance), nullptr);
}

void TakeAppearance(const InstallScript& s) {
  Appearance.title_color = s.title_color;
  Appearance.title_shadow = s.title_shadow;
  Appearance.title_position = s.title_position;
  Appearance.title_font = s.title_font;
  Appearance.top_color = s.top_color;
  Appearance.bottom_color = s.bottom_color;
  Appearance.mono_color = s.mono_color;
  Appearance.bitmap_size = static_cast<int32_t>(s.bitmap_size);
  Appearance.stretch_mode = static_cast<int32_t>(s.stretch_mode);
  if (!s.background_bitmap.IsEmpty())
    SetBitmapFromMemory(s.background_bitmap.c_str(), s.background_bitmap.Length());
}

// Folder variables first; "<master>" stands for the master product's folder, found later.
void ResolveDefaultInstallDir(String& dir) {
  ExpandFolderVariables(dir);
  if (dir.CompareIgnoreCase("<master>") != 0) MakeAbsolute(dir, FolderVariableValue(kProgramsDir));
}

}  // namespace

int LoadInstallScript(MemoryStream& block, uint32_t settings_key, int64_t executable_size) {
  InstallScript& s = Settings();
  ScriptReadOptions options;
  options.settings_key = settings_key;
  options.executable_size = executable_size;
  options.after_field3 = AfterField3;
  const int error = ReadInstallScript(block, options, s);
  // The product name is the script's unless /n: gave one; once the texts are read (a fault of the end marker
  // comes after them), message 13 can tell a fault, with that name for "<product>".
  if (Process().DisplayName.IsEmpty()) Process().DisplayName = s.display_name;
  if (!s.texts.entries.IsEmpty()) ProcessTextTable() = std::move(s.texts);
  if (error) return error;

  // The machine is changed (the shared folder) only once the whole script has been accepted.
  ApplyScriptDefaults(s, Process().DisplayName, GetStartupPaths().windows_dir);
  Process().UninstallKeyName = s.uninstall_key_name;
  ResolveDefaultInstallDir(s.default_install_dir);
  if (ProductFlagSet(kFlagRegisterUninstall))
    CurrentInstallFolders().shared_dir = MakeSharedDir(s.shared_path, s.publisher, s.display_name);
  TakeAppearance(s);
  RepaintInstallerWindow();
  return 0;
}
