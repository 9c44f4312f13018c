/*
 * Finds what each folder variable stands for on this machine and expands whole texts with the
 * answers. FolderVariableValue tries a variable's sources in order and takes the first that is not
 * empty, often ending at another variable or a sub-folder of the Windows folder.
 * ExpandFolderVariables passes it to ReplaceFolderVariables as the callback and then lets Windows
 * expand the environment variables. The installation's own folders are read from
 * CurrentInstallFolders, so they must be set before a text that names them is expanded.
 */
#include <windows.h>

#include "actions/folder_variables.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/registry_key.h"
#include "core/shell_folders.h"
#include "core/startup_paths.h"
#include "core/system_folder.h"
#include "core/windows_version.h"

namespace {

constexpr DWORD kExpandBufferSize = 32000;  // 31,999 characters and the terminator

// Standard CSIDL numbers of the shell's special folders.
enum Csidl : int {
  kCsidlPrograms = 2, kCsidlPersonal = 5, kCsidlFavorites = 6, kCsidlStartup = 7, kCsidlStartMenu = 11,
  kCsidlDesktopDirectory = 16, kCsidlFonts = 20, kCsidlCommonStartMenu = 22, kCsidlCommonPrograms = 23,
  kCsidlCommonStartup = 24, kCsidlCommonDesktop = 25, kCsidlAppData = 26, kCsidlCommonFavorites = 31,
  kCsidlCommonAppData = 35, kCsidlCommonProgramFiles = 43, kCsidlCommonDocuments = 46,
};

String WindowsFolder() { return GetStartupPaths().windows_dir; }

String FromWindowsFolder(const char* name) { return JoinPath(WindowsFolder(), name); }

// The first non-empty of a shell-folder value, a special folder and the row's own fall-back.
String UserFolder(const char* shell_name, bool all_users, int csidl) {
  String value = ShellFolder(shell_name, all_users);
  // The result can still be empty; adding a last fall-back is left to the caller.
  return value.IsEmpty() ? SpecialFolderPath(csidl) : value;
}

// ExpandEnvironmentStringsA into the 32,000-byte buffer; a longer result is cut at the buffer's end.
bool ExpandEnvironment(const String& text, String& expanded) {
  expanded.SetLength(static_cast<int>(kExpandBufferSize));
  DWORD length = ExpandEnvironmentStringsA(text.c_str(), expanded.Data(), kExpandBufferSize);
  if (length == 0) {
    expanded.Clear();
    return false;
  }
  // For a result that does not fit, Windows returns the size needed, not 0, so the call passes the
  // test above. The terminator set here keeps the read below inside the buffer.
  expanded.Data()[kExpandBufferSize - 1] = '\0';
  // Copying up to the terminator brings the length down from 32,000 to that of the text.
  expanded = String(expanded.c_str());
  return true;
}

String BootDrive() {
  RegistryKey key;
  // A missing registry value reads as "", which BootDriveOf turns into "C:".
  return BootDriveOf(
      key.ReadTextAtPath(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Setup\\BootDir", "", 0));
}

String SystemFolderValue() {
  String folder = SystemFolder();
  // The NT family keeps its system files in System32, Windows 9x in System.
  return folder.IsEmpty() ? FromWindowsFolder(IsWindowsNT() ? "System32" : "System") : folder;
}

String DeviceFolder() {
  String value = WindowsSetting("DevicePath");
  if (value.IsEmpty()) return FromWindowsFolder("INF");
  String root;
  // Resolved here because a direct caller of FolderVariableValue gets no environment expansion
  // afterwards. With a root of "C:\Windows", "%SystemRoot%\inf" becomes "C:\Windows\inf". If the
  // variable is not set, Windows hands the name back unchanged and the replacement alters nothing.
  if (ExpandEnvironment("%SystemRoot%", root) && !root.IsEmpty()) value.Replace("%SystemRoot%", root.c_str(), String::kIgnoreCase, 1);
  return value;
}

String InetpubFolder() {
  RegistryKey key;
  String value = key.ReadTextAtPath(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\INetStp\\PathWWWRoot", "", kRegOpenOnly);
  // The default path goes through the same cut as a registry value and gives "c:\Inetpub".
  return WebRootParent(value.IsEmpty() ? String("c:\\Inetpub\\wwwroot") : value);
}

}  // namespace

// Some fall-backs call this function again for another variable, and such a chain must never lead
// back to its start. The longest runs from kStartupAllDir to kStartupDir, kSMProgramsDir and
// kStartMenuDir, and ends at the Windows folder.
String FolderVariableValue(FolderVariable variable) {
  const InstallFolders& install = CurrentInstallFolders();
  String value;
  switch (variable) {
    case kBootDrive: return BootDrive();
    case kCommonDir:
      value = WindowsSetting("CommonFilesDir");
      if (value.IsEmpty()) value = SpecialFolderPath(kCsidlCommonProgramFiles);
      return value.IsEmpty() ? JoinPath(FolderVariableValue(kProgramsDir), "Common Files") : value;
    case kInstallDir: return install.install_dir;
    case kInstallDrive: return DriveWithColonOf(install.install_dir);
    case kUninstallDir: return install.uninstall_dir;
    case kProgramsDir: return ProgramFilesFolder();
    case kSharedDir: return install.shared_dir;
    case kSystemDir: return SystemFolderValue();
    case kInstallerDir: return ModuleFolderOf(ProgramFilePath());
    // The bare letter, such as "E", while kInstallDrive gives "D:" with its colon.
    case kInstallerDrive: return DriveLetterOf(ProgramFilePath());
    case kInstallerFilename: return NamePart(ProgramFilePath());
    case kInstallerFilepath: return ProgramFilePath();
    case kDeviceDir: return DeviceFolder();
    case kMediaDir:
      value = WindowsSetting("MediaPath");
      return value.IsEmpty() ? FromWindowsFolder("Media") : value;
    case kFavoritesDir:
      value = UserFolder("Favorites", false, kCsidlFavorites);
      return value.IsEmpty() ? FromWindowsFolder("Favorites") : value;
    case kFavoritesAllDir:
      value = UserFolder("Common Favorites", true, kCsidlCommonFavorites);
      return value.IsEmpty() ? FolderVariableValue(kFavoritesDir) : value;
    case kFontDir:
      value = UserFolder("Fonts", false, kCsidlFonts);
      return value.IsEmpty() ? FromWindowsFolder("Fonts") : value;
    case kDesktopDir:
      value = UserFolder("Desktop", false, kCsidlDesktopDirectory);
      return value.IsEmpty() ? FromWindowsFolder("Desktop") : value;
    case kDesktopAllDir:
      value = UserFolder("Common Desktop", true, kCsidlCommonDesktop);
      return value.IsEmpty() ? FolderVariableValue(kDesktopDir) : value;
    case kDocumentDir:
      value = UserFolder("Personal", false, kCsidlPersonal);
      return value.IsEmpty() ? String("c:\\My Documents") : value;
    case kDocumentAllDir:
      value = UserFolder("Common Documents", true, kCsidlCommonDocuments);
      return value.IsEmpty() ? FolderVariableValue(kDocumentDir) : value;
    case kStartMenuDir:
      value = UserFolder("Start Menu", false, kCsidlStartMenu);
      return value.IsEmpty() ? FromWindowsFolder("Start Menu") : value;
    case kStartMenuAllDir:
      value = UserFolder("Common Start Menu", true, kCsidlCommonStartMenu);
      // The all-users Start menu lies two levels above its Startup folder, so that value is tried
      // before settling for the current user's menu.
      if (value.IsEmpty()) value = StartupParent(ShellFolder("Common Startup", true), 2);
      return value.IsEmpty() ? FolderVariableValue(kStartMenuDir) : value;
    case kSMProgramsDir:
      value = UserFolder("Programs", false, kCsidlPrograms);
      return value.IsEmpty() ? JoinPath(FolderVariableValue(kStartMenuDir), "Programs") : value;
    case kSMProgramsAllDir:
      value = UserFolder("Common Programs", true, kCsidlCommonPrograms);
      if (value.IsEmpty()) value = StartupParent(ShellFolder("Common Startup", true), 1);
      return value.IsEmpty() ? FolderVariableValue(kSMProgramsDir) : value;
    case kStartupDir:
      value = UserFolder("Startup", false, kCsidlStartup);
      return value.IsEmpty() ? JoinPath(FolderVariableValue(kSMProgramsDir), "StartUp") : value;
    case kStartupAllDir:
      value = UserFolder("Common Startup", true, kCsidlCommonStartup);
      return value.IsEmpty() ? FolderVariableValue(kStartupDir) : value;
    case kInetpub: return InetpubFolder();
    // This row has no fall-back of its own and is empty when both sources are.
    case kAppDataDir: return UserFolder("AppData", false, kCsidlAppData);
    case kAppDataAllDir:
      value = WindowsSetting("Explorer\\Shell Folders\\Common AppData");
      return value.IsEmpty() ? SpecialFolderPath(kCsidlCommonAppData) : value;
    case kTemp: return GetStartupPaths().temp_dir;
    case kWinDir: return WindowsFolder();
    default: return String();
  }
}

bool ExpandFolderVariables(String& text) {
  // The folder variables must go first: Temp and WinDir are also names of environment variables,
  // and the environment's values would otherwise win. It also means that environment names inside
  // an inserted value are expanded by the second step.
  ReplaceFolderVariables(text, FolderVariableValue);
  String expanded;
  if (!ExpandEnvironment(text, expanded)) return false;
  text = expanded;
  return true;
}

String MakeSharedDir(const String& shared_path, const String& publisher, const String& display_name) {
  String folder = shared_path;
  // A publisher made only of white space counts as missing, so the display name is used.
  if (folder.IsEmpty()) folder = publisher.IsBlank() ? display_name : publisher;
  // A relative name such as "Tools" ends up below the common files folder.
  MakeAbsolute(folder, FolderVariableValue(kCommonDir));
  CreateFolderTree(folder);
  return folder;
}
