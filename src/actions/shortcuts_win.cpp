// Shortcut files through the shell's ShellLink object (IShellLinkA, saved with IPersistFile), and the
// installation steps that make them.
#include <windows.h>
#include <shlobj.h>

#include "actions/folder_variables.h"
#include "actions/shell_notify.h"
#include "actions/shortcut_rules.h"
#include "actions/shortcuts.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/system_error.h"
#include "core/windows_version.h"
#include "startup/install_script_load.h"
#include "startup/process_state.h"
#include "ui/message_format.h"
#include "ui/text_table.h"
#include "uninstall/uninstall_files.h"

namespace {

// What a shortcut file holds.
struct ShortcutLink {
  String target, arguments, working_dir, icon;
};

// A Start-menu shortcut and, on Windows 95 and 98 for all users, its copy in the current user's menu.
struct StartMenuShortcut {
  DWORD error = ERROR_SUCCESS;  // the first shortcut's
  String first;
  String second;  // "" when no copy was made
};

const InstallFolders& Folders() { return CurrentInstallFolders(); }
bool ForAllUsers() { return Settings().shortcut_mode == 1; }

String DesktopFolder() { return FolderVariableValue(ForAllUsers() ? kDesktopAllDir : kDesktopDir); }
String StartupFolder() { return FolderVariableValue(ForAllUsers() ? kStartupAllDir : kStartupDir); }

// The Win32 code an HRESULT carries, else the HRESULT itself; a success other than S_OK counts as E_FAIL.
DWORD ReasonOf(HRESULT result) {
  if (HRESULT_FACILITY(result) == FACILITY_WIN32 && FAILED(result)) return HRESULT_CODE(result);
  return static_cast<DWORD>(FAILED(result) ? result : E_FAIL);
}

// The ANSI path in UTF-16 by the ANSI code page; a path that does not fit MAX_PATH fails instead of being cut.
bool WidePath(const String& path, WCHAR (&wide)[MAX_PATH]) {
  return MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) != 0;
}

DWORD SaveLink(IShellLinkA* link, const String& path) {
  if (!CreateFolderTree(ShortcutFolderOf(path))) return GetLastError();
  WCHAR wide[MAX_PATH];
  if (!WidePath(path, wide)) return ERROR_FILENAME_EXCED_RANGE;
  IPersistFile* file = nullptr;
  HRESULT result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (FAILED(result) || !file) return ReasonOf(result);
  result = file->Save(wide, TRUE);
  file->Release();
  return result == S_OK ? ERROR_SUCCESS : ReasonOf(result);
}

// Writes the shortcut file: ERROR_SUCCESS, or the reason it could not be made (a Win32 code or an HRESULT).
// `path` receives the ".LNK" ending first, so the caller records and reports the file as it is on the disk.
// The shell answers S_FALSE to SetPath for a target that does not exist yet (the uninstaller is written
// later), so only the save decides.
DWORD CreateShortcut(String& path, const ShortcutLink& fields) {
  path = WithLinkEnding(path);
  IShellLinkA* link = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&link));
  if (FAILED(result) || !link) return ReasonOf(result);
  link->SetPath(fields.target.c_str());
  link->SetIconLocation((fields.icon.IsEmpty() ? fields.target : fields.icon).c_str(), 0);
  if (!fields.arguments.IsEmpty()) link->SetArguments(fields.arguments.c_str());
  if (!fields.working_dir.IsEmpty()) link->SetWorkingDirectory(fields.working_dir.c_str());
  const DWORD error = SaveLink(link, path);
  link->Release();
  return error;
}

// Windows 95 and 98 show only the current user's Programs folder in the menu of a user with a profile, so a
// shortcut for all users gets a copy there too, unless both folders are the same.
StartMenuShortcut CreateStartMenuShortcut(const String& name_path, const ShortcutLink& fields, bool all_users) {
  StartMenuShortcut made;
  made.first = JoinPath(FolderVariableValue(all_users ? kSMProgramsAllDir : kSMProgramsDir), name_path);
  made.error = CreateShortcut(made.first, fields);
  if (!all_users || !IsWindows95Or98()) return made;
  String second = JoinPath(FolderVariableValue(kSMProgramsDir), name_path);
  if (IsSameShortcutFile(made.first, second)) return made;
  CreateShortcut(second, fields);
  made.second = second;
  return made;
}

// The detailed log's line for a made shortcut: "kind(name) -> path", or "kind -> path" without a name.
void AppendLogLine(InstallRun& run, const char* kind, const String* name, const String& path) {
  if (!ProductFlagSet(kFlagDetailedLog)) return;
  run.install_log += kind;
  if (name) run.install_log.AppendFormat("(%s)", name->c_str());
  run.install_log.AppendFormat(" -> %s\r\n", path.c_str());
}

// A shortcut's outcome: its log line and its uninstall record, or the failure line with the reason.
void NoteShortcut(InstallRun& run, DWORD error, const String& path, const char* kind, const String* name,
                  bool record) {
  if (error != ERROR_SUCCESS) {
    const String reason = SystemErrorLine(error);
    run.error_report.AppendFormat("%s %s\r\n%s\r\n", GetMessageText(31), path.c_str(), reason.c_str());
    return;
  }
  AppendLogLine(run, kind, name, path);
  if (record) RecordFile(path, kRecordFile);
}

void MakeShortcutAt(InstallRun& run, String path, const ShortcutLink& link, const char* kind, const String* name,
                    bool record) {
  const DWORD error = CreateShortcut(path, link);
  NoteShortcut(run, error, path, kind, name, record);
}

// In the product's Start-menu group; a copy made for the current user is recorded with it.
void MakeStartMenuShortcut(InstallRun& run, const String& name_path, const ShortcutLink& link, const char* kind,
                           const String* name, bool record) {
  const StartMenuShortcut made =
      CreateStartMenuShortcut(JoinPath(Settings().product_start_menu, name_path), link, ForAllUsers());
  NoteShortcut(run, made.error, made.first, kind, name, record);
  if (made.error == ERROR_SUCCESS && record) RecordFile(made.second, kRecordFile);
}

void AddAttributes(const String& path, DWORD attributes) {
  const DWORD current = GetFileAttributesA(path.c_str());
  if (current != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path.c_str(), current | attributes);
}

// The folder on the desktop that gathers the desktop shortcuts, with its icon; done once per run.
void PrepareDesktopFolder(InstallRun& run, const String& folder) {
  if (!CreateFolderTree(folder)) {
    const String reason = LastErrorLine();
    run.error_report.AppendFormat("Failed to create directory %s: %s\r\n", folder.c_str(), reason.c_str());
  }
  const String ini = JoinPath(folder, "Desktop.ini");
  RecordFile(ini, kRecordFile);
  RecordFile(folder, kRecordFolder);
  const String& icon_bytes = Settings().desktop_folder_icon;
  if (icon_bytes.IsEmpty()) return;
  const String icon = JoinPath(Folders().uninstall_dir, "Desktop Icon.ico");
  if (!WriteWholeFile(icon, icon_bytes.c_str(), icon_bytes.Length())) {
    run.error_report.AppendFormat("Failed to create Desktop shortcut folder icon \"%s\"\r\n", icon.c_str());
    return;
  }
  WritePrivateProfileStringA(".ShellClassInfo", "IconFile", icon.c_str(), ini.c_str());
  WritePrivateProfileStringA(".ShellClassInfo", "IconIndex", "0", ini.c_str());
  RecordFile(icon, kRecordFile);
  AddAttributes(folder, FILE_ATTRIBUTE_SYSTEM);  // the shell reads Desktop.ini only in a system folder
  AddAttributes(ini, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

// A record's texts as its shortcuts use them: variables expanded, the target perhaps taken from the
// arguments, a default name, the working folder checked and the icon made absolute.
ShortcutLink PrepareLink(const Shortcut& record, String& name) {
  ShortcutLink link;
  link.arguments = record.arguments;
  ExpandFolderVariables(link.arguments);
  String working_dir = record.working_dir;
  ExpandFolderVariables(working_dir);
  link.working_dir = CleanQuotedPath(working_dir);
  if (!FolderExists(link.working_dir)) link.working_dir = Folders().install_dir;
  link.target = record.target;
  TakeTargetFromArguments(link.arguments, link.target);
  if (record.expand_target) ExpandFolderVariables(link.target);
  name = record.name;
  if (name.IsEmpty()) name = FormatMessageText(38, "%s", NamePart(link.target).c_str());
  link.icon = record.icon;
  if (!link.icon.IsEmpty()) MakeAbsolute(link.icon, Folders().uninstall_dir);
  return link;
}

void MakeDesktopShortcut(InstallRun& run, const String& name, const ShortcutLink& link, bool record,
                         bool& folder_prepared) {
  run.desktop_shortcut_made = true;
  const String& folder_name = Settings().desktop_folder_name;
  if (folder_name.IsEmpty()) {
    return MakeShortcutAt(run, JoinPath(DesktopFolder(), name), link, "Desktop Shortcut", &name, record);
  }
  const String folder = JoinPath(DesktopFolder(), folder_name);
  if (!folder_prepared) PrepareDesktopFolder(run, folder);
  folder_prepared = true;
  MakeShortcutAt(run, JoinPath(folder, name), link, "Desktop Folder Shortcut", &name, record);
}

}  // namespace

void MakeShortcuts(InstallRun& run) {
  bool folder_prepared = false;
  const Array<Shortcut>& records = Settings().shortcuts;
  for (int i = 0; i < records.Count(); ++i) {
    const Shortcut& record = records[i];
    String name;
    const ShortcutLink link = PrepareLink(record, name);
    const bool recorded = !record.permanent;
    if (record.desktop) MakeDesktopShortcut(run, name, link, recorded, folder_prepared);
    if (record.start_menu) MakeStartMenuShortcut(run, name, link, "Start Menu Shortcut", &name, recorded);
    if (record.startup) {
      MakeShortcutAt(run, JoinPath(StartupFolder(), name), link, "Startup Shortcut", &name, recorded);
    }
  }
}

void MakeUninstallerShortcuts(InstallRun& run) {
  ShortcutLink link;
  link.target = run.uninstaller_path;
  link.arguments = run.uninstaller_arguments;
  const String name = GetMessageText(33);
  const char* kind = "Uninstaller Shortcut";
  if (ProductFlagSet(kFlagUninstallerStartMenuShortcut)) MakeStartMenuShortcut(run, name, link, kind, nullptr, true);
  if (ProductFlagSet(kFlagUninstallerShortcutInUninstallDir)) {
    MakeShortcutAt(run, JoinPath(Folders().uninstall_dir, name), link, kind, nullptr, true);
  }
}

void RefreshDesktop() {
  const String desktop = DesktopFolder();
  NotifyShellChange(SHCNE_UPDATEDIR, SHCNF_PATHA, desktop.c_str(), nullptr);
}
