/*
 * Composes the text of the self-removal batch and the command line that runs it, and extracts the
 * uninstaller's path from a recorded command. It only handles strings.
 */
#include "uninstall/self_removal.h"

#include "core/quoted_text.h"

namespace {

// An empty path fails too, which is how a blank field of SelfRemovalPaths drops its step.
bool FitsOnBatchLine(const String& path) { return !path.IsEmpty() && path.FindAnyOf("\r\n\"") < 0 && path.Find('\0') < 0; }

String BatchPath(const String& path) {
  String escaped = path;
  escaped.Replace("%", "%%");
  return escaped;
}

void AppendLine(String& text, const char* format, const String& path) {
  if (FitsOnBatchLine(path)) text.AppendFormat(format, BatchPath(path).c_str());
}

}  // namespace

String SelfRemovalBatchText(const SelfRemovalPaths& paths) {
  String text;
  if (FitsOnBatchLine(paths.uninstaller)) {
    const String program = BatchPath(paths.uninstaller);
    text.AppendFormat(":Repeat\r\ndel \"%s\"\r\nif exist \"%s\" goto Repeat\r\n", program.c_str(), program.c_str());
  }
  // "rd" without switches removes only an empty folder, so the uninstall folder goes first in case
  // it lies inside the installation folder.
  AppendLine(text, "rd \"%s\"\r\n", paths.uninstall_dir);
  AppendLine(text, "rd \"%s\"\r\n", paths.install_dir);
  AppendLine(text, "del \"%s\"\r\n", paths.batch);
  return text;
}

String UninstallerPathOf(const String& uninstall_command) {
  String command = uninstall_command;
  command.TrimLeft();
  if (command.BeginsWith("\"")) return TakeQuotedText(command);
  const int options = command.Find(" /");
  if (options >= 0) command.SetLength(options);
  command.TrimRight();
  return command;
}

String SelfRemovalCommandLine(const String& interpreter, const String& batch) {
  String program = interpreter;
  program.Unquote();
  String line = "\"" + program + "\" /c ";
  line += batch.Find(' ') >= 0 ? "\"" + batch + "\"" : batch;
  return line;
}
