// ui/text_page_win.cpp
// "LicenseDlg" and "ReadmeDlg": one page of text the user accepts or declines.
#include "ui/dialogs.h"

#include <windows.h>

#include "ui/dialog_ids.h"
#include "ui/dialog_window.h"

namespace {

// Shows a licence or readme text and returns the id of the button pressed. ShowTextPage picks a
// PageTexts row with the template name and message numbers, and hands it with the text to
// TextPageProc through the dialog's init parameter. InitTextPage then fills the controls once.
struct PageTexts {
  const char* template_name;
  int caption;
  int accept;
  int decline;
  int prompt;
};

// ShowTextPage picks rows by position: 0 is the licence, 1 the readme.
const PageTexts kPages[] = {
    {"LicenseDlg", 44, 45, 46, 47},
    {"ReadmeDlg", 50, 48, 49, 51},
};

// Holds pointers only; the request and the text must outlive the dialog's initialization, which
// they do as ShowTextPage waits for the dialog.
struct PageRequest {
  const PageTexts* texts;
  const String* text;
};

void InitTextPage(HWND dialog, const PageRequest& request) {
  CenterOnScreen(dialog);
  SetMessageText(dialog, 0, request.texts->caption);
  SetMessageText(dialog, IDC_ACCEPT, request.texts->accept);
  SetMessageText(dialog, IDC_DECLINE, request.texts->decline);
  SetMessageText(dialog, IDC_PROMPT, request.texts->prompt);
  SetDlgItemTextA(dialog, IDC_PAGE_TEXT, request.text->c_str());
}

INT_PTR CALLBACK TextPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    InitTextPage(dialog, *reinterpret_cast<const PageRequest*>(lparam));
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wparam) == IDC_ACCEPT || LOWORD(wparam) == IDC_DECLINE)) {
    // The button's id becomes the result of ShowTextPage.
    EndDialog(dialog, LOWORD(wparam));
  }
  return FALSE;
}

}  // namespace

int ShowTextPage(TextPageKind kind, const String& text) {
  PageRequest request = {&kPages[kind == kReadmePage ? 1 : 0], &text};
  return static_cast<int>(RunDialog(request.texts->template_name, TextPageProc, reinterpret_cast<LPARAM>(&request)));
}
