// The program's entry: start-up, then the installation or the uninstallation; every path ends in
// ExitInstaller, so the process exit code is always 1.
#include <windows.h>
#include <ole2.h>

#include "actions/folder_variables.h"
#include "actions/windows_restart.h"
#include "core/memory.h"
#include "core/startup_paths.h"
#include "core/string.h"
#include "core/system_folder.h"
#include "startup/command_line.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "startup/startup_run.h"
#include "uninstall/uninstall.h"

namespace {

// Publishes the parsed options in process-wide state, from which WinMain picks the mode and
// UninstallHandOff takes the product name.
void TakeCommandLineOptions(const char* command_line) {
  CommandLineOptions options;
  String fault;
  if (!ParseCommandLine(command_line, options, fault)) ShowUsage(fault.c_str());
  ProcessState& p = Process();
  p.AutomaticMode = options.automatic_mode;
  p.UninstallMode = options.uninstall_mode;
  CurrentInstallFolders().install_dir = options.install_dir;
  p.DisplayName = options.display_name;
  p.UninstallKeyName = options.uninstall_key_name;
  p.LaunchOnExit = options.launch_on_exit;
  for (int i = 0; i < 3; ++i) p.BatchAdditions[i] = options.batch_additions[i];
}

// Does not return, which is why WinMain needs no else branch after calling it. Self-removal is
// started before the restart is requested, and each depends on its own flag in the outcome.
[[noreturn]] void UninstallHandOff() {
  const String& name = Process().UninstallKeyName;
  if (name.IsEmpty()) ShowUsage("Product name required");
  const UninstallOutcome outcome = UninstallProduct(name);
  if (outcome.removed) StartSelfRemoval(outcome);
  if (outcome.restart) RestartWindows(2, false);
  ExitInstaller();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  // Comes first so that libraries loaded by the later steps are searched for under the restricted
  // rule.
  RestrictDllSearchToSystemFolder();
  InstallFatalErrorBox();
  InstallOutOfMemoryHandler();
  Process().ApplicationName = "Varnobe";
  FixStartupPaths();
  // COM has to be initialised on this thread before the shell's folder browser is used.
  OleInitialize(nullptr);
  Process().ModuleInstance = instance;
  TakeCommandLineOptions(command_line ? command_line : "");
  if (Process().UninstallMode) UninstallHandOff();
  // WinMain's command_line lacks the program name, while GetCommandLineA returns the whole line
  // including it.
  Process().InstallSource = InstallSourceFromCommandLine(GetCommandLineA());
  RunInstallation();
}
