// ui/message_text_win.cpp
// The process's message lookup: its own table, its product name and the Windows folder.
#include "core/startup_paths.h"
#include "startup/process_state.h"
#include "ui/text_table.h"

const char* GetMessageText(int n) {
  return LookUpMessage(ProcessTextTable(), n, Process().DisplayName, GetStartupPaths().windows_dir);
}
