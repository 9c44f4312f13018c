// The robot's steps. Waits poll the windows every few milliseconds and end at the step timeout; actions are
// posted or sent with a timeout, so a program that stops answering never blocks the robot.
#include "robot.h"

namespace {

const DWORD kPollMs = 20;

// Returns false so that a step can store its reason and fail in one return statement; main writes
// the reason to the "fail" record.
bool Fail(Robot& robot, const std::string& reason) {
  robot.failure = reason;
  return false;
}

// Polls until `done` holds or the step timeout passes.
template <typename Done>
bool WaitUntil(Robot& robot, Done done) {
  DWORD start = GetTickCount();
  for (;;) {
    // Polling comes first because conditions may look at robot.seen, which must be up to date. The
    // condition is then tested before the time, so it gets at least one try even with a timeout of
    // 0.
    PollWindows(robot);
    if (done()) return true;
    // The unsigned difference stays right when the tick count wraps round to 0.
    if (GetTickCount() - start >= robot.timeout_ms) return false;
    Sleep(kPollMs);
  }
}

bool Matches(const WindowFilter& f, HWND hwnd) {
  if (f.key == "has") {
    long id = 0;
    // The script reader does not check the value of `has`; one that is no number matches no
    // window.
    return ParseNumber(f.value, id) && FindControl(hwnd, id) != nullptr;
  }
  std::string actual;
  if (f.key.compare(0, 3, "ctl") == 0) {
    long id = 0;
    // The result can be ignored: ParseFilter accepted the key only because this number parses.
    ParseNumber(f.key.substr(3), id);
    HWND control = FindControl(hwnd, id);
    if (!control) return false;
    actual = WindowText(control);
  } else {
    // ParseFilter lets no other keys through, so what is neither caption nor class here is `text`.
    actual = f.key == "caption" ? WindowText(hwnd) : f.key == "class" ? ClassName(hwnd) : MessageBoxText(hwnd);
  }
  return f.contains ? actual.find(f.value) != std::string::npos : actual == f.value;
}

// The newest open window that meets every filter (and is a message box when the step is `box`).
HWND FindWindowFor(Robot& robot, const Step& step) {
  for (size_t i = robot.seen.size(); i-- > 0;) {
    HWND hwnd = robot.seen[i].hwnd;
    if (step.verb == "box" && !IsMessageBox(hwnd)) continue;
    bool all = true;
    // The && stops asking the window once a filter has failed. A step without filters accepts the
    // first candidate.
    for (const WindowFilter& f : step.filters) all = all && Matches(f, hwnd);
    if (all) return hwnd;
  }
  return nullptr;
}

// Writes the current window again when it changed since its last record, so the log shows what the
// robot acted on.
void RecordIfChanged(Robot& robot, HWND hwnd) {
  // Null when the window is no longer in the list of seen ones; there is then no earlier record to
  // compare with.
  SeenWindow* w = FindSeen(robot, hwnd);
  if (!w) return;
  std::string record = WindowRecord(hwnd, w->pid);
  if (record == w->record) return;
  w->record = record;
  w->caption = WindowText(hwnd);
  WriteRecord(robot, "window", record);
}

// Makes the window found the current one, on which the steps that follow act. When the wait fails,
// current keeps its earlier value.
bool WaitWindow(Robot& robot, const Step& step) {
  HWND found = nullptr;
  if (!WaitUntil(robot, [&] { return (found = FindWindowFor(robot, step)) != nullptr; })) {
    std::string ended;
    DWORD code = 0;
    HANDLE process = robot.program.hProcess;
    // Waiting 0 ms only asks whether the process has ended. The exit code goes into the reason
    // because a program that ended early is a likely cause of the missing window.
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code))
      ended = " (the program had ended with exit code " + std::to_string(code) + ")";
    return Fail(robot, "no window matching '" + step.source + "' within " +
                           std::to_string(robot.timeout_ms / 1000) + " s" + ended);
  }
  robot.current = found;
  RecordIfChanged(robot, found);
  return true;
}

// A control of the current window that a user could use: present, visible and enabled.
HWND UsableControl(Robot& robot, const std::string& word) {
  long id = 0;
  ParseNumber(word, id);
  // The comma operator stores the reason and drops Fail's false, so that the function can return a
  // null handle.
  if (!robot.current) return Fail(robot, "no current window (use window or box first)"), nullptr;
  HWND control = FindControl(robot.current, id);
  if (!control) return Fail(robot, "no control " + word + " in the current window"), nullptr;
  if (!IsWindowVisible(control)) return Fail(robot, "control " + word + " is hidden"), nullptr;
  if (!IsWindowEnabled(control)) return Fail(robot, "control " + word + " is disabled"), nullptr;
  return control;
}


// Tells the parent what a control itself would report: the id in the low word, the code in the
// high word and the control's handle. It is posted and not sent because the handler may open a
// modal dialog and return only when that closes; the robot has to go on to answer it.
void Notify(HWND control, WORD code) {
  PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

bool IsRadio(HWND control) {
  // The button type is a number in the low style bits and not a set of flags, so it is masked out
  // and compared as a whole.
  LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsCheckBox(HWND control) {
  LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

// Sets a check box or radio button as a click would (a radio button clears the others of its group)
// and tells the dialog.
void SetCheck(HWND control, bool on) {
  // BM_SETCHECK changes only the mark on this button. The rest of the group has to be cleared
  // here, and the dialog learns of the change from the notification, which goes last so that its
  // handler finds the final state.
  SendWithTimeout(control, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  if (on && IsRadio(control)) {
    HWND parent = GetParent(control);
    // GetNextDlgGroupItem goes round the group in a circle, so coming back to the control ends the
    // loop.
    for (HWND other = GetNextDlgGroupItem(parent, control, FALSE); other && other != control;
         other = GetNextDlgGroupItem(parent, other, FALSE)) {
      if (IsRadio(other)) SendWithTimeout(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  Notify(control, BN_CLICKED);
}

bool Click(Robot& robot, const Step& step) {
  HWND control = UsableControl(robot, step.words[0]);
  if (!control) return false;
  if (IsRadio(control) || IsCheckBox(control)) {
    DWORD_PTR state = 0;
    SendWithTimeout(control, BM_GETCHECK, 0, 0, &state);
    // A radio button is always switched on, as a second click does not clear it. A check box is
    // toggled, and one in the indeterminate state becomes checked.
    SetCheck(control, IsRadio(control) || state != BST_CHECKED);
    return true;
  }
  Notify(control, BN_CLICKED);
  return true;
}

bool Answer(Robot& robot, const Step& step) {
  static const struct { const char* name; int id; } kAnswers[] = {
      {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT},       {"retry", IDRETRY},
      {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},             {"close", 8},
      {"help", 9},          {"tryagain", 10},     {"continue", 11},
  };
  for (const auto& a : kAnswers) {
    if (step.words[0] != a.name) continue;
    // The answer is looked up as a control of the current window, so a message box without that
    // button, or with it disabled, fails the step with a reason.
    HWND button = UsableControl(robot, std::to_string(a.id));
    if (!button) return false;
    Notify(button, BN_CLICKED);
    return true;
  }
  return Fail(robot, "unknown answer '" + step.words[0] + "'");
}

// Types like a user: clears the edit control, then sends each character, so limits and filters of the
// control apply.
bool Type(Robot& robot, const Step& step) {
  HWND edit = UsableControl(robot, step.words[0]);
  if (!edit) return false;
  // Emptied first, so that the result is the typed text alone and not added to what the control
  // held.
  if (!SendWithTimeout(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"")))
    return Fail(robot, "the program does not answer");
  // Goes by UTF-16 units: a character beyond U+FFFF is sent as two WM_CHAR messages, high
  // surrogate first.
  for (wchar_t c : Utf8ToWide(step.words[1])) {
    if (!SendWithTimeout(edit, WM_CHAR, c, 1)) return Fail(robot, "the program does not answer");
  }
  return true;
}

// The entry of a list box or combo box given by index or by its exact text.
bool Choose(Robot& robot, const Step& step, bool twice) {
  HWND list = UsableControl(robot, step.words[0]);
  if (!list) return false;
  bool combo = lstrcmpiA(ClassName(list).c_str(), "ComboBox") == 0;
  long index = -1;
  // A word that reads as a number is always an index counted from 0, so an entry whose text is
  // "10" cannot be chosen by that text. A failed parse may leave a value in index, which the
  // search below replaces.
  if (!ParseNumber(step.words[1], index)) {
    // Starts as the "not found" value, so a search that gets no answer is reported like a missing
    // entry. The -1 passed as the start makes the search cover the list from its first entry.
    DWORD_PTR found = static_cast<DWORD_PTR>(-1);
    std::wstring text = Utf8ToWide(step.words[1]);
    SendWithTimeout(list, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(text.c_str()), &found);
    index = static_cast<long>(found);
    if (index < 0) return Fail(robot, "no entry '" + step.words[1] + "' in control " + step.words[0]);
  }
  DWORD_PTR result = 0;
  SendWithTimeout(list, combo ? CB_SETCURSEL : LB_SETCURSEL, index, 0, &result);
  // An index of -1 clears the selection, and the control answers that with its error value too, so
  // only indexes from 0 up are treated as failed.
  if (static_cast<LONG_PTR>(result) < 0 && index >= 0)
    return Fail(robot, "control " + step.words[0] + " has no entry " + step.words[1]);
  // Setting the selection by message does not notify the parent, so the dialog is told here. For a
  // double click the selection change goes first, the order in which a user would cause them.
  Notify(list, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
  if (twice) Notify(list, combo ? CBN_DBLCLK : LBN_DBLCLK);
  return true;
}

bool Check(Robot& robot, const Step& step) {
  HWND control = UsableControl(robot, step.words[0]);
  if (!control) return false;
  if (!IsRadio(control) && !IsCheckBox(control)) return Fail(robot, "control " + step.words[0] + " is no check box");
  // "0" clears the mark and any other word sets it. Unlike Click this does not depend on the
  // present state, though the dialog is notified even when nothing changes.
  SetCheck(control, step.words[1] != "0");
  return true;
}

// Presses a key as a user would: the current window is brought to the front and the key goes through the
// system's input queue, so each key reaches the control that has the focus when the program reads it
// (the dialog manager turns Enter into the default button, Escape into Cancel, Tab into the next control).
bool Key(Robot& robot, const Step& step) {
  static const struct { const char* name; WORD key; } kKeys[] = {
      {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},   {"space", VK_SPACE},
      {"up", VK_UP},        {"down", VK_DOWN},     {"left", VK_LEFT}, {"right", VK_RIGHT},
      {"home", VK_HOME},    {"end", VK_END},       {"delete", VK_DELETE}, {"backspace", VK_BACK},
  };
  WORD key = 0;
  for (const auto& k : kKeys) {
    if (step.words[0] == k.name) key = k.key;
  }
  // No entry of the table has key code 0, so 0 still means that the name was not found.
  if (!key) return Fail(robot, "unknown key '" + step.words[0] + "'");
  if (GetForegroundWindow() != robot.current) SetForegroundWindow(robot.current);
  INPUT input[2] = {};
  for (INPUT& i : input) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = key;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, 0));
  }
  // Press and release go in a single SendInput call, which keeps other input from getting between
  // them.
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  if (SendInput(2, input, sizeof(INPUT)) != 2) return Fail(robot, "cannot send the key");
  return true;
}

// A capture of the whole display: wine-run serves NAME.request in the folder WINE_RUN_SHOTS with NAME.ppm.
bool Shot(Robot& robot, const Step& step) {
  const std::string& name = step.words[0];
  // The name becomes part of a file name, so separators, dots and blanks are refused.
  for (char c : name) {
    if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return Fail(robot, "bad shot name");
  }
  char folder[MAX_PATH];
  DWORD length = GetEnvironmentVariableA("WINE_RUN_SHOTS", folder, MAX_PATH);
  // The call returns 0 when the variable is not set, and the size needed when the buffer is too
  // short; in both cases the folder cannot be used.
  if (length == 0 || length >= MAX_PATH) return Fail(robot, "no WINE_RUN_SHOTS folder (run under wine-run)");
  // Has the window paint what is still pending, then waits for an answer to an empty message and a
  // little longer, so that the picture shows the finished window. The answer is not required: a
  // program that hangs is captured as it stands.
  if (robot.current) {
    RedrawWindow(robot.current, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    SendWithTimeout(robot.current, WM_NULL, 0, 0);
    Sleep(200);
  }
  std::string base = std::string(folder) + "\\" + name;
  std::string image = base + ".ppm";
  // An image left from an earlier shot of the same name would end the wait below at once, so it
  // goes before the request is made.
  DeleteFileA(image.c_str());
  HANDLE request = CreateFileA((base + ".request").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (request == INVALID_HANDLE_VALUE) return Fail(robot, "cannot write " + base + ".request");
  // Opened without sharing, so it is closed before the wait; nobody else could open the request
  // until then.
  CloseHandle(request);
  if (!WaitUntil(robot, [&] { return GetFileAttributesA(image.c_str()) != INVALID_FILE_ATTRIBUTES; }))
    return Fail(robot, "no screenshot came");
  WriteRecord(robot, "shot", "\"name\":" + JsonString(name) + ",\"file\":" + JsonString(image));
  return true;
}

bool Start(Robot& robot, const Step& step) {
  if (robot.running) return Fail(robot, "the program is already running");
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // CreateProcessA may write into the command line, so it gets a copy of its own and the step
  // stays as read.
  std::string command = step.rest;
  const char* image = robot.image.empty() ? nullptr : robot.image.c_str();
  // A null image makes Windows take the program from the command line, and a null folder lets it
  // inherit the robot's own.
  if (!CreateProcessA(image, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                      robot.cwd.empty() ? nullptr : robot.cwd.c_str(), &startup, &robot.program))
    return Fail(robot, "cannot start the program (error " + std::to_string(GetLastError()) + ")");
  robot.running = true;
  WriteRecord(robot, "start", "\"pid\":" + std::to_string(robot.program.dwProcessId) +
                                  ",\"command\":" + JsonString(step.rest) + ",\"cwd\":" + JsonString(robot.cwd));
  return true;
}

bool WaitExit(Robot& robot, const Step& step) {
  if (!robot.running) return Fail(robot, "no program was started");
  if (!WaitUntil(robot, [&] { return WaitForSingleObject(robot.program.hProcess, 0) == WAIT_OBJECT_0; }))
    return Fail(robot, "the program did not end within " + std::to_string(robot.timeout_ms / 1000) + " s");
  DWORD code = 0;
  GetExitCodeProcess(robot.program.hProcess, &code);
  // Allows a later `run` to start another program, and keeps main from trying to end this one if a
  // later step fails.
  robot.running = false;
  // The last poll in the wait ran before the process was seen to have ended. This one records the
  // windows that closed in between, ahead of the "exit" record.
  PollWindows(robot);
  WriteRecord(robot, "exit", "\"code\":" + std::to_string(code));
  long want = 0;
  // Without a word any exit code is accepted. The comparison is unsigned, so `exit -1` matches
  // 4294967295. The record is already written, so the log has the code even when this fails.
  if (!step.words.empty() && ParseNumber(step.words[0], want) && static_cast<DWORD>(want) != code)
    return Fail(robot, "exit code " + std::to_string(code) + ", expected " + step.words[0]);
  return true;
}

}  // namespace

// The order of the branches carries the preconditions: settings, sleep, run and exit come before
// the check for a running program, and only the verbs at the end need a current window checked
// here.
bool RunStep(Robot& robot, const Step& step) {
  const std::string& v = step.verb;
  long number = 0;
  if (v == "timeout") {
    ParseNumber(step.words[0], number);
    // The script gives seconds: `timeout 5` becomes 5000 ms. It holds for all later steps until
    // changed.
    robot.timeout_ms = static_cast<DWORD>(number) * 1000;
    return true;
  }
  if (v == "cwd") {
    robot.cwd = step.rest;
    return true;
  }
  if (v == "image") {
    robot.image = step.rest;
    return true;
  }
  if (v == "sleep") {
    ParseNumber(step.words[0], number);
    // Counts milliseconds and keeps polling, so windows that come and go during the pause are
    // still recorded.
    for (DWORD start = GetTickCount(); GetTickCount() - start < static_cast<DWORD>(number); Sleep(kPollMs))
      PollWindows(robot);
    return true;
  }
  if (v == "run") return Start(robot, step);
  if (v == "exit") return WaitExit(robot, step);
  if (!robot.running) return Fail(robot, "no program was started");
  if (v == "window" || v == "box") return WaitWindow(robot, step);
  if (v == "click") return Click(robot, step);
  if (v == "answer") return Answer(robot, step);
  if (v == "type") return Type(robot, step);
  if (v == "select") return Choose(robot, step, false);
  if (v == "dblclick") return Choose(robot, step, true);
  if (v == "check") return Check(robot, step);
  if (v == "shot") return Shot(robot, step);
  if (!robot.current) return Fail(robot, "no current window (use window or box first)");
  if (v == "key") return Key(robot, step);
  // Only asks the window to close; the program may refuse or put a question first. A script that
  // needs it gone follows with `closed`.
  if (v == "close") return PostMessageW(robot.current, WM_CLOSE, 0, 0) || Fail(robot, "cannot close");
  if (v == "snapshot") {
    SeenWindow* w = FindSeen(robot, robot.current);
    // Written even when nothing changed, unlike RecordIfChanged. Keeping it as the last record
    // stops the next `window` step from repeating it.
    if (w) WriteRecord(robot, "window", w->record = WindowRecord(robot.current, w->pid));
    return true;
  }
  // Only `closed` is left here. The handle is copied so that the wait stays with this window
  // whatever happens to robot.current during the polls.
  HWND closing = robot.current;
  if (WaitUntil(robot, [&] { return !FindSeen(robot, closing); })) return true;
  return Fail(robot, "the window did not close within " + std::to_string(robot.timeout_ms / 1000) + " s");
}
