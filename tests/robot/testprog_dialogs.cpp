// A test-only program that proves the robot and the e2e harness. What it does depends on its command line:
//   (nothing)     the dialog TESTDLG; OK (or a double-click in the list) asks "Save ...?" in a Yes/No box;
//                 Yes writes Name, Choice and Remember under HKCU\Software\Varnobe Robot Test and exits 0,
//                 No exits 3, Cancel exits 2
//   /paint        a window whose client area is painted RGB(32,128,192) until it is closed; exits 0
//   /unexpected   a message box nobody expects; exits 4 when it is answered
//   /args ...     a message box showing the raw command line; exits 5
//   /crash        writes through a null pointer
#include <windows.h>

#include <cstring>

namespace {

const char kTitle[] = "Varnobe Robot Test";
const char kKey[] = "Software\\Varnobe Robot Test";
const int kNameEdit = 101;
const int kChoiceList = 102;
const int kRememberCheck = 103;
const COLORREF kPaintColor = RGB(32, 128, 192);

struct Answers {
  char name[64];
  char choice[64];
  DWORD remember;
};

void SaveAnswers(const Answers& a) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(a.name), strlen(a.name) + 1);
  RegSetValueExA(key, "Choice", 0, REG_SZ, reinterpret_cast<const BYTE*>(a.choice), strlen(a.choice) + 1);
  RegSetValueExA(key, "Remember", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&a.remember), sizeof a.remember);
  RegCloseKey(key);
}

// Reads the dialog, asks, and ends it with 0 (saved) or 3 (not saved).
void Accept(HWND dialog) {
  Answers a = {};
  GetDlgItemTextA(dialog, kNameEdit, a.name, sizeof a.name);
  LRESULT index = SendDlgItemMessageA(dialog, kChoiceList, LB_GETCURSEL, 0, 0);
  if (index >= 0 && SendDlgItemMessageA(dialog, kChoiceList, LB_GETTEXTLEN, index, 0) < 64)
    SendDlgItemMessageA(dialog, kChoiceList, LB_GETTEXT, index, reinterpret_cast<LPARAM>(a.choice));
  a.remember = IsDlgButtonChecked(dialog, kRememberCheck);
  char question[128];
  wsprintfA(question, "Save \"%s\"?", a.name);
  if (MessageBoxA(dialog, question, kTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    EndDialog(dialog, 3);
    return;
  }
  SaveAnswers(a);
  EndDialog(dialog, 0);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // "\xDC" is U+00DC in code page 1252; the robot must read it back as a wide string.
    const char* entries[] = {"Alpha", "Beta", "\xDC" "ber"};
    for (const char* e : entries) SendDlgItemMessageA(dialog, kChoiceList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK || (LOWORD(wparam) == kChoiceList && HIWORD(wparam) == LBN_DBLCLK)) Accept(dialog);
  if (LOWORD(wparam) == IDCANCEL) EndDialog(dialog, 2);
  return TRUE;
}

LRESULT CALLBACK PaintProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(kPaintColor);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

int PaintWindow(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PaintProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "VarnobeRobotPaint";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowA(wc.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                            nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  if (strcmp(command_line, "/paint") == 0) return PaintWindow(instance);
  if (strcmp(command_line, "/unexpected") == 0) {
    MessageBoxA(nullptr, "Surprise", "Unexpected", MB_OK);
    return 4;
  }
  if (strcmp(command_line, "/crash") == 0) {
    *static_cast<volatile int*>(nullptr) = 1;
    return 6;
  }
  if (strncmp(command_line, "/args", 5) == 0) {
    MessageBoxA(nullptr, GetCommandLineA(), kTitle, MB_OK);
    return 5;
  }
  return static_cast<int>(DialogBoxParamA(instance, "TESTDLG", nullptr, DialogProc, 0));
}
