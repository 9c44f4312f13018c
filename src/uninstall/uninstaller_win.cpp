// uninstall/uninstaller_win.cpp
// The uninstallation of one registered product, in its fixed order: the record, the window rebuilt from
// it, Uninstall.DAT with the texts, the confirmation, the undo actions, the registration removed when
// nothing failed, and the report. Until the confirmation nothing on the machine is changed; from the
// progress dialog on the run cannot be cancelled.
#include <windows.h>

#include "actions/batch_file.h"
#include "actions/file_associations.h"
#include "actions/folder_variables.h"
#include "actions/path_change.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/path.h"
#include "core/registry_key.h"
#include "core/startup_paths.h"
#include "startup/install_script.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/bitmap_file.h"
#include "ui/dialogs.h"
#include "ui/installer_window.h"
#include "ui/message_format.h"
#include "ui/progress.h"
#include "ui/text_table.h"
#include "ui/window_appearance.h"
#include "uninstall/folder_removal.h"
#include "uninstall/product_lookup.h"
#include "uninstall/record_values.h"
#include "uninstall/self_removal.h"
#include "uninstall/undo_actions.h"
#include "uninstall/uninstall.h"
#include "uninstall/uninstall_data.h"
#include "uninstall/uninstall_data_load.h"
#include "uninstall/uninstall_files.h"

namespace {

constexpr int kStepTime = 500;         // ms; the uninstaller has no minimum-step-time setting
constexpr int kProgressPosition = 0;   // nor a position for its progress dialog
const char kSharedCountsFailed[] = "REGISTRY ERROR:  Unable to adjust shared file reference counts.\r\n\r\n";

struct Uninstallation {
  String name;
  RegistryKey record;
  String product_fonts;
  int shortcut_mode = 0;
  LoadedUninstallData data;
  String error_report;
  UninstallOutcome outcome;
};

bool Automatic() { return Process().AutomaticMode; }
InstallFolders& Folders() { return CurrentInstallFolders(); }
HWND FinalBoxOwner() { return static_cast<HWND>(Process().InstallerWindow); }

// Steps 1 to 5: the record, the product's name and folder, the flag word. Nothing is changed when one of
// them fails; the flag word is still 0 then, so an automatic run shows no box.
bool OpenRecord(Uninstallation& u) {
  const String path = UninstallRecordPath(u.name);
  if (!u.record.SoftwareKeyExists(path, false)) {
    ShowErrorBox("No product named '%s' is installed.", u.name.c_str());
    return false;
  }
  if (!u.record.OpenSoftwareKey(path, false, 0)) {
    ShowErrorBox("Unable to access the uninstall information for:\r\n%s\r\n\r\nThe uninstallation cannot be performed.",
                 u.name.c_str());
    return false;
  }
  String& display_name = Process().DisplayName;
  display_name = u.record.ReadText("DisplayName", "");
  if (display_name.IsBlank()) display_name = u.name;
  Folders().install_dir = u.record.ReadText("InstallLocation", "");
  // Without its flag word the record does not say how the product was installed (which folder goes
  // whole, which batch runs quietly): it counts as damaged like one without its folder.
  if (Folders().install_dir.IsBlank() || !u.record.ValueExists("ProductFlags")) {
    ShowErrorBox("The uninstall information for %s is corrupt.\r\n\r\nThe uninstallation cannot be performed.",
                 display_name.c_str());
    return false;
  }
  Process().ProductFlags = ReadProductFlags(u.record.ReadText("ProductFlags", ""));
  if (ProductFlagSet(kFlagUninstallAutomatic)) Process().AutomaticMode = true;
  u.outcome.uninstaller = UninstallerPathOf(u.record.ReadText("UninstallString", ""));
  return true;
}

// The uninstaller's own defaults for what the record lacks, which are not the installer's.
void ReadAppearance(const RegistryKey& record) {
  WindowAppearance& a = Appearance;
  a.display_title = record.ReadText("DisplayTitle", "");
  a.title_color = static_cast<uint32_t>(record.ReadNumber("TitleColor", GetSysColor(COLOR_WINDOWTEXT)));
  a.title_shadow = static_cast<uint8_t>(record.ReadNumber("TitleShadow", 1));
  a.top_color = static_cast<uint32_t>(record.ReadNumber("TopColor", GetSysColor(COLOR_WINDOW)));
  a.bottom_color = static_cast<uint32_t>(record.ReadNumber("BottomColor", 0));
  a.mono_color = record.ReadNumber("MonoColor", 1) != 0;
  a.title_position = static_cast<uint8_t>(record.ReadNumber("TitlePosition", 0));
  a.title_font = record.ReadText("TitleFont", "");
  a.taskbar_text = record.ReadText("TaskbarText", "");
  a.whole_screen = ProductFlagSet(kFlagWholeScreenWindow);
  a.bitmap_size = 0;
  a.stretch_mode = 0;
}

void ReadBackgroundBitmap(const RegistryKey& record) {
  if (!ProductFlagSet(kFlagSaveBackgroundBitmap)) return;
  LoadBitmapFile(JoinPath(Folders().uninstall_dir, "Installer Background.BMP"));
  Appearance.stretch_mode = static_cast<int32_t>(record.ReadNumber("StretchMode", 0) & 0xFF);
  Appearance.bitmap_size = static_cast<int32_t>(record.ReadNumber("BitmapSize", 0));
}

// Steps 6 to 9.
void PrepareWindowAndTexts(Uninstallation& u) {
  ReadAppearance(u.record);
  Folders().uninstall_dir = JoinPath(Folders().install_dir, u.record.ReadText("UninstallSubdir", ""));
  u.product_fonts = u.record.ReadText("ProductFonts", "");
  u.shortcut_mode = static_cast<int>(u.record.ReadNumber("ShortcutMode", 0));
  ReadBackgroundBitmap(u.record);
  if (!ProductFlagSet(kFlagNoInstallerWindow))
    CreateInstallerWindow(static_cast<HINSTANCE>(Process().ModuleInstance), nullptr);
  String bytes;
  ReadWholeFile(JoinPath(Folders().uninstall_dir, "Uninstall.DAT"), bytes);
  TextTable& texts = ProcessTextTable();
  texts.language_index = 0;
  u.data = ParseUninstallData(bytes, texts);
}

void Confirm() {
  if (Automatic()) return;
  if (MessageBoxA(static_cast<HWND>(OwnerWindow()), GetMessageText(53), GetMessageText(55),
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    ExitInstaller();
}

// A current folder inside the installation would keep it from being removed, by this process and by the
// self-removal batch.
void LeaveInstallFolder() { SetCurrentDirectoryA(GetStartupPaths().temp_dir.c_str()); }

void RunRecordBatch(Uninstallation& u, const char* value, const String& folder, int quiet_bit) {
  const String text = u.record.ReadText(value, "");
  if (text.IsEmpty()) return;
  RunBatch(folder, ProductFlagSet(quiet_bit), text);
  u.record.DeleteValue(value);
}

void RestoreFileAssociations(const Uninstallation& u) {
  if (u.data.associations.IsEmpty()) return;
  SetProgressStep(70, 1);
  RestoreAssociations(u.data.associations, Process().DisplayName);
  NotifyAssociationsChanged();
  WaitMinimumStepTime(kStepTime);
}

void RemoveProductFonts(Uninstallation& u) {
  if (u.product_fonts.IsEmpty()) return;
  SetProgressStep(67, 5);
  RemoveFonts(u.record, u.product_fonts);
  WaitMinimumStepTime(kStepTime);
}

// Steps 16 and 17: the listed items, then Uninstall.DAT rewritten with what failed to go.
void RemoveFilesAndFolders(Uninstallation& u) {
  RecordStepStart();
  ClearFileList();
  RemoveListedItems(u.data.file_list, u.error_report);
  WaitMinimumStepTime(kStepTime);
  SetProgressStep(68, 90);
  RemoveFile(JoinPath(Folders().uninstall_dir, "Install.LOG"), kRemoveNow);
  WriteUninstallData(JoinPath(Folders().uninstall_dir, "Uninstall.DAT"), RecordedFileList(),
                     u.data.unread_associations);
  ClearFileList();
}

// Once its counts are released the value goes, so that a second run after a failed one does not release
// them again.
void ReleaseSharedFileCounts(Uninstallation& u) {
  const String shared_files = u.record.ReadText("SharedFiles", "");
  if (!ReleaseSharedFiles(shared_files)) {
    u.error_report += kSharedCountsFailed;
    return;
  }
  u.record.DeleteValue("SharedFiles");
}

// The PATH line names the installation folder by its short form, which a removed folder no longer has: it
// is taken out before the folder goes. Only a run without errors restores the PATH.
void RemoveFromPath(const Uninstallation& u) {
  if (!u.error_report.IsEmpty() || !ProductFlagSet(kFlagAddToPath)) return;
  const String failure = ModifyPath(false);
  if (!Automatic() && !failure.IsBlank()) ShowErrorBox("%s", failure.c_str());
}

// "D:\" of "D:\Apps\Product", "D:" of "D:Apps"; "" for a path without a drive letter.
String DriveRootOf(const String& folder) {
  if (!IsAsciiLetter(folder[0]) || folder[1] != ':') return String();
  return folder.Left(folder[2] == '\\' ? 3 : 2);
}

void RemoveRegistration(Uninstallation& u) {
  if (!u.error_report.IsEmpty()) return;
  RemoveFile(JoinPath(Folders().uninstall_dir, "Uninstall.DAT"), kRemoveNow);
  RunRecordBatch(u, "UninstallBatch2", DriveRootOf(Folders().install_dir), kFlagQuietUninstallBatch2);
  RegistryKey uninstall_list;
  uninstall_list.DeleteSoftwareKey(UninstallRecordPath(u.name), false, 0);
}

// Steps 11 to 24.
void UndoInstallation(Uninstallation& u) {
  LeaveInstallFolder();
  OpenProgressDialog(kProgressPosition, true);
  Folders().shared_dir = u.record.ReadText("SharedPath", "");
  RunRecordBatch(u, "UninstallBatch1", Folders().install_dir, kFlagQuietUninstallBatch1);
  RestoreFileAssociations(u);
  RemoveProductFonts(u);
  RemoveFilesAndFolders(u);
  RemoveStartMenuFolder(u.shortcut_mode, u.record.ReadText("ProductStartMenu", ""));
  ReleaseSharedFileCounts(u);
  RemoveEmptyDir(Folders().shared_dir);
  WaitMinimumStepTime(kStepTime);
  SetProgressStep(69, 95);
  RemoveProductKeys(u.record, u.record.ReadText("ProductRegistry", ""));
  WaitMinimumStepTime(kStepTime);
  RemoveFromPath(u);
  if (ProductFlagSet(kFlagRemoveWholeFolder)) RemoveInstallFolder(Folders().install_dir);
  RemoveRegistration(u);
  u.record.CloseEveryKey();
  CloseProgressDialog();
}

bool AskRestart() {
  if (!ProductFlagSet(kFlagUninstallerOffersRestart)) return false;
  if (Automatic()) return true;
  return MessageBoxA(FinalBoxOwner(), GetMessageText(74), GetMessageText(20), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void Report(Uninstallation& u) {
  if (!u.error_report.IsEmpty()) {
    if (!Automatic())
      MessageBoxA(FinalBoxOwner(), FormatMessageText(10, "%s", u.error_report.c_str()).c_str(), GetMessageText(20),
                  MB_ICONEXCLAMATION);
    return;
  }
  if (!Automatic()) MessageBoxA(FinalBoxOwner(), GetMessageText(34), GetMessageText(15), MB_ICONINFORMATION);
  u.outcome.removed = true;
  u.outcome.restart = AskRestart();
}

}  // namespace

UninstallOutcome UninstallProduct(const String& name) {
  Uninstallation u;
  u.name = name;
  if (!OpenRecord(u)) return u.outcome;
  PrepareWindowAndTexts(u);
  Confirm();
  UndoInstallation(u);
  Report(u);
  return u.outcome;
}
