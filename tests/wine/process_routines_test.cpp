// The process routines that keep windows alive: the message pump's stop messages, the owner of message boxes
// and the font-change broadcast.
#include <windows.h>

#include <gtest/gtest.h>

#include "startup/process.h"
#include "startup/process_state.h"

namespace {

int g_font_changes = 0;

// DefWindowProcA would destroy the window on WM_CLOSE, and PumpMessages cases that come later
// still post to it.
LRESULT CALLBACK QuietProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) return 0;  // stays open: the test only wants the pump to see it
  if (msg == WM_FONTCHANGE) ++g_font_changes;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Registering the class again in a later test fails harmlessly, since the class already exists and
// CreateWindowA finds it. Having no parent makes this a top-level window, which a broadcast
// reaches.
HWND MakeWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = QuietProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VarnobePumpTest";
  RegisterClassA(&wc);
  return CreateWindowA("VarnobePumpTest", "pump", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                       nullptr);
}

TEST(PumpMessages, StopsAtCloseAndQuit) {
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  // Repeats until a pump meets no stop message, so nothing left from creating the window can
  // decide the cases below.
  while (PumpMessages()) {
  }
  EXPECT_FALSE(PumpMessages()) << "an empty queue";

  struct {
    UINT message;
    bool stops;
  } cases[] = {{WM_USER + 1, false}, {WM_CLOSE, true}, {WM_DESTROY, true}, {WM_QUIT, true}, {WM_NULL, false}};
  // The order matters: a posted WM_DESTROY is only a message and leaves the window alive, and
  // WM_NULL last shows that a quit does not stick.
  for (auto& c : cases) {
    if (c.message == WM_QUIT) PostQuitMessage(0);
    else PostMessageA(window, c.message, 0, 0);
    EXPECT_EQ(PumpMessages(), c.stops) << c.message;
  }

  // Stopping at WM_CLOSE leaves later messages in the queue for the next pump.
  PostMessageA(window, WM_CLOSE, 0, 0);
  PostMessageA(window, WM_USER + 2, 0, 0);
  EXPECT_TRUE(PumpMessages());
  MSG msg;
  // PM_NOREMOVE leaves the message queued, so the pump after it still has it to handle.
  EXPECT_TRUE(PeekMessageA(&msg, window, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_FALSE(PumpMessages());
  DestroyWindow(window);
  while (PumpMessages()) {
  }
}

TEST(BroadcastFontChange, ReachesTopLevelWindows) {
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  g_font_changes = 0;
  BroadcastFontChange();
  // The window's procedure runs on this thread, so the loop must keep pumping for the message to
  // arrive, for up to 5 seconds.
  for (DWORD start = GetTickCount(); g_font_changes == 0 && GetTickCount() - start < 5000; Sleep(10)) PumpMessages();
  EXPECT_EQ(g_font_changes, 1);
  DestroyWindow(window);
  while (PumpMessages()) {
  }
}

TEST(OwnerWindow, ProgressDialogFirst) {
  ProcessState& p = Process();
  // Only the addresses are compared, so two locals stand in for windows; the pointers are cleared
  // at the end because they would dangle.
  int a = 0, b = 0;
  p.ProgressDialog = nullptr;
  p.InstallerWindow = nullptr;
  EXPECT_EQ(OwnerWindow(), nullptr);
  p.InstallerWindow = &a;
  EXPECT_EQ(OwnerWindow(), &a);
  p.ProgressDialog = &b;
  EXPECT_EQ(OwnerWindow(), &b);
  p.ProgressDialog = nullptr;
  p.InstallerWindow = nullptr;
}

TEST(WaitCursor, HourglassAndBack) {
  ShowWaitCursor();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  RestoreCursor();
  EXPECT_EQ(GetCursor(), nullptr);
}

}  // namespace
