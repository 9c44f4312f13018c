// The progress dialog under a flood of small items: positions and status lines within 100 ms of the last one
// shown are passed over, the steps and SetProgressPercent always show, CatchUpProgress shows what was
// passed over (before a box or a wait), and ShowDueProgress what was passed over once the interval is over. The dialog is a plain window with the status line and a real progress bar.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "startup/process.h"
#include "startup/process_state.h"
#include "ui/dialog_ids.h"
#include "ui/progress.h"

namespace {

struct ProgressWindows {
  HWND dialog = nullptr;
  HWND bar = nullptr;
};

ProgressWindows MakeProgressWindows() {
  HMODULE controls = LoadLibraryA("comctl32.dll");
  using InitFunction = void(WINAPI*)();
  auto init = reinterpret_cast<InitFunction>(reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControls")));
  if (init) init();
  ProgressWindows w;
  w.dialog = CreateWindowA("STATIC", "", WS_OVERLAPPED, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
  CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 5, 40, 280, 20, w.dialog,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATUS)), nullptr, nullptr);
  w.bar = CreateWindowA(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 5, 10, 280, 15, w.dialog, nullptr, nullptr, nullptr);
  Process().ProgressDialog = w.dialog;
  Process().ProgressBar = w.bar;
  Process().ProgressPercent = -1;
  return w;
}

int BarPosition(HWND bar) {
  while (PumpMessages()) {
  }
  return static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0));
}

std::string StatusLine(HWND dialog) {
  char text[256] = {};
  GetDlgItemTextA(dialog, IDC_STATUS, text, sizeof text);
  return text;
}

// The two calls came within the interval unless the machine stalled between them.
bool Stalled(DWORD since) { return GetTickCount() - since >= 50; }

TEST(ProgressThrottle, ItemPositionsWithinTheIntervalWaitForTheNextOneOrACatchUp) {
  const ProgressWindows w = MakeProgressWindows();
  ASSERT_NE(w.bar, nullptr);
  SetProgressPercent(45);
  EXPECT_EQ(BarPosition(w.bar), 45) << "SetProgressPercent always moves the bar";

  const DWORD start = GetTickCount();
  SetItemProgressPercent(46);
  SetItemProgressPercent(47);
  const int passed = BarPosition(w.bar);
  if (!Stalled(start)) {
    EXPECT_EQ(passed, 45) << "within 100 ms of the last move";
  }

  CatchUpProgress();
  EXPECT_EQ(BarPosition(w.bar), 47) << "the last position asked for";

  Process().ProgressBarTick = GetTickCount() - 1000;
  SetItemProgressPercent(50);
  EXPECT_EQ(BarPosition(w.bar), 50) << "after the interval";

  SetProgressStep(0, 87);
  EXPECT_EQ(BarPosition(w.bar), 87) << "a step always moves the bar";
  CloseProgressDialog();
}

TEST(ProgressThrottle, StatusLinesWithinTheIntervalShowAtTheCatchUp) {
  const ProgressWindows w = MakeProgressWindows();
  Process().ProgressTextTick = GetTickCount() - 1000;
  SetProgressText("first.txt -> C:\\Demo\\first.txt");
  EXPECT_EQ(StatusLine(w.dialog), "first.txt -> C:\\Demo\\first.txt");

  const DWORD start = GetTickCount();
  SetProgressText("second.txt -> C:\\Demo\\second.txt");
  SetProgressText("third.txt -> C:\\Demo\\third.txt");
  if (!Stalled(start)) {
    EXPECT_EQ(StatusLine(w.dialog), "first.txt -> C:\\Demo\\first.txt");
  }

  CatchUpProgress();
  EXPECT_EQ(StatusLine(w.dialog), "third.txt -> C:\\Demo\\third.txt");
  SetProgressText("fourth.txt -> C:\\Demo\\fourth.txt");
  CatchUpProgress();
  EXPECT_EQ(StatusLine(w.dialog), "fourth.txt -> C:\\Demo\\fourth.txt");
  CloseProgressDialog();
}

// A large file after small ones: what was passed over shows while it is written, once the interval is over,
// and the move to the next step shows the last file's line.
TEST(ProgressThrottle, WhatWasPassedOverShowsOnceTheIntervalIsOverAndAtTheNextStep) {
  const ProgressWindows w = MakeProgressWindows();
  SetProgressPercent(45);
  Process().ProgressTextTick = GetTickCount() - 1000;
  SetProgressText("small.txt -> C:\\Demo\\small.txt");
  const DWORD start = GetTickCount();
  SetItemProgressPercent(65);
  SetProgressText("next.txt -> C:\\Demo\\next.txt");
  ShowDueProgress();
  if (!Stalled(start)) {
    EXPECT_EQ(BarPosition(w.bar), 45) << "still within the interval";
    EXPECT_EQ(StatusLine(w.dialog), "small.txt -> C:\\Demo\\small.txt");
  }

  Process().ProgressBarTick = GetTickCount() - 1000;
  Process().ProgressTextTick = GetTickCount() - 1000;
  ShowDueProgress();
  EXPECT_EQ(BarPosition(w.bar), 65);
  EXPECT_EQ(StatusLine(w.dialog), "next.txt -> C:\\Demo\\next.txt");

  SetProgressText("last.txt -> C:\\Demo\\last.txt");
  SetProgressPercent(87);
  EXPECT_EQ(StatusLine(w.dialog), "last.txt -> C:\\Demo\\last.txt") << "the files are done: the last line stays";
  EXPECT_EQ(BarPosition(w.bar), 87);
  CloseProgressDialog();
}

}  // namespace
