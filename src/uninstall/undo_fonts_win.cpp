// Removing the fonts the installation added.
#include <windows.h>

#include "actions/folder_variables.h"
#include "actions/font_list.h"
#include "actions/fonts.h"
#include "actions/restart_files.h"
#include "core/path.h"
#include "startup/install_script.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/message_format.h"
#include "ui/text_table.h"
#include "uninstall/undo_actions.h"

namespace {

// With ProductFlags bit 4 the user decides for each font, unless nobody is asked.
bool UserAgreesToRemove(const String& font_name) {
  if (Process().AutomaticMode || !ProductFlagSet(kFlagUninstallAsksFonts)) return true;
  const String question = FormatMessageText(56, "%s", font_name.c_str());
  return MessageBoxA(static_cast<HWND>(OwnerWindow()), question.c_str(), GetMessageText(57),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The installation loads a font from its full path, and the system unloads it only under the same name.
void RemoveFont(const FontPair& font, const String& font_folder) {
  const String path = JoinPath(font_folder, font.file_name);
  UnregisterFont(font.name);
  RemoveFontResourceA(path.c_str());
  RemoveFile(path, kRemoveNow);
}

}  // namespace

void RemoveFonts(RegistryKey& record, const String& product_fonts) {
  const String font_folder = FolderVariableValue(kFontDir);
  bool removed = false;
  for (const FontPair& font : ProductFontPairs(product_fonts)) {
    if (!UserAgreesToRemove(font.name)) continue;
    RemoveFont(font, font_folder);
    removed = true;
  }
  record.DeleteValue("ProductFonts");
  if (removed) BroadcastFontChange();
}
