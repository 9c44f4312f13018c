// ui/progress_dialog_win.cpp
#include "ui/progress.h"

#include <windows.h>
#include <commctrl.h>

#include "core/system_folder.h"
#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_window.h"
#include "ui/dialogs.h"
#include "ui/text_table.h"

namespace {

struct ProgressOptions {
  int position;
  bool cancel_disabled;
};

// The progress bar class comes from comctl32, loaded from the system folder at the first use and kept
// until the process ends.
void LoadCommonControls() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  HMODULE library = LoadSystemLibrary("comctl32.dll");
  if (!library) return;
  using InitCommonControlsFunction = void(WINAPI*)();
  auto init = reinterpret_cast<InitCommonControlsFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControls")));
  if (init) init();
}

// The bar covers the black frame 1007 and one pixel around it.
HWND CreateProgressBar(HWND dialog) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  GetWindowPlacement(GetDlgItem(dialog, IDC_PROGRESS_FRAME), &placement);
  const RECT& frame = placement.rcNormalPosition;
  return CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, frame.left - 1, frame.top - 1,
                         frame.right - frame.left + 3, frame.bottom - frame.top + 3, dialog, nullptr,
                         static_cast<HINSTANCE>(Process().ModuleInstance), nullptr);
}

// Windows draws the controls of a program without a visual-styles manifest, like this one, in the classic
// look. Wine draws the bar with its theme instead, stretching the theme's bitmap at every move: about 10 ms
// each there, more than a tenth of a silent installation. The bar is told to use no theme, which is the
// look Windows gives it anyway; where there is no uxtheme (Windows 9x, NT 4, 2000) nothing needs turning off.
void DrawWithoutTheme(HWND bar) {
  HMODULE library = LoadSystemLibrary("uxtheme.dll");
  if (!library) return;
  using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  auto set_theme = reinterpret_cast<SetWindowThemeFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, "SetWindowTheme")));
  if (set_theme) set_theme(bar, L" ", L" ");
}

void InitProgressDialog(HWND dialog, const ProgressOptions& options) {
  SetWindowLongPtrA(dialog, DWLP_USER, options.cancel_disabled);
  PlaceDialog(dialog, options.position);
  Process().ProgressBar = CreateProgressBar(dialog);
  if (Process().ProgressBar) DrawWithoutTheme(static_cast<HWND>(Process().ProgressBar));
  Process().ProgressPercent = -1;
  SetMessageText(dialog, IDC_DECLINE, 49);
  if (options.cancel_disabled) EnableWindow(GetDlgItem(dialog, IDC_DECLINE), FALSE);
}

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    InitProgressDialog(dialog, *reinterpret_cast<const ProgressOptions*>(lparam));
    return TRUE;
  }
  bool cancel_disabled = GetWindowLongPtrA(dialog, DWLP_USER) != 0;
  if (message == WM_COMMAND && lparam && LOWORD(wparam) == IDC_DECLINE && !cancel_disabled) ConfirmCancel();
  return FALSE;
}

// A status line or a bar position that comes within this time of the one shown last is passed over: the next
// one after the interval, or the next step's, takes its place, and an item that takes longer than this shows
// it while it runs. Repainting for each of thousands of small files took longer than writing them.
constexpr uint32_t kRepaintInterval = 100;

bool IntervalPassed(uint32_t since) { return GetTickCount() - since >= kRepaintInterval; }

// The new text is painted at once; only the status line changed, so only it is painted.
void ShowStatusLine(HWND dialog, const char* text) {
  SetDlgItemTextA(dialog, IDC_STATUS, text);
  UpdateWindow(GetDlgItem(dialog, IDC_STATUS));
  Process().ProgressTextTick = GetTickCount();
  Process().ProgressTextBehind = false;
}

// Moves the bar when the percentage changed; each move repaints it.
void MoveProgressBar(int percent) {
  HWND bar = static_cast<HWND>(Process().ProgressBar);
  if (!bar || percent == Process().ProgressPercent) return;
  PostMessageA(bar, PBM_SETPOS, percent, 0);
  Process().ProgressPercent = percent;
  Process().ProgressBarTick = GetTickCount();
}

// The text passed over last, if any, shown now.
void ShowPassedStatusLine() {
  HWND dialog = static_cast<HWND>(Process().ProgressDialog);
  if (dialog && Process().ProgressTextBehind) ShowStatusLine(dialog, Process().ProgressTextPassed.c_str());
}

// A text passed over is kept, for CatchUpProgress.
void TakeStatusLine(HWND dialog, const char* text) {
  if (IntervalPassed(Process().ProgressTextTick)) {
    ShowStatusLine(dialog, text);
    return;
  }
  Process().ProgressTextPassed = text;
  Process().ProgressTextBehind = true;
}

}  // namespace

void OpenProgressDialog(int position, bool cancel_disabled) {
  LoadCommonControls();
  bool uninstalling = Process().UninstallMode;
  ProgressOptions options = {position, cancel_disabled || uninstalling};
  HWND dialog = CreateDialogParamA(static_cast<HINSTANCE>(Process().ModuleInstance), "ProgressDlg",
                                   static_cast<HWND>(Process().InstallerWindow), ProgressDialogProc,
                                   reinterpret_cast<LPARAM>(&options));
  Process().ProgressDialog = dialog;
  if (!dialog) return;
  SetMessageText(dialog, 0, uninstalling ? 55 : 54);
  SetMessageText(dialog, IDC_PROMPT, uninstalling ? 71 : 39);
}

void DisableProgressCancel() {
  HWND dialog = static_cast<HWND>(Process().ProgressDialog);
  if (!dialog) return;
  SetWindowLongPtrA(dialog, DWLP_USER, 1);
  EnableWindow(GetDlgItem(dialog, IDC_DECLINE), FALSE);
}

void CloseProgressDialog() {
  HWND dialog = static_cast<HWND>(Process().ProgressDialog);
  Process().ProgressDialog = nullptr;
  Process().ProgressBar = nullptr;
  Process().ProgressPercent = -1;
  Process().ProgressPercentAsked = -1;
  Process().ProgressTextBehind = false;
  if (dialog) DestroyWindow(dialog);
}

bool SetProgressPercent(int percent) {
  Process().ProgressPercentAsked = percent;
  ShowPassedStatusLine();
  MoveProgressBar(percent);
  return PumpMessages();
}

void SetItemProgressPercent(int percent) {
  Process().ProgressPercentAsked = percent;
  if (IntervalPassed(Process().ProgressBarTick)) MoveProgressBar(percent);
  PollMessages();
}

void SetProgressText(const char* text) {
  HWND dialog = static_cast<HWND>(Process().ProgressDialog);
  if (dialog) TakeStatusLine(dialog, text);
  PollMessages();
}

void CatchUpProgress() {
  ShowPassedStatusLine();
  if (Process().ProgressPercentAsked >= 0) MoveProgressBar(Process().ProgressPercentAsked);
}

void ShowDueProgress() {
  if (Process().ProgressTextBehind && IntervalPassed(Process().ProgressTextTick)) ShowPassedStatusLine();
  if (Process().ProgressPercentAsked >= 0 && IntervalPassed(Process().ProgressBarTick)) {
    MoveProgressBar(Process().ProgressPercentAsked);
  }
}

void SetProgressStep(int message, int percent) {
  RecordStepStart();
  HWND dialog = static_cast<HWND>(Process().ProgressDialog);
  if (dialog) ShowStatusLine(dialog, GetMessageText(message));
  SetProgressPercent(percent);
}

void RecordStepStart() { Process().StepStartTick = GetTickCount(); }

void WaitMinimumStepTime(int milliseconds) {
  if (Process().AutomaticMode) return;
  CatchUpProgress();
  for (int round = 0; round < milliseconds; ++round) {
    if (PumpMessages()) return;
    uint32_t now = GetTickCount();
    uint32_t start = Process().StepStartTick;
    uint32_t elapsed = now >= start ? now - start : start - now;
    if (elapsed >= static_cast<uint32_t>(milliseconds)) return;
    Sleep(50);
  }
}
