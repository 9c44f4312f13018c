// ui/message_boxes_win.cpp
// The common message boxes: the error box, the cancel question and the opening question.
#include "ui/dialogs.h"

#include <windows.h>

#include "startup/process.h"
#include "startup/install_script.h"
#include "startup/process_state.h"
#include "ui/dialog_window.h"
#include "ui/progress.h"
#include "ui/text_table.h"

// Shows the installer's questions and errors as system message boxes, with texts from the text
// table. The error and cancel boxes first call CatchUpProgress, so that the progress dialog is
// current while the box blocks the run. A blank error text, or automatic mode without its product
// flag, shows no error box.
void ShowErrorBox(const char* format, ...) {
  if (Process().AutomaticMode && !ProductFlagSet(kFlagErrorBoxesInAutomaticMode)) return;
  String text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  if (text.IsBlank()) return;
  const char* caption = GetMessageText(21);
  CatchUpProgress();
  MessageBoxA(static_cast<HWND>(OwnerWindow()), text.c_str(), *caption ? caption : "Error", MB_ICONERROR);
}

void ConfirmCancel() {
  CatchUpProgress();
  int answer = MessageBoxA(static_cast<HWND>(OwnerWindow()), GetMessageText(28), GetMessageText(20),
                           MB_YESNO | MB_ICONQUESTION);
  // Any other answer simply returns to the caller, and the run continues.
  if (answer == IDYES) ExitInstaller();
}

bool ShowOpeningPrompt() {
  // The owner is the installer window itself, and only Yes gives true.
  return MessageBoxA(static_cast<HWND>(Process().InstallerWindow), GetMessageText(1), GetMessageText(65),
                     MB_YESNO | MB_ICONINFORMATION) == IDYES;
}
