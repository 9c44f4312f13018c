// ui/language_dialog_win.cpp
// "LanguageDlg": the list of the archive's languages; the current language follows the selection.
#include "ui/dialogs.h"

#include <windows.h>

#include "startup/install_script.h"
#include "startup/process_state.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_window.h"
#include "ui/installer_window.h"
#include "ui/language_name.h"
#include "ui/text_table.h"
#include "ui/window_appearance.h"

namespace {


// Lets the user pick the language and shows each choice at once. InitLanguageDialog fills the list
// in the order of language_names and preselects an entry, and LanguageDialogProc then copies each
// new selection into the text table's language_index. ApplyLanguage reads its messages through
// that index, so the index must be set first. The list position serves directly as the index,
// which requires a list box that does not sort.
int LanguageCount() { return ProcessTextTable().language_names.Count(); }

int Selection(HWND dialog) {
  return static_cast<int>(SendDlgItemMessageA(dialog, IDC_LANGUAGES, LB_GETCURSEL, 0, 0));
}

// The texts of the dialog and the window's title follow the current language.
void ApplyLanguage(HWND dialog) {
  // The title is replaced before the repaint below, which draws it.
  if (!ProductFlagSet(kFlagFixedWindowTitle)) Appearance.display_title = GetMessageText(0);
  SetMessageText(dialog, IDC_ACCEPT, 48);
  SetMessageText(dialog, IDC_DECLINE, 49);
  RepaintInstallerWindow();
}

bool SelectPrefix(HWND list, const char* prefix) {
  // An empty prefix counts as no match, so that the caller goes on to "English".
  if (!*prefix) return false;
  // Start index -1 searches the whole list for an entry that begins with the prefix, ignoring
  // case.
  return SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix)) != LB_ERR;
}

void PreselectUserLanguage(HWND list) {
  char locale_name[256] = {};
  // The buffer is zeroed and one byte is held back, so the name stays terminated, and is empty if
  // the call fails.
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLANGUAGE, locale_name, sizeof locale_name - 1);
  String prefix = LanguageNamePrefix(locale_name);
  if (SelectPrefix(list, prefix.c_str()) || SelectPrefix(list, "English")) return;
  SendMessageA(list, LB_SETCURSEL, 0, 0);
}

void InitLanguageDialog(HWND dialog) {
  CenterOnScreen(dialog);
  HWND list = GetDlgItem(dialog, IDC_LANGUAGES);
  const Array<String>& names = ProcessTextTable().language_names;
  for (int i = 0; i < names.Count(); ++i) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
  }
  PreselectUserLanguage(list);
  ProcessTextTable().language_index = Selection(dialog);
  ApplyLanguage(dialog);
}

void AcceptSelection(HWND dialog) {
  int index = Selection(dialog);
  // The upper limit is applied before the lower one, so an empty list (count 0, index -1) still
  // ends at 0.
  if (index >= LanguageCount()) index = LanguageCount() - 1;
  if (index < 0) index = 0;
  ProcessTextTable().language_index = index;
  EndDialog(dialog, IDC_ACCEPT);
}

INT_PTR CALLBACK LanguageDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    InitLanguageDialog(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (HIWORD(wparam) == LBN_SELCHANGE) {
    int index = Selection(dialog);
    ProcessTextTable().language_index = index;
    // Without a selection the index is -1, for which every message is empty; the dialog then keeps
    // its previous texts.
    if (index >= 0 && index < LanguageCount()) ApplyLanguage(dialog);
    return FALSE;
  }
  // Comparing the whole wparam with the button's id also requires a notification code of 0, a
  // click.
  if (HIWORD(wparam) == LBN_DBLCLK || wparam == IDC_ACCEPT) {
    AcceptSelection(dialog);
  } else if (wparam == IDC_DECLINE) {
    EndDialog(dialog, IDC_DECLINE);
  }
  return FALSE;
}

}  // namespace

int ShowLanguageDialog() { return static_cast<int>(RunDialog("LanguageDlg", LanguageDialogProc, 0)); }
