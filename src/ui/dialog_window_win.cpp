// ui/dialog_window_win.cpp
#include "ui/dialog_window.h"

#include "startup/process_state.h"
#include "ui/dialog_placement.h"
#include "ui/text_table.h"

// The call returns only after the dialog has closed, so parameter may point to a local variable of
// the caller.
INT_PTR RunDialog(const char* template_name, DLGPROC procedure, LPARAM parameter) {
  return DialogBoxParamA(static_cast<HINSTANCE>(Process().ModuleInstance), template_name,
                         static_cast<HWND>(Process().InstallerWindow), procedure, parameter);
}

void CenterOnScreen(HWND window) {
  if (!window) return;
  RECT rect;
  GetWindowRect(window, &rect);
  int screen_width = GetSystemMetrics(SM_CXSCREEN);
  int screen_height = GetSystemMetrics(SM_CYSCREEN);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  // CentredPosition limits its own copies and returns just the corner, so the size must be limited
  // here too for MoveWindow to shrink an oversized window.
  if (width > screen_width) width = screen_width;
  if (height > screen_height) height = screen_height;
  ScreenPoint point = CentredPosition(screen_width, screen_height, width, height);
  MoveWindow(window, point.x, point.y, width, height, TRUE);
}

// Keeps the window's size even when it exceeds the screen, unlike CenterOnScreen. If the rectangle
// cannot be read, the window is not moved.
void PlaceDialog(HWND window, int code) {
  RECT rect;
  if (!window || !GetWindowRect(window, &rect)) return;
  ScreenPoint point = PlacedPosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), rect.left,
                                     rect.top, rect.right, rect.bottom, code);
  MoveWindow(window, point.x, point.y, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void SetMessageText(HWND dialog, int id, int message) {
  const char* text = GetMessageText(message);
  // The caption belongs to the dialog window itself, not to a child control, so it needs a
  // different call.
  if (id == 0) {
    SetWindowTextA(dialog, text);
  } else {
    SetDlgItemTextA(dialog, id, text);
  }
}
