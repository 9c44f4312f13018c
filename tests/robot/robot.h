// The robot: starts a program under Wine, records every top-level window it shows as one JSON line and
// answers the windows as a small script says. See docs/testing.md for the script language and the log.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// One condition a window must meet: caption, class, text (a message box's text), has (a control id) or
// ctlID (the text of control ID); `contains` for the *= form, otherwise the value must be equal.
struct WindowFilter {
  std::string key;
  std::string value;
  bool contains = false;
};

// One line of the script: its verb and its words with quotes removed and escapes applied. `rest` is the
// text after the verb as written (for `run`) and `text` the free text of `type`.
struct Step {
  int line = 0;
  std::string source;
  std::string verb;
  std::vector<std::string> words;
  std::vector<WindowFilter> filters;
  std::string rest;
};

struct Script {
  std::vector<Step> steps;
  std::string error;  // empty when the script was read
};

Script ReadScript(const std::string& text);
bool ParseNumber(const std::string& word, long& out);

// A top-level window the robot has seen and recorded.
struct SeenWindow {
  HWND hwnd = nullptr;
  DWORD pid = 0;
  std::string caption;
  std::string record;  // the last record written for it, to write again only when it changed
};

struct Robot {
  FILE* log = stdout;
  DWORD started_at = 0;
  DWORD self_pid = 0;
  PROCESS_INFORMATION program = {};
  bool running = false;
  std::string cwd;
  std::string image;  // the program file CreateProcessA loads, when it is not the command line's first item
  std::vector<SeenWindow> seen;
  HWND current = nullptr;
  DWORD timeout_ms = 30000;  // generous: a wait costs its time only when the window never comes
  std::string failure;  // why the current step failed
};

// Texts of other processes' windows, read as wide strings and given as UTF-8.
std::string WideToUtf8(const wchar_t* text, int length = -1);
std::wstring Utf8ToWide(const std::string& text);
std::string WindowText(HWND hwnd);
std::string ClassName(HWND hwnd);
bool IsMessageBox(HWND hwnd);
std::string MessageBoxText(HWND hwnd);
HWND FindControl(HWND window, long id);
// SendMessageW that gives up (false) when the program does not answer within a bounded time.
bool SendWithTimeout(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* result = nullptr);

// Records, one JSON object a line.
std::string JsonString(const std::string& utf8);
std::string WindowRecord(HWND hwnd, DWORD pid);
void WriteRecord(Robot& robot, const char* event, const std::string& fields);

// Windows: finds new and closed top-level windows and records them.
void PollWindows(Robot& robot);
SeenWindow* FindSeen(Robot& robot, HWND hwnd);
std::string OpenWindowsList(Robot& robot);

// Steps: each returns false with robot.failure set.
bool RunStep(Robot& robot, const Step& step);
