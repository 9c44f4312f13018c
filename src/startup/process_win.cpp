/*
 * Ends the run and keeps its windows responsive meanwhile. Fatal errors and the usage text all
 * pass through ShowFatalError into ExitInstaller, which runs the exit hook first, then takes down
 * the windows, then OLE and the process. The window handles and the last poll time live in
 * Process().
 */
#include "startup/process.h"

#include <windows.h>
#include <ole2.h>

#include <cstdarg>

#include "core/fatal.h"
#include "core/path.h"
#include "core/string.h"
#include "core/system_folder.h"
#include "startup/command_line.h"
#include "startup/process_state.h"
#include "ui/progress.h"

void InstallFatalErrorBox() { SetFatalHandler(ShowFatalError); }

void ExitInstaller() {
  ProcessState& p = Process();
  if (p.BeforeExit) p.BeforeExit(p.BeforeExitContext);
  CloseProgressDialog();
  if (p.InstallerWindow) {
    ShowWindow(static_cast<HWND>(p.InstallerWindow), SW_MINIMIZE);
    DestroyWindow(static_cast<HWND>(p.InstallerWindow));
    // Cleared so that OwnerWindow cannot hand out a destroyed window.
    p.InstallerWindow = nullptr;
  }
  PumpMessages();
  OleUninitialize();
  ExitProcess(1);
}

void ShowFatalError(const char* text) {
  CatchUpProgress();
  MessageBoxA(static_cast<HWND>(OwnerWindow()), text, "FATAL ERROR", MB_TASKMODAL | MB_ICONERROR);
  ExitInstaller();
}

void ShowFatalErrorFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const String text = FormatStringV(format, args);
  va_end(args);
  // The local text stays valid throughout the box, since this call never returns.
  ShowFatalError(text.c_str());
}

void ShowUsage(const char* text) {
  ShowFatalError(UsageText(text, NamePart(ProgramFilePath()).c_str()).c_str());
}

bool PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // Returns at once after dispatching, so messages queued behind this one wait for the next
    // call.
    if (msg.message == WM_DESTROY || msg.message == WM_CLOSE || msg.message == WM_QUIT) return true;
  }
  return false;
}

bool PollMessages() {
  constexpr uint32_t kPollInterval = 10;
  const uint32_t now = GetTickCount();
  // Unsigned subtraction survives the tick counter's wrap: a last look at 0xFFFFFFFE and a present
  // tick of 8 give 10, so the queue is read.
  if (now - Process().MessagePollTick < kPollInterval) return false;
  Process().MessagePollTick = now;
  return PumpMessages();
}

void* OwnerWindow() {
  const ProcessState& p = Process();
  return p.ProgressDialog ? p.ProgressDialog : p.InstallerWindow;
}

void ShowWaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }

void RestoreCursor() { SetCursor(nullptr); }

// Posted, not sent, so a window that does not respond cannot hold up the installer.
void BroadcastFontChange() { PostMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0); }
