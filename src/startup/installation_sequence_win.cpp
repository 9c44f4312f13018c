// startup/installation_sequence_win.cpp
// From the first question to the start of extraction. Each step is one function named for what it does;
// a refusal or a cancel ends the process inside its step.
#include "startup/installation_sequence.h"

#include <windows.h>

#include "actions/batch_file.h"
#include "actions/folder_variables.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/windows_version.h"
#include "startup/install_folder_checks.h"
#include "startup/install_script_load.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/dialogs.h"
#include "ui/installer_window.h"
#include "ui/message_format.h"
#include "ui/progress.h"
#include "ui/text_table.h"
#include "ui/window_appearance.h"
#include "uninstall/product_lookup.h"
#include "uninstall/version_compare.h"

namespace {


bool Automatic() { return Process().AutomaticMode; }
String& InstallDir() { return CurrentInstallFolders().install_dir; }

void ChooseLanguage() {
  if (ProcessTextTable().language_names.Count() == 1 || Automatic()) return;
  if (ShowLanguageDialog() != 1001) ExitInstaller();
}

void ShowProductTitle() {
  Appearance.display_title = GetMessageText(0);
  RepaintInstallerWindow();
}

void RefuseExcludedSystem() {
  if (!(Settings().excluded_systems & WindowsVersionBit())) return;
  ShowErrorBox("%s", FormatMessageText(61, "%s", WindowsVersionName().c_str()).c_str());
  ExitInstaller();
}

// An update needs its master product; "<master>" as the default folder stands for the master's folder.
void RequireMasterProduct() {
  if (!ProductFlagSet(kFlagUpdate)) return;
  InstallScript& s = Settings();
  if (s.master_product_name.IsBlank()) s.master_product_name = Process().DisplayName;
  String location;
  if (!FindInstalledProduct(s.master_product_name, &location)) {
    ShowErrorBox("%s", FormatMessageText(12, "%s", s.master_product_name.c_str()).c_str());
    ExitInstaller();
  }
  if (s.default_install_dir.CompareIgnoreCase("<master>") == 0) s.default_install_dir = location;
}

void LookUpPreviousInstall(InstallRun& run) {
  if (ProductFlagSet(kFlagRegisterUninstall)) run.previous = ReadPreviousInstall(Process().UninstallKeyName);
}

void AskOpeningPrompt() {
  if (Automatic() || ProductFlagSet(kFlagNoOpeningPrompt)) return;
  if (!ShowOpeningPrompt()) ExitInstaller();
}

void AskPassword() {
  if (!ShowPasswordDialog(Settings().password)) ExitInstaller();
}

// The page of message `first` comes first; placeholders are replaced in the copy shown, not in the list.
void ShowPages(TextPageKind kind, int first, Array<String>& texts) {
  if (Automatic()) return;
  texts.Insert(0, String(GetMessageText(first)));
  for (const String& text : texts) {
    if (text.IsBlank()) continue;
    String page = text;
    ReplacePlaceholders(page, Process().DisplayName, GetStartupPaths().windows_dir);
    if (ShowTextPage(kind, page) != 1001) ExitInstaller();
  }
}

// Message 3, or with version comparison 4 (same), 5 (installed older) or 6 (installed newer).
int ReinstallMessage(const PreviousInstall& previous) {
  const String& current = Settings().display_version;
  if (!ProductFlagSet(kFlagCompareVersions) || previous.display_version.IsBlank() || current.IsBlank()) return 3;
  const int order = CompareVersions(previous.display_version, current);
  return order == 0 ? 4 : order < 0 ? 5 : 6;
}

void AskReinstall(const PreviousInstall& previous) {
  String text = GetMessageText(ReinstallMessage(previous));
  text += "\r\n";
  text += previous.install_location;
  text += "\r\n\r\n";
  text += GetMessageText(7);
  if (MessageBoxA(static_cast<HWND>(OwnerWindow()), text.c_str(), GetMessageText(2), MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    ExitInstaller();
  if (!ProductFlagSet(kFlagWarnOldPreviousVersion) || previous.display_version.IsBlank()) return;
  const String& minimum = Settings().minimum_previous_version;
  if (!minimum.IsBlank() && CompareVersions(previous.display_version, minimum) >= 0) return;
  if (MessageBoxA(static_cast<HWND>(OwnerWindow()), GetMessageText(72), GetMessageText(20),
                  MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    ExitInstaller();
}

// True when the run installs over the earlier installation, into its folder (whatever /d: said).
bool ConfirmReinstall(InstallRun& run) {
  if (!ProductFlagSet(kFlagRegisterUninstall) || !run.previous.exists) return false;
  if (ProductFlagSet(kFlagRefuseReinstall)) {
    Process().AutomaticMode = false;
    ShowErrorBox("%s", GetMessageText(9));
    ExitInstaller();
  }
  if (!Automatic() && !ProductFlagSet(kFlagNoReinstallQuestion)) AskReinstall(run.previous);
  InstallDir() = run.previous.install_location;
  run.reinstall = true;
  return true;
}

[[noreturn]] void RefuseInstallFolder(const String& folder) {
  ShowErrorBox("%s\r\n%s", GetMessageText(14), folder.c_str());
  ExitInstaller();
}

// The folder from /d: or the settings, made absolute; the directory dialog loop when it is to be shown,
// else the folder is created as it stands.
void ChooseInstallFolder() {
  String& folder = InstallDir();
  if (folder.IsEmpty()) folder = Settings().default_install_dir;
  if (folder.CompareIgnoreCase("<master>") == 0) folder.Clear();  // an update's master that was not looked up
  const bool absolute = MakeInstallFolderAbsolute(folder);
  if (!Automatic() && ProductFlagSet(kFlagDirectoryDialog)) {
    do {
      if (!ShowDirectoryDialog(folder)) ExitInstaller();
    } while (!AcceptInstallFolder(folder));
    return;
  }
  if (!absolute) RefuseInstallFolder(folder);
  CreateFolderTree(folder);
}

// With the whole folder removed at uninstallation, a drive root or a system folder is never accepted.
void RefuseProtectedFolder() {
  if (ProductFlagSet(kFlagRemoveWholeFolder) && IsProtectedInstallFolder(InstallDir())) RefuseInstallFolder(InstallDir());
}

void DeriveUninstallDir(InstallRun& run) {
  run.error_report.Clear();
  CurrentInstallFolders().uninstall_dir = JoinPath(InstallDir(), Settings().uninstall_subdir);
}

void RunPreInstallBatch() {
  RunBatch(InstallDir(), ProductFlagSet(kFlagQuietPreInstallBatch),
           BatchText(Settings().pre_install_batch, Process().BatchAdditions[0]));
}

void OpenProgress() {
  OpenProgressDialog(static_cast<int>(Settings().progress_dialog_position), ProductFlagSet(kFlagDisableCancel));
  SetProgressStep(8, 2);
}

}  // namespace

void RunInstallationSequence(InstallRun& run) {
  ChooseLanguage();
  ShowProductTitle();
  RefuseExcludedSystem();
  RequireMasterProduct();
  LookUpPreviousInstall(run);
  AskOpeningPrompt();
  AskPassword();
  ShowPages(kLicensePage, 63, Settings().license_texts);
  ShowPages(kReadmePage, 64, Settings().readme_texts);
  if (!ConfirmReinstall(run)) ChooseInstallFolder();
  RefuseProtectedFolder();
  DeriveUninstallDir(run);
  RunPreInstallBatch();
  OpenProgress();
}
