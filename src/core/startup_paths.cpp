/*
 * Holds the text rules for startup paths apart from the Windows calls, working on plain Strings.
 */
#include "core/startup_paths.h"

#include "core/path.h"

String QuoteCommandInterpreter(const String& path) {
  if (!ContainsAnyOf(path.c_str(), " \t\r\n")) return path;
  return "\"" + path + "\"";
}

String TempFolderFromSystem(const String& temp_path) {
  String folder = temp_path;
  RemoveTrailingBackslash(folder);
  return folder;
}
