#include <windows.h>

#include "actions/batch_file.h"
#include "actions/process_runner.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "startup/process_state.h"

namespace {

// The content in the OEM code page, which both interpreters read batch files in; ASCII stays as it is.
bool WriteBatchFile(const String& path, String content) {
  if (!content.IsEmpty()) CharToOemBuffA(content.c_str(), content.Data(), static_cast<DWORD>(content.Length()));
  return WriteWholeFile(path, content.c_str(), content.Length());
}

}  // namespace

void RunBatch(const String& folder, bool quiet, const String& text) {
  if (text.IsBlank()) return;
  const String& interpreter = GetStartupPaths().command_interpreter;
  const bool cmd_syntax = UsesCmdSyntax(interpreter);
  const String body = Process().AutomaticMode || quiet ? WithoutPauseLines(text) : text;
  const String batch = JoinPath(folder, "TOLPBAT.BAT");
  if (!WriteBatchFile(batch, BatchFileContent(folder, FolderVariableValue, body, cmd_syntax))) return;
  const unsigned options = kRunWait | kRunPumpMessages | (quiet ? kRunHidden : 0u);
  RunProcess(BatchCommandLine(interpreter, batch, cmd_syntax), options, folder);
  RemoveFile(batch, kRemoveNow);
}
