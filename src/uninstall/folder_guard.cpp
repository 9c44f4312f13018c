/*
 * Judges folders by the text of their paths. IsGuardedFolder first catches roots and device paths,
 * then asks IsSameOrAncestorFolder about each absolute guarded path. Dots and short names are not
 * resolved here, so a caller should pass both sides in the form FullLongPath gives. ParentFolder
 * takes an upward walk one level higher.
 */
#include "uninstall/folder_guard.h"

#include "core/path.h"
#include "startup/install_folder_checks.h"

namespace {

String WithoutTrailingBackslashes(const String& folder) {
  String stripped = folder;
  while (stripped.EndsWith("\\")) stripped.RemoveRight(1);
  return stripped;
}

// "..", "...", ". .": Windows drops trailing dots and spaces from a part, so each of them may climb.
bool IsDotsOnly(const String& part) { return part.Find('.') >= 0 && part.FindNotOf(". ") < 0; }

}  // namespace

bool IsSameOrAncestorFolder(const String& folder, const String& inner) {
  const String outer = WithoutTrailingBackslashes(folder);
  const String in = WithoutTrailingBackslashes(inner);
  if (outer.IsEmpty() || in.IsEmpty() || !in.BeginsWithIgnoreCase(outer.c_str())) return false;
  // The match must end at a part boundary: "C:\App" holds "C:\App\Data" but not "C:\Application".
  return in.Length() == outer.Length() || in[outer.Length()] == '\\';
}

bool IsGuardedFolder(const String& folder, const Array<String>& guarded) {
  if (IsDriveRoot(folder) || IsDevicePath(folder)) return true;
  for (const String& value : guarded) {
    if (IsAbsolutePath(value) && IsSameOrAncestorFolder(folder, value)) return true;
  }
  return false;
}

String ParentFolder(const String& folder) {
  const int separator = folder.Find("\\", folder.Length(), String::kBackward);
  if (separator < 0) return String();
  // "C:" alone would mean the current folder of that drive, so the root keeps its backslash.
  const bool after_drive = separator == 2 && folder[1] == ':';
  return folder.Left(after_drive ? separator + 1 : separator);
}

bool IsPlainAbsolutePath(const String& path) {
  if (!IsAbsolutePath(path)) return false;
  String rest = path;
  rest.Replace("/", "\\");
  while (!rest.IsEmpty()) {
    const int end = rest.Find('\\');
    const String part = end < 0 ? rest : rest.Left(end);
    // "C:\a\..\b" fails at its third part, while "C:\.a" passes because that part has a letter.
    if (IsDotsOnly(part)) return false;
    rest = end < 0 ? String() : rest.Mid(end + 1);
  }
  return true;
}

bool IsDevicePath(const String& path) {
  String start = path.Left(4);
  start.Replace("/", "\\");
  return start == "\\\\?\\" || start == "\\\\.\\";
}
