// actions/folder_variables.h
// Folder variables: names such as %InstallDir% or %SystemDir% in the author's texts that stand for a folder
// of this machine or of this installation. ExpandFolderVariables replaces them, ignoring the letter case of
// the names, in the fixed order of FolderVariable, then expands the ordinary environment variables
// (%SystemRoot%). Every value but the installation's own folders and the start-up paths is looked up afresh
// at each expansion, each from its list of sources (registry, shell, a fall-back); a value that cannot be
// found is "", a folder value has no trailing backslash (a drive root keeps it).
#pragma once

#include "core/string.h"

// In the order of expansion.
enum FolderVariable : int {
  kBootDrive, kCommonDir, kInstallDir, kInstallDrive, kUninstallDir, kProgramsDir, kSharedDir, kSystemDir,
  kInstallerDir, kInstallerDrive, kInstallerFilename, kInstallerFilepath, kDeviceDir, kMediaDir,
  kFavoritesDir, kFavoritesAllDir, kFontDir, kDesktopDir, kDesktopAllDir, kDocumentDir, kDocumentAllDir,
  kStartMenuDir, kStartMenuAllDir, kSMProgramsDir, kSMProgramsAllDir, kStartupDir, kStartupAllDir,
  kInetpub, kAppDataDir, kAppDataAllDir, kTemp, kWinDir,
  kFolderVariableCount
};

// The installation's own folders, set by the installation driver before the first expansion that needs
// them: InstallDir, UninstallDir (InstallDir with the uninstall sub-folder) and SharedDir (only for products
// registered for uninstallation; else "").
struct InstallFolders {
  String install_dir;
  String uninstall_dir;
  String shared_dir;
};
InstallFolders& CurrentInstallFolders();

// The variable's name without percent signs ("InstallDir"), as the batch file's SET lines use it.
const char* FolderVariableName(FolderVariable variable);
// The variable's value on this machine now (Windows).
String FolderVariableValue(FolderVariable variable);

// Replaces every %Name% of the table in the text, row by row, with value(row); a value inserted for a row is
// not looked at again for that row's name, but later rows see it.
void ReplaceFolderVariables(String& text, String (*value)(FolderVariable));
// ReplaceFolderVariables with the machine's values, then ExpandEnvironmentStringsA (32,000-byte buffer);
// false, with the text as the first step left it, when the environment expansion fails.
bool ExpandFolderVariables(String& text);

// The shared folder of a product: the SharedPath setting, else the publisher when not blank, else the
// display name, made absolute under %CommonDir% and created (Windows).
String MakeSharedDir(const String& shared_path, const String& publisher, const String& display_name);

// Pure rules of single rows.
String BootDriveOf(const String& boot_dir);        // "D:" from "d:\", else "C:"
String DriveWithColonOf(const String& path);       // "D:" for "d:\Apps", else ""
String DriveLetterOf(const String& path);          // "E" for "e:\setup.exe", else ""
String ModuleFolderOf(const String& module_path);  // "e:\" for "e:\setup.exe", "c:\a" for "c:\a\b.exe"
void CutAfterLastBackslash(String& path);          // "c:\a\b" -> "c:\a\"
// The all-users Start-menu folders from the "Common Startup" folder: one level up gives the Programs
// folder ("C:\S\Programs"), two levels up the Start menu, which keeps its backslash ("C:\S\").
String StartupParent(const String& common_startup, int levels);
// The parent of the web root: "c:\Inetpub\wwwroot\" -> "c:\Inetpub".
String WebRootParent(const String& web_root);
