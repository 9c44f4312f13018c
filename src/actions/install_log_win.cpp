// The end of an installation: the completion box or the question whether to view the log, the section
// appended to Install.LOG, and opening the log for the user.
#include <windows.h>

#include "actions/folder_variables.h"
#include "actions/install_log.h"
#include "actions/install_log_text.h"
#include "actions/process_runner.h"
#include "core/date_clock.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_folder.h"
#include "startup/install_script_load.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/message_format.h"
#include "ui/text_table.h"

namespace {

constexpr int kWriteAttempts = 10;
constexpr DWORD kWriteRetryDelay = 100;  // milliseconds


// The end box; true when the user asked to see the log.
bool AskOrTellOutcome(const String& log_path, bool failed, String& report) {
  HWND owner = static_cast<HWND>(OwnerWindow());
  if (failed) {
    if (Process().AutomaticMode) return false;
    const String question = FormatMessageText(40, "%s", log_path.c_str());
    return MessageBoxA(owner, question.c_str(), GetMessageText(41), MB_YESNO | MB_ICONINFORMATION) == IDYES;
  }
  if (!Process().AutomaticMode && !ProductFlagSet(kFlagNoCompletionMessage)) {
    MessageBoxA(owner, GetMessageText(42), GetMessageText(43), MB_ICONINFORMATION);
  }
  report += GetMessageText(43);
  report += "\r\n\r\n";
  return false;
}

// Appends the section at the end of the log file, which nobody else may open meanwhile. A file that cannot
// be opened is given up at once; a failed write is tried again, from the same end position so a piece
// written by a failed attempt is overwritten rather than repeated.
bool AppendToLogFile(const String& path, const String& section) {
  int64_t end = -1;
  for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
    File file;
    if (file.Open(path, kOpenOrCreate) != kFileOpened) return false;
    if (end < 0) end = file.Size();
    if (file.Seek(end) && file.Write(section.c_str(), section.Length())) return true;
    file.Close();
    if (attempt < kWriteAttempts) Sleep(kWriteRetryDelay);
  }
  return false;
}

InstallLogFacts LogFacts(const InstallRun& run) {
  InstallLogFacts facts;
  facts.display_name = Process().DisplayName;
  facts.install_date = LocalNow();
  facts.registered = ProductFlagSet(kFlagRegisterUninstall);
  facts.reinstall = run.reinstall;
  facts.install_dir = CurrentInstallFolders().install_dir;
  facts.display_version = Settings().display_version;
  return facts;
}

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);

// The shell's default action on the file, with the installer's own folder as the working folder.
bool ShellOpen(const String& path) {
  HMODULE shell = LoadSystemLibrary("shell32.dll");
  if (!shell) return false;
  auto shell_execute = reinterpret_cast<ShellExecuteFunction>(
      reinterpret_cast<void*>(GetProcAddress(shell, "ShellExecuteA")));
  if (!shell_execute) return false;
  const String folder = ModuleFolderOf(ProgramFilePath());
  HINSTANCE result = shell_execute(static_cast<HWND>(OwnerWindow()), nullptr, path.c_str(), nullptr,
                                   folder.c_str(), SW_SHOW);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

// The shell first; else the Windows folder's own notepad, named by its full path so that no notepad.exe
// beside the installer or in the current folder is started in its place.
void OpenLogFile(const String& path) {
  if (ShellOpen(path)) return;
  const String notepad = JoinPath(GetStartupPaths().windows_dir, "notepad.exe");
  const String line = FormatString("\"%s\" \"%s\"", notepad.c_str(), path.c_str());
  RunProcess(line, 0, FolderPart(path));
}

}  // namespace

void WriteInstallLog(const InstallRun& run, bool show, String report) {
  const String log_path = JoinPath(CurrentInstallFolders().uninstall_dir, "Install.LOG");
  const bool failed = !report.IsEmpty();
  bool open_log = show && AskOrTellOutcome(log_path, failed, report);
  if (ProductFlagSet(kFlagAlwaysSaveLog) || failed) {
    const String section = InstallLogSection(LogFacts(run), run.install_log, report);
    if (!AppendToLogFile(log_path, section)) open_log = false;
  }
  if (open_log) OpenLogFile(log_path);
}
