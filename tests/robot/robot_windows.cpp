// Reading other processes' windows and writing them as records. Texts are read as wide strings through
// messages with a timeout (a busy program never blocks the robot) and written as UTF-8.
#include "robot.h"

#include <commctrl.h>

namespace {

// PollWindows drives this code: it lists the visible top-level windows of other processes,
// compares them with robot.seen, and logs one JSON line for each window that went away or
// appeared. WindowRecord and ControlRecord build the text of a record by joining fragments, so
// every string has to pass through JsonString on its way in. What a control holds is fetched by
// messages through Send, which turns silence into -1 instead of waiting forever. robot.seen is the
// memory between polls, and OpenWindowsList reports from it without looking for new windows.
const int kMessageBoxTextId = 0xFFFF;

// Returns -1 when the window doesn't answer. LB_ERR and CB_ERR are also -1, so callers handle a
// refused request and a silent window with one check.
LRESULT Send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendWithTimeout(hwnd, message, wparam, lparam, &result)) return -1;
  return static_cast<LRESULT>(result);
}

std::string Hex(unsigned long value) {
  char text[16];
  snprintf(text, sizeof text, "0x%lx", value);
  return text;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Rect(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  char text[64];
  snprintf(text, sizeof text, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right, r.bottom);
  return text;
}

// The entries of a list box or combo box: LB_GETTEXT / CB_GETLBTEXT, asked for as wide strings so the
// system converts them across the process boundary.
std::string ListItems(HWND control, bool combo) {
  UINT count_msg = combo ? CB_GETCOUNT : LB_GETCOUNT;
  UINT length_msg = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  UINT text_msg = combo ? CB_GETLBTEXT : LB_GETTEXT;
  LRESULT count = Send(control, count_msg, 0, 0);
  std::string items = "[";
  // A failed count is -1, so the loop doesn't run and the result is an empty array.
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = Send(control, length_msg, i, 0);
    // The reported length leaves out the terminating zero: an entry of 3 characters needs a buffer
    // of 4.
    std::wstring text(length > 0 ? length + 1 : 1, L'\0');
    LRESULT got = length > 0 ? Send(control, text_msg, i, reinterpret_cast<LPARAM>(&text[0])) : 0;
    // An entry that can't be read still adds an empty string, so positions in the array keep
    // matching the index in "selected".
    if (i) items += ",";
    items += JsonString(WideToUtf8(text.c_str(), got > 0 ? static_cast<int>(got) : 0));
  }
  return items + "]";
}

bool IsCheckable(HWND control) {
  // The button type is a number in the low bits, not a set of flags, so it is masked out and
  // compared whole: style 0x50010003 gives 3, BS_AUTOCHECKBOX.
  LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

std::string ControlRecord(HWND control) {
  std::string cls = ClassName(control);
  std::string r = "{\"id\":" + std::to_string(GetDlgCtrlID(control)) + ",\"class\":" + JsonString(cls) +
                  ",\"text\":" + JsonString(WindowText(control)) +
                  ",\"enabled\":" + Bool(IsWindowEnabled(control)) +
                  ",\"visible\":" + Bool(IsWindowVisible(control)) +
                  ",\"style\":" + JsonString(Hex(GetWindowLongW(control, GWL_STYLE))) +
                  ",\"rect\":" + Rect(control);
  // Window class names ignore case, hence lstrcmpiA. Push buttons get no "checked" field, since
  // they would answer 0 and look like cleared boxes.
  if (lstrcmpiA(cls.c_str(), "Button") == 0 && IsCheckable(control))
    r += ",\"checked\":" + std::to_string(Send(control, BM_GETCHECK, 0, 0));
  bool list = lstrcmpiA(cls.c_str(), "ListBox") == 0;
  bool combo = lstrcmpiA(cls.c_str(), "ComboBox") == 0;
  if (list || combo) {
    r += ",\"items\":" + ListItems(control, combo);
    // -1 here means that nothing is selected or that no answer came.
    r += ",\"selected\":" + std::to_string(Send(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
  }
  if (lstrcmpiA(cls.c_str(), PROGRESS_CLASSA) == 0) {
    r += ",\"pos\":" + std::to_string(Send(control, PBM_GETPOS, 0, 0));
    // TRUE asks for the low limit and FALSE for the high one. Both come back as plain results, so
    // no structure has to cross the process boundary.
    r += ",\"range\":[" + std::to_string(Send(control, PBM_GETRANGE, TRUE, 0)) + "," +
         std::to_string(Send(control, PBM_GETRANGE, FALSE, 0)) + "]";
  }
  return r + "}";
}

BOOL CALLBACK AddChild(HWND child, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
  return TRUE;
}

// EnumChildWindows also descends into children of children, so nested controls appear in the same
// flat list.
std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

struct TopLevel {
  DWORD self_pid;
  std::vector<std::pair<HWND, DWORD>> found;
};

BOOL CALLBACK AddTopLevel(HWND hwnd, LPARAM param) {
  TopLevel* top = reinterpret_cast<TopLevel*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // The robot's own windows are left out, as are hidden ones; a window that gets hidden therefore
  // counts as closed at the next poll.
  if (pid != top->self_pid && IsWindowVisible(hwnd)) top->found.push_back({hwnd, pid});
  return TRUE;
}

}  // namespace

// A loaded test machine can keep a healthy program from answering for seconds; only a longer silence
// counts as a hang.
bool SendWithTimeout(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, DWORD_PTR* result) {
  const UINT kMessageTimeoutMs = 10000;
  // Lets callers pass a null result when only delivery matters.
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(hwnd, message, wparam, lparam, SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                             result ? result : &ignored) != 0;
}

std::string WideToUtf8(const wchar_t* text, int length) {
  if (length == 0) return "";
  int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return "";
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
  if (length < 0) out.pop_back();  // the terminating zero
  return out;
}

std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty()) return L"";
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size);
  return out;
}

std::string WindowText(HWND hwnd) {
  LRESULT length = Send(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return "";
  std::wstring text(length + 1, L'\0');
  // WM_GETTEXT is sent directly because GetWindowTextW doesn't fetch the text of controls in
  // another process. The size passed includes the terminator, the count returned does not.
  LRESULT got = Send(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]));
  return got > 0 ? WideToUtf8(text.c_str(), static_cast<int>(got)) : "";
}

std::string ClassName(HWND hwnd) {
  wchar_t name[256];
  int length = GetClassNameW(hwnd, name, 256);
  return WideToUtf8(name, length);
}

// Returns the first match in enumeration order, nested controls included, or null.
HWND FindControl(HWND window, long id) {
  for (HWND child : Children(window)) {
    if (GetDlgCtrlID(child) == id) return child;
  }
  return nullptr;
}

// A standard message box: a dialog with the static text control the system gives the id 0xFFFF.
bool IsMessageBox(HWND hwnd) {
  // Other dialogs share the class #32770, so the text control decides; the class is tested first
  // to spare other windows the child search.
  return ClassName(hwnd) == "#32770" && FindControl(hwnd, kMessageBoxTextId) != nullptr;
}

std::string MessageBoxText(HWND hwnd) {
  HWND text = FindControl(hwnd, kMessageBoxTextId);
  return text ? WindowText(text) : "";
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  // Unsigned matters: as a signed char, the UTF-8 byte 0xC3 would be -61, fall below 0x20 and be
  // escaped as a control character.
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Everything the window shows: caption, class, state, rectangle, and each child control.
std::string WindowRecord(HWND hwnd, DWORD pid) {
  bool box = IsMessageBox(hwnd);
  std::string r = "\"hwnd\":" + JsonString(Hex(reinterpret_cast<UINT_PTR>(hwnd))) +
                  ",\"pid\":" + std::to_string(pid) + ",\"class\":" + JsonString(ClassName(hwnd)) +
                  ",\"caption\":" + JsonString(WindowText(hwnd)) + ",\"box\":" + Bool(box) +
                  ",\"text\":" + JsonString(box ? MessageBoxText(hwnd) : "") +
                  ",\"enabled\":" + Bool(IsWindowEnabled(hwnd)) +
                  ",\"style\":" + JsonString(Hex(GetWindowLongW(hwnd, GWL_STYLE))) +
                  ",\"rect\":" + Rect(hwnd) + ",\"controls\":[";
  bool first = true;
  for (HWND child : Children(hwnd)) {
    if (!first) r += ",";
    first = false;
    r += ControlRecord(child);
  }
  return r + "]";
}

void WriteRecord(Robot& robot, const char* event, const std::string& fields) {
  // The event name is written unescaped and the fields must already be valid JSON members. The
  // unsigned subtraction survives a tick counter wrap: from 0xFFFFFF00 to 0x100 gives 512 ms.
  fprintf(robot.log, "{\"event\":\"%s\",\"t\":%lu%s%s}\n", event, GetTickCount() - robot.started_at,
          fields.empty() ? "" : ",", fields.c_str());
  fflush(robot.log);
}

// The pointer refers into robot.seen, so don't keep it across PollWindows, which adds and erases
// entries.
SeenWindow* FindSeen(Robot& robot, HWND hwnd) {
  for (SeenWindow& w : robot.seen) {
    if (w.hwnd == hwnd) return &w;
  }
  return nullptr;
}

// Records windows that closed (or were hidden) since the last poll, then the new ones.
void PollWindows(Robot& robot) {
  TopLevel top = {robot.self_pid, {}};
  EnumWindows(AddTopLevel, reinterpret_cast<LPARAM>(&top));
  // Runs backwards so that erasing an entry doesn't shift those still to be checked; with 3
  // entries i takes 2, 1, 0.
  for (size_t i = robot.seen.size(); i-- > 0;) {
    SeenWindow& w = robot.seen[i];
    bool open = false;
    for (auto& f : top.found) open = open || f.first == w.hwnd;
    if (open) continue;
    // Must come before the erase, since w refers to the entry itself. The stored caption is used
    // because the window may no longer exist to be asked.
    WriteRecord(robot, "closed", "\"hwnd\":" + JsonString(Hex(reinterpret_cast<UINT_PTR>(w.hwnd))) +
                                     ",\"caption\":" + JsonString(w.caption));
    if (robot.current == w.hwnd) robot.current = nullptr;
    robot.seen.erase(robot.seen.begin() + i);
  }
  for (auto& f : top.found) {
    // A known window is not read again, so its caption and record stay as they were when it first
    // appeared.
    if (FindSeen(robot, f.first)) continue;
    SeenWindow w;
    w.hwnd = f.first;
    w.pid = f.second;
    w.caption = WindowText(w.hwnd);
    w.record = WindowRecord(w.hwnd, w.pid);
    WriteRecord(robot, "window", w.record);
    robot.seen.push_back(w);
  }
}

std::string OpenWindowsList(Robot& robot) {
  std::string list = "[";
  for (size_t i = 0; i < robot.seen.size(); ++i) {
    const SeenWindow& w = robot.seen[i];
    if (i) list += ",";
    // The class is asked for now, but the caption is the stored one; a window destroyed since the
    // last poll is still listed, with an empty class.
    list += "{\"hwnd\":" + JsonString(Hex(reinterpret_cast<UINT_PTR>(w.hwnd))) + ",\"class\":" +
            JsonString(ClassName(w.hwnd)) + ",\"caption\":" + JsonString(w.caption) + "}";
  }
  return list + "]";
}
