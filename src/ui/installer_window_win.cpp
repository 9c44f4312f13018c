// ui/installer_window_win.cpp
#include "ui/installer_window.h"

#include "core/fatal.h"
#include "startup/process_state.h"
#include "ui/window_appearance.h"
#include "ui/window_painting.h"

namespace {

// Creates the installer's borderless background window and repaints it on request.
// CreateInstallerWindow registers the class on its first call, sizes the window from the
// Appearance settings, shows it and stores the handle in Process().InstallerWindow.
// RepaintInstallerWindow invalidates that stored window, and the resulting erase and paint
// messages reach InstallerWindowProc, which draws background and title separately.
const char kWindowClass[] = "ZEP Window Class";
const char kWindowFailure[] = "Failed to create the installer's window.  Please reboot your machine and try again.";

LRESULT CALLBACK InstallerWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      PaintBackground(window, reinterpret_cast<HDC>(wparam));
      // A nonzero result tells Windows that the background is already erased.
      return 1;
    case WM_PAINT:
      PaintTitle(window);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

void RegisterWindowClassOnce(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA window_class = {};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = InstallerWindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kWindowClass;
  if (!RegisterClassA(&window_class)) FatalError(kWindowFailure);
  registered = true;
}

}  // namespace

HWND CreateInstallerWindow(HINSTANCE instance, HWND owner) {
  RegisterWindowClassOnce(instance);
  RECT position = {0, 0, 0, 0};
  // With whole_screen the rectangle stays empty, because maximizing supplies the size. When the
  // work area can't be read, the window falls back to that mode.
  if (!Appearance.whole_screen && !SystemParametersInfoA(SPI_GETWORKAREA, 0, &position, 0)) {
    position = RECT{0, 0, 0, 0};
    Appearance.whole_screen = true;
  }
  HWND window = CreateWindowExA(0, kWindowClass, "", WS_POPUP, position.left, position.top,
                                position.right - position.left, position.bottom - position.top, owner,
                                nullptr, instance, nullptr);
  if (!window) FatalError(kWindowFailure);
  SetWindowTextA(window, Appearance.taskbar_text.c_str());
  // Windows may override the argument of a process's first ShowWindow with the launcher's value,
  // so the call that matters comes second.
  ShowWindow(window, SW_HIDE);
  ShowWindow(window, Appearance.whole_screen ? SW_MAXIMIZE : SW_SHOW);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  InvalidateRect(window, nullptr, TRUE);
  Process().InstallerWindow = window;
  return window;
}

void RepaintInstallerWindow() {
  HWND window = static_cast<HWND>(Process().InstallerWindow);
  // Before the window exists the handle is null and nothing is repainted.
  if (window) InvalidateRect(window, nullptr, TRUE);
}
