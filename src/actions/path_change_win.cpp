// The PATH line in the boot drive's autoexec.bat: read whole, edited in memory, written back whole.
#include <windows.h>

#include "actions/folder_variables.h"
#include "actions/path_change.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/file_result.h"

namespace {

String AutoexecPath() { return FolderVariableValue(kBootDrive) + "\\autoexec.bat"; }

bool ReadWhole(File& file, String& text) {
  const int64_t size = file.Size();
  return size >= 0 && text.TrySetLength(size) && file.Read(text.Data(), text.Length());
}

// The file is cut at the new end only after the whole text was written, so a failed write never loses the
// rest of the file.
void WriteWhole(File& file, const String& text) {
  if (file.Seek(0) && file.Write(text.c_str(), text.Length())) SetEndOfFile(file.Handle());
}

}  // namespace

String ModifyPath(bool add) {
  const String path = AutoexecPath();
  const String& install_dir = CurrentInstallFolders().install_dir;
  File file;
  if (file.Open(path, add ? kOpenOrCreate : kOpenExisting) != kFileOpened) {
    return FormatString("Unable to modify %s.  You will need to manually %s %s %s the PATH environment variable.\r\n\r\n",
                        path.c_str(), add ? "add" : "remove", install_dir.c_str(), add ? "to" : "from");
  }
  const String line = PathLine(ShortPath(install_dir));
  String text;
  if (!ReadWhole(file, text)) return String();
  if (add ? AddPathLine(text, line) : RemovePathLine(text, line)) WriteWhole(file, text);
  return String();
}
