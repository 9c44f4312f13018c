/*
 * Replaces %Name% markers in a text with values from a callback, and derives drives and parent
 * folders purely by cutting path strings. The one piece of shared state is the set of installation
 * folders, handed out by reference so that what one caller stores the others read.
 */
#include "actions/folder_variables.h"

#include "core/path.h"

namespace {

// Indexed by FolderVariable, so the order must match the enum; a shifted entry would give a name
// the value of its neighbour.
const char* const kNames[kFolderVariableCount] = {
    "BootDrive",       "CommonDir",        "InstallDir",        "InstallDrive",      "UninstallDir",
    "ProgramsDir",     "SharedDir",        "SystemDir",         "InstallerDir",      "InstallerDrive",
    "InstallerFilename", "InstallerFilepath", "DeviceDir",      "MediaDir",          "FavoritesDir",
    "FavoritesAllDir", "FontDir",          "DesktopDir",        "DesktopAllDir",     "DocumentDir",
    "DocumentAllDir",  "StartMenuDir",     "StartMenuAllDir",   "SMProgramsDir",     "SMProgramsAllDir",
    "StartupDir",      "StartupAllDir",    "Inetpub",           "AppDataDir",        "AppDataAllDir",
    "Temp",            "WinDir",
};

bool HasDrive(const String& path) { return IsAsciiLetter(path[0]) && path[1] == ':'; }

}  // namespace

InstallFolders& CurrentInstallFolders() {
  static InstallFolders folders;
  return folders;
}

const char* FolderVariableName(FolderVariable variable) {
  return variable >= 0 && variable < kFolderVariableCount ? kNames[variable] : "";
}

void ReplaceFolderVariables(String& text, String (*value)(FolderVariable)) {
  for (int row = 0; row < kFolderVariableCount; ++row) {
    FolderVariable variable = static_cast<FolderVariable>(row);
    String name = FormatString("%%%s%%", kNames[row]);
    // The callback runs for each row even when the text does not hold the name.
    text.Replace(name.c_str(), value(variable).c_str(), String::kIgnoreCase, 0x7FFFFFFF);
  }
}

String BootDriveOf(const String& boot_dir) {
  if (!HasDrive(boot_dir)) return "C:";
  return FormatString("%c:", UpperAscii(boot_dir[0]));
}

String DriveWithColonOf(const String& path) {
  return HasDrive(path) ? FormatString("%c:", UpperAscii(path[0])) : String();
}

String DriveLetterOf(const String& path) { return HasDrive(path) ? FormatString("%c", UpperAscii(path[0])) : String(); }

String ModuleFolderOf(const String& module_path) {
  int separator = module_path.Find("\\", module_path.Length(), String::kBackward);
  if (separator < 0) return String();
  // A root keeps its backslash because "e:" alone means the current folder of that drive.
  bool root = separator == 2 && HasDrive(module_path);
  return module_path.Left(root ? separator + 1 : separator);
}

void CutAfterLastBackslash(String& path) {
  int separator = path.Find("\\", path.Length(), String::kBackward);
  // Without a backslash the separator is -1, so the path becomes empty.
  path = path.Left(separator + 1);
}

String StartupParent(const String& common_startup, int levels) {
  String folder = common_startup;
  if (folder.IsEmpty()) return folder;
  CutAfterLastBackslash(folder);
  // The second cut needs this: with the backslash still there it would find that one and stay on
  // the same level.
  RemoveTrailingBackslash(folder);
  if (levels == 2) CutAfterLastBackslash(folder);
  return folder;
}

String WebRootParent(const String& web_root) {
  String folder = web_root;
  // Otherwise the cut below would stop at a trailing backslash and leave "wwwroot" in the result.
  RemoveTrailingBackslash(folder);
  CutAfterLastBackslash(folder);
  RemoveTrailingBackslash(folder);
  return folder;
}
