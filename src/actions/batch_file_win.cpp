/*
 * Takes a batch text through its whole life: the interpreter settles the syntax, the content is
 * composed, converted and written into the folder, then run and removed. The run has to wait for
 * the interpreter, since the file is deleted straight afterwards.
 */
#include <windows.h>

#include "actions/batch_file.h"
#include "actions/process_runner.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "startup/process_state.h"

namespace {

bool WriteBatchFile(const String& path, String content) {
  ConvertToOemCodePage(content);
  return WriteWholeFile(path, content.c_str(), content.Length());
}

}  // namespace

void ConvertToOemCodePage(String& text) {
  // The ANSI form of this call may convert in place, and the length does not change.
  if (!text.IsEmpty()) CharToOemBuffA(text.c_str(), text.Data(), static_cast<DWORD>(text.Length()));
}

void RunBatch(const String& folder, bool quiet, const String& text) {
  if (text.IsBlank()) return;
  const String& interpreter = GetStartupPaths().command_interpreter;
  const bool cmd_syntax = UsesCmdSyntax(interpreter);
  const String body = Process().AutomaticMode || quiet ? WithoutPauseLines(text) : text;
  const String batch = JoinPath(folder, "TOLPBAT.BAT");
  if (!WriteBatchFile(batch, BatchFileContent(folder, FolderVariableValue, body, cmd_syntax))) return;
  const unsigned options = kRunWait | kRunPumpMessages | (quiet ? kRunHidden : 0u);
  // The folder is also the working folder, which a command naming the batch by file name alone
  // depends on.
  RunProcess(BatchCommandLine(interpreter, batch, cmd_syntax), options, folder);
  RemoveFile(batch, kRemoveNow);
}
