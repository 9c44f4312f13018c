#include "actions/deletion_guard.h"

#include "core/array.h"
#include "core/file_walk.h"
#include "core/path.h"

namespace {

// The folder with its "." and ".." parts resolved and without trailing backslashes: "C:\a\..\b\" gives
// "C:\b", "C:\a\..\.." gives "C:"; ".." never climbs above a drive or a share ("\\server\share").
// depth: the number of parts below the drive or share, 0 (or less) for the root itself.
String ResolvedFolder(const String& folder, int& depth) {
  const bool unc = folder.BeginsWith("\\\\");
  const int fixed = unc ? 2 : 1;
  Array<String> parts;
  String rest = unc ? folder.Mid(2) : folder;
  while (!rest.IsEmpty()) {
    const int end = rest.Find('\\');
    String part = end < 0 ? rest : rest.Left(end);
    rest = end < 0 ? String() : rest.Mid(end + 1);
    if (part.IsEmpty() || part == ".") continue;
    if (part == "..") {
      if (parts.Count() > fixed) parts.RemoveLast();
      continue;
    }
    parts.Append(part);
  }
  String resolved = unc ? "\\\\" : "";
  for (int i = 0; i < parts.Count(); ++i) {
    if (i > 0) resolved += '\\';
    resolved += parts[i];
  }
  depth = parts.Count() - fixed;
  return resolved;
}

// A folder whose every subfolder must never be searched for files to delete.
bool IsProtectedFolder(const String& folder, const String& windows_dir) {
  if (!IsAbsolutePath(folder)) return true;
  int depth = 0;
  const String resolved = ResolvedFolder(folder, depth);
  if (depth <= 0) return true;
  return !windows_dir.IsBlank() && IsSameFolder(resolved, windows_dir);
}

}  // namespace

FolderVariable EmptyFolderVariableIn(const String& pattern, String (*value)(FolderVariable)) {
  for (int row = 0; row < kFolderVariableCount; ++row) {
    const FolderVariable variable = static_cast<FolderVariable>(row);
    const String name = FormatString("%%%s%%", FolderVariableName(variable));
    if (pattern.Find(name.c_str(), 0, String::kIgnoreCase) >= 0 && value(variable).IsEmpty()) return variable;
  }
  return kFolderVariableCount;
}

bool WalksProtectedFolder(const String& expanded, const String& base, const String& windows_dir) {
  for (PlacedSpecification& spec : PlaceSpecifications(expanded, base)) {
    const bool own = spec.path.EndsWithIgnoreCase(" /s");
    if (own) spec.path.RemoveRight(3);
    if ((spec.line_recursive || own) && IsProtectedFolder(FolderPart(spec.path), windows_dir)) return true;
  }
  return false;
}

String DeletionRefusalLine(const String& pattern, const String& expanded, const String& base,
                           const String& windows_dir, String (*value)(FolderVariable)) {
  const FolderVariable empty = EmptyFolderVariableIn(pattern, value);
  String line;
  if (empty != kFolderVariableCount) {
    line.AppendFormat("Not deleting '%s': %%%s%% has no value on this computer.\r\n", pattern.c_str(),
                      FolderVariableName(empty));
  } else if (WalksProtectedFolder(expanded, base, windows_dir)) {
    line.AppendFormat("Not deleting '%s': files are never deleted throughout a drive, a share or the Windows "
                      "folder.\r\n",
                      expanded.c_str());
  }
  return line;
}
