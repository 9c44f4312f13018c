#include <windows.h>

#include "actions/folder_variables.h"
#include "core/path.h"
#include "uninstall/folder_guard.h"

namespace {

// The variables that name the installation itself or the running program, not a folder of the machine.
bool IsInstallationVariable(FolderVariable variable) {
  switch (variable) {
    case kInstallDir: case kInstallDrive: case kUninstallDir: case kSharedDir:
    case kInstallerDir: case kInstallerDrive: case kInstallerFilename: case kInstallerFilepath:
      return true;
    default:
      return false;
  }
}

// The installation's folders that guard a walk of empty folders; the running program's own file is
// represented by its folder.
bool IsInstallationFolderVariable(FolderVariable variable) {
  return variable == kInstallDir || variable == kUninstallDir || variable == kSharedDir || variable == kInstallerDir;
}

}  // namespace

Array<String> GuardedFolders(bool with_installation) {
  Array<String> guarded;
  for (int row = 0; row < kFolderVariableCount; ++row) {
    const FolderVariable variable = static_cast<FolderVariable>(row);
    if (IsInstallationVariable(variable) && !(with_installation && IsInstallationFolderVariable(variable))) continue;
    const String value = FolderVariableValue(variable);
    if (IsAbsolutePath(value)) guarded.Append(FullLongPath(value));
  }
  return guarded;
}

String FullLongPath(const String& path) {
  char full[MAX_PATH + 1] = {};
  char* name = nullptr;
  const DWORD full_length = GetFullPathNameA(path.c_str(), sizeof(full), full, &name);
  if (full_length == 0 || full_length >= sizeof(full)) return String();
  String result(full, static_cast<int>(full_length));
  char long_form[MAX_PATH + 1] = {};
  const DWORD long_length = GetLongPathNameA(full, long_form, sizeof(long_form));
  if (long_length > 0 && long_length < sizeof(long_form)) result = String(long_form, static_cast<int>(long_length));
  while (result.Length() > 3 && result.EndsWith("\\")) result.RemoveRight(1);
  return result;
}
