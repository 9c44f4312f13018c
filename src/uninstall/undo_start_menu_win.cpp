// Removing the product's Start-menu folder and the folders above it that it leaves empty.
#include "actions/folder_variables.h"
#include "core/path.h"
#include "uninstall/folder_guard.h"
#include "uninstall/folder_removal.h"
#include "uninstall/undo_actions.h"

// The walk never reaches the Programs folder: it is guarded like every folder a folder variable names, and
// a ProductStartMenu that climbs out of it ("..\..") is not followed at all.
void RemoveStartMenuFolder(int shortcut_mode, const String& product_start_menu) {
  if (product_start_menu.IsBlank()) return;
  const String programs = FullLongPath(FolderVariableValue(shortcut_mode == 1 ? kSMProgramsAllDir : kSMProgramsDir));
  if (programs.IsEmpty()) return;
  const String folder = FullLongPath(JoinPath(programs, product_start_menu));
  if (!IsSameOrAncestorFolder(programs, folder) || IsSameFolder(programs, folder)) return;
  RemoveEmptyFolders(folder, GuardedFolders(true));
}
