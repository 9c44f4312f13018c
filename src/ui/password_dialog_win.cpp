// ui/password_dialog_win.cpp
// "EnterPassword": OK is enabled only while the typed text is the password, byte for byte.
#include "ui/dialogs.h"

#include <windows.h>

#include "ui/dialog_ids.h"
#include "ui/dialog_window.h"
#include "ui/text_table.h"

namespace {

// Asks for a password and lets the dialog succeed only on an exact match. ShowPasswordDialog
// passes the address of the caller's string, which InitPasswordDialog keeps in the dialog's
// DWLP_USER slot. Each edit makes Matches compare the typed text with it and switches the OK
// button.
constexpr int kMaxPasswordLength = 64;

String TypedText(HWND dialog) {
  HWND edit = GetDlgItem(dialog, IDC_PASSWORD);
  String text;
  int length = GetWindowTextLengthA(edit);
  if (length <= 0) return text;
  text.SetLength(length);
  // The second SetLength cuts the text to what was really copied, as the length reported before
  // may be larger; length + 1 includes the terminator.
  text.SetLength(GetWindowTextA(edit, text.Data(), length + 1));
  return text;
}

bool Matches(HWND dialog) {
  const String* password = reinterpret_cast<const String*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // The slot is null until WM_INITDIALOG has stored the pointer, and nothing matches before that.
  return password && TypedText(dialog).Equals(*password);
}

void InitPasswordDialog(HWND dialog, LPARAM password) {
  SetWindowLongPtrA(dialog, DWLP_USER, password);
  CenterOnScreen(dialog);
  SetMessageText(dialog, 0, 75);
  SetMessageText(dialog, IDC_PROMPT, 76);
  SetDlgItemTextA(dialog, IDC_ACCEPT, "OK");
  SetMessageText(dialog, IDC_DECLINE, 49);
  // The field starts empty and an empty password never opens the dialog, so OK starts disabled.
  EnableWindow(GetDlgItem(dialog, IDC_ACCEPT), FALSE);
  SendDlgItemMessageA(dialog, IDC_PASSWORD, EM_LIMITTEXT, kMaxPasswordLength, 0);
}

INT_PTR CALLBACK PasswordDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    InitPasswordDialog(dialog, lparam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (wparam == MAKEWPARAM(IDC_PASSWORD, EN_CHANGE)) {
    EnableWindow(GetDlgItem(dialog, IDC_ACCEPT), Matches(dialog));
  } else if (wparam == IDC_ACCEPT && Matches(dialog)) {
    EndDialog(dialog, 1);
  } else if (wparam == IDC_DECLINE) {
    EndDialog(dialog, 0);
  }
  return FALSE;
}

}  // namespace

bool ShowPasswordDialog(const String& password) {
  // Without a password there is nothing to ask, and the answer is yes.
  if (password.IsEmpty()) return true;
  return RunDialog("EnterPassword", PasswordDialogProc, reinterpret_cast<LPARAM>(&password)) == 1;
}
