// ui/directory_dialog_win.cpp
// "ChooseDirDlg": the installation folder, typed or chosen with the shell's folder browser.
#include "ui/dialogs.h"

#include <windows.h>
#include <shlobj.h>

#include "core/system_folder.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_window.h"
#include "ui/text_table.h"

namespace {

// One less than MAX_PATH (260), which leaves room for the terminating null.
constexpr int kMaxFolderLength = 259;

// GetWindowTextLengthA may report more than the real length, so the string is first sized to that
// figure and then cut to the number of characters copied. A missing control or an empty one gives
// an empty string.
String ItemText(HWND dialog, int id) {
  String text;
  HWND item = GetDlgItem(dialog, id);
  int length = GetWindowTextLengthA(item);
  if (length <= 0) return text;
  text.SetLength(length);
  text.SetLength(GetWindowTextA(item, text.Data(), length + 1));
  return text;
}

void InitDirectoryDialog(HWND dialog, const String& folder) {
  CenterOnScreen(dialog);
  SetMessageText(dialog, IDC_PROMPT, 11);
  SetDlgItemTextA(dialog, IDC_FOLDER, folder.c_str());
  // The limit applies to what the user types; it does not shorten text set by the program.
  SendDlgItemMessageA(dialog, IDC_FOLDER, EM_LIMITTEXT, kMaxFolderLength, 0);
  SetMessageText(dialog, IDC_ACCEPT, 48);
  SetMessageText(dialog, IDC_DECLINE, 49);
  SetMessageText(dialog, IDC_BROWSE, 52);
  SetMessageText(dialog, 0, 24);
}

// The browser starts at the text now in the edit field, even if it has not been accepted;
// cancelling leaves that text as it was.
void Browse(HWND dialog) {
  String chosen;
  if (BrowseForFolder(dialog, ItemText(dialog, IDC_FOLDER), chosen)) SetDlgItemTextA(dialog, IDC_FOLDER, chosen.c_str());
}

// The caller's String travels through WM_INITDIALOG into DWLP_USER and is written only on
// acceptance, so declining leaves it unchanged. Comparing the whole wparam works because a button
// click has notification code 0; edit notifications with nonzero codes do not match. Esc sends
// IDCANCEL, which matches no branch.
INT_PTR CALLBACK DirectoryDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    InitDirectoryDialog(dialog, *reinterpret_cast<String*>(lparam));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (wparam == IDC_ACCEPT) {
    *reinterpret_cast<String*>(GetWindowLongPtrA(dialog, DWLP_USER)) = ItemText(dialog, IDC_FOLDER);
    EndDialog(dialog, 1);
  } else if (wparam == IDC_DECLINE) {
    EndDialog(dialog, 0);
  } else if (wparam == IDC_BROWSE) {
    Browse(dialog);
  }
  return FALSE;
}

int CALLBACK BrowserCallback(HWND browser, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED) {
    CenterOnScreen(browser);
    // The selection can be set only once the browser exists. TRUE says that start is a path string
    // rather than an item list; it arrives here from info.lParam.
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, start);
  }
  return 0;
}

// The folder browser's entries in shell32, which is loaded from the system folder at the first browse and
// stays loaded until the process ends (the browser may leave shell threads running after it returns).
struct ShellBrowser {
  decltype(&SHGetSpecialFolderLocation) special_folder_location = nullptr;
  decltype(&SHBrowseForFolderA) browse_for_folder = nullptr;
  decltype(&SHGetPathFromIDListA) path_from_id_list = nullptr;
  decltype(&SHGetMalloc) get_malloc = nullptr;
};

// A missing export leaves a null pointer in out, which FolderBrowser checks before handing out the
// table.
template <typename Function>
void LookUp(HMODULE library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Null when shell32 or one of the entries is missing.
const ShellBrowser* FolderBrowser() {
  static bool looked_up = false;
  static ShellBrowser shell;
  // The flag is set before loading, so a failed lookup is not tried again and later calls return
  // null as well.
  if (!looked_up) {
    looked_up = true;
    if (HMODULE library = LoadSystemLibrary("shell32.dll")) {
      LookUp(library, "SHGetSpecialFolderLocation", shell.special_folder_location);
      LookUp(library, "SHBrowseForFolderA", shell.browse_for_folder);
      LookUp(library, "SHGetPathFromIDListA", shell.path_from_id_list);
      LookUp(library, "SHGetMalloc", shell.get_malloc);
    }
  }
  bool complete =
      shell.special_folder_location && shell.browse_for_folder && shell.path_from_id_list && shell.get_malloc;
  return complete ? &shell : nullptr;
}

// Item lists returned by the shell belong to the caller and must go back to the shell's allocator.
// The allocator is itself a counted reference, hence the Release.
void FreeItemList(const ShellBrowser& shell, LPITEMIDLIST list) {
  IMalloc* allocator = nullptr;
  if (!list || FAILED(shell.get_malloc(&allocator))) return;
  allocator->Free(list);
  allocator->Release();
}

}  // namespace

int ShowDirectoryDialog(String& folder) {
  return RunDialog("ChooseDirDlg", DirectoryDialogProc, reinterpret_cast<LPARAM>(&folder)) != 0 ? 1 : 0;
}

// Owns two item lists, the root and the selection, and frees whichever were obtained on each way
// out. The root must stay allocated until the browser has returned, because info refers to it.
bool BrowseForFolder(void* owner, const String& start, String& chosen) {
  const ShellBrowser* shell = FolderBrowser();
  if (!shell) return false;
  LPITEMIDLIST root = nullptr;
  if (FAILED(shell->special_folder_location(static_cast<HWND>(owner), CSIDL_DRIVES, &root))) return false;
  BROWSEINFOA info = {};
  info.hwndOwner = static_cast<HWND>(owner);
  info.pidlRoot = root;
  info.lpszTitle = GetMessageText(11);
  // Limits the choice to file system folders, since other shell items have no path to convert.
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = BrowserCallback;
  // Only the pointer is passed on; start outlives the modal browse call that uses it.
  info.lParam = reinterpret_cast<LPARAM>(start.c_str());
  LPITEMIDLIST selection = shell->browse_for_folder(&info);
  if (!selection) {
    FreeItemList(*shell, root);
    return false;
  }
  char path[MAX_PATH] = {};
  bool converted = shell->path_from_id_list(selection, path) != FALSE;
  FreeItemList(*shell, selection);
  FreeItemList(*shell, root);
  // A failed conversion leaves chosen untouched.
  if (converted) chosen = path;
  return converted;
}
