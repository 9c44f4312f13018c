// startup/installation_completion_win.cpp
// From the open progress dialog to the end of the process: the payload, the listed deletions, every file,
// then the steps after them in their fixed order, each at its progress percentage.
#include <windows.h>

#include "actions/batch_file.h"
#include "actions/file_associations.h"
#include "actions/file_deletion.h"
#include "actions/file_install.h"
#include "actions/folder_variables.h"
#include "actions/install_log.h"
#include "actions/path_change.h"
#include "actions/process_runner.h"
#include "actions/product_keys.h"
#include "actions/shared_files.h"
#include "actions/shortcuts.h"
#include "actions/windows_restart.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "startup/archive.h"
#include "startup/install_script_load.h"
#include "startup/installation_sequence.h"
#include "startup/page_files.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "startup/restart_decision.h"
#include "ui/bitmap_file.h"
#include "ui/progress.h"
#include "ui/text_table.h"
#include "ui/window_appearance.h"
#include "uninstall/folder_removal.h"
#include "uninstall/uninstall_data.h"
#include "uninstall/uninstall_files.h"
#include "uninstall/uninstall_record.h"

namespace {


bool Registered() { return ProductFlagSet(kFlagRegisterUninstall); }
const InstallFolders& Folders() { return CurrentInstallFolders(); }
// The wait length comes from the script, where ReadHead has already refused a value above
// kMaxMinimumStepTime.
void WaitStep() { WaitMinimumStepTime(Settings().minimum_step_time); }

void CreateUninstallDir() {
  RecordStepStart();
  // An empty subfolder setting means the uninstaller has no folder of its own, so nothing is
  // created.
  if (!Settings().uninstall_subdir.IsEmpty()) CreateFolderTree(Folders().uninstall_dir);
}

// The uninstaller's path and arguments; with bit 33 a desktop shortcut to it joins the shortcut list.
void ComposeUninstaller(InstallRun& run) {
  if (!Registered()) return;
  run.uninstaller_path = JoinPath(Folders().uninstall_dir, Settings().uninstaller_file_name);
  run.uninstaller_arguments = "/u:\"" + Process().UninstallKeyName + "\"";
  if (!ProductFlagSet(kFlagUninstallerDesktopShortcut)) return;
  Shortcut shortcut;
  shortcut.target = run.uninstaller_path;
  shortcut.name = GetMessageText(33);
  shortcut.arguments = run.uninstaller_arguments;
  shortcut.desktop = 1;
  // ReadShortcut sets this to 1 for the script's own shortcuts; here the target is the path
  // composed above.
  shortcut.expand_target = 0;
  // This changes the settings themselves, so it has to happen before MakeShortcuts runs for the
  // entry to be in the list by then.
  Settings().shortcuts.Append(shortcut);
}

void SaveBackgroundBitmap() {
  if (!ProductFlagSet(kFlagSaveBackgroundBitmap) || !HasBitmap(Appearance.background_bitmap)) return;
  const String path = JoinPath(Folders().uninstall_dir, "Installer Background.BMP");
  if (SaveBitmapFile(path)) RecordFile(path, kRecordFile);
}

// The texts as they stand, placeholders included; a text that cannot be written is passed over.
void SavePageFiles(int bit, const Array<String>& texts, const char* stem) {
  if (!ProductFlagSet(bit)) return;
  // The names run parallel to the texts, one index for both, and an empty name skips its text.
  // Unless the run is automatic, ShowPages has inserted a message page at index 0, so two script
  // texts arrive here as three.
  const Array<String> names = PageFileNames(texts, stem);
  for (int i = 0; i < texts.Count(); ++i) {
    if (names[i].IsEmpty()) continue;
    const String path = JoinPath(Folders().install_dir, names[i]);
    if (WriteWholeFile(path, texts[i].c_str(), texts[i].Length())) RecordFile(path, kRecordFile);
  }
}

void ChangePath(InstallRun& run) {
  // Text returned by ModifyPath joins the error report, and a report that is not empty keeps the
  // launch program from starting at the end.
  if (ProductFlagSet(kFlagAddToPath)) run.error_report += ModifyPath(true);
}

// From the registration on a cancel would leave it without its data file; a product that does not register
// can still be cancelled.
void Register(InstallRun& run) {
  if (!Registered()) return;
  DisableProgressCancel();
  RegisterProduct(run);
}

// The index picks the addition joined to the script's batch text: 1 after installation, 2 at exit;
// RunPreInstallBatch uses 0.
void RunBatchOf(const String& setting, int additions, int quiet_bit) {
  RunBatch(Folders().install_dir, ProductFlagSet(quiet_bit), BatchText(setting, Process().BatchAdditions[additions]));
}

void NoteLaunchProgram(InstallRun& run) {
  const String& program = Process().LaunchOnExit;
  if (program.IsEmpty()) return;
  // The line notes the setting, not a start: a chosen restart or a reported error still prevents
  // the launch.
  run.install_log += "Launch on exit: ";
  run.install_log += program;
  run.install_log += "\r\n";
}

bool AskRestart() {
  const RestartDecision decision = DecideRestart(Process().ProductFlags, Process().AutomaticMode);
  // Any decision other than asking is final here: true for a restart without asking, false for the
  // rest.
  if (decision != kAskAboutRestart) return decision == kRestartWithoutAsking;
  return MessageBoxA(static_cast<HWND>(Process().InstallerWindow), GetMessageText(37), GetMessageText(20),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void RemoveEmptyFolders() {
  // The uninstall folder is joined from the install folder and a subfolder, so it goes first: with
  // C:\App and C:\App\Un, the outer folder is not empty while the inner one exists.
  RemoveEmptyDir(Folders().shared_dir);
  RemoveEmptyDir(Folders().uninstall_dir);
  RemoveEmptyDir(Folders().install_dir);
}

}  // namespace

void RunExtractionAndCompletion(InstallRun& run) {
  // A reference, so the shortcut that ComposeUninstaller appends is visible through it too.
  const InstallScript& s = Settings();
  PayloadCursor cursor = LoadPayload();
  CreateUninstallDir();
  DeleteListedFiles(run);
  ClearFileList();
  InstallFileEntries(run, cursor);
  if (Registered()) CountSharedFiles(run);
  if (!run.com_servers.IsEmpty() || !run.type_libraries.IsEmpty()) RegisterComServers(run);
  WaitStep();
  SetProgressStep(32, 90);
  ComposeUninstaller(run);
  MakeShortcuts(run);
  if (Registered()) MakeUninstallerShortcuts(run);
  SetProgressPercent(95);
  WaitStep();
  SaveBackgroundBitmap();
  SavePageFiles(kFlagSaveReadmeFiles, s.readme_texts, "readme");
  SavePageFiles(kFlagSaveLicenseFiles, s.license_texts, "eula");
  if (!s.product_registry.IsEmpty()) CreateProductKeys(run);
  if (!s.file_associations.IsEmpty()) MakeFileAssociations(run);
  ChangePath(run);
  Register(run);
  WaitStep();
  SetProgressStep(36, 100);
  if (Registered()) SaveUninstallData(run);
  RunBatchOf(s.post_install_batch, 1, kFlagQuietPostInstallBatch);
  if (run.desktop_shortcut_made) RefreshDesktop();
  WaitStep();
  CloseProgressDialog();
  // Must precede WriteInstallLog, because it appends to the log text written there.
  NoteLaunchProgram(run);
  WriteInstallLog(run, true, run.error_report);
  // The answer is taken before the exit batch but acted on only after the batch and the folder
  // removal, so both finish before Windows restarts.
  const bool restart = AskRestart();
  RunBatchOf(s.exit_batch, 2, kFlagQuietExitBatch);
  RemoveEmptyFolders();
  if (restart) {
    RestartWindows(2, false);
    ExitInstaller();
  }
  // Reached only without a restart.
  if (run.error_report.IsEmpty() && !Process().LaunchOnExit.IsEmpty()) RunProcess(Process().LaunchOnExit, 0, "");
  ExitInstaller();
}
