/*
 * Works out shortcut paths and splits a record's texts by string handling alone.
 */
#include "actions/shortcut_rules.h"

#include "core/path.h"
#include "core/quoted_text.h"

String WithLinkEnding(const String& path) {
  if (NamePart(path).Find(".LNK", 0, String::kIgnoreCase) >= 0) return path;
  return path + ".LNK";
}

bool IsSameShortcutFile(const String& a, const String& b) {
  return WithLinkEnding(a).EqualsIgnoreCase(WithLinkEnding(b));
}

String ShortcutFolderOf(const String& path) {
  const int slash = path.Find("\\", path.Length(), String::kBackward);
  if (slash < 0) return String();
  // For "C:\Tool" the slash is at 2 and a colon stands before it, so three characters stay: "C:\".
  return path.Left(path[slash - 1] == ':' ? slash + 1 : slash);  // a drive root keeps its backslash
}

String CleanQuotedPath(const String& text) {
  String path = text;
  path.Trim();
  path.Unquote();
  path.Trim();
  return path;
}

bool TakeTargetFromArguments(String& arguments, String& target) {
  if (!arguments.BeginsWith("~\"")) return false;
  // Only the tilde goes, because TakeQuotedText needs the opening quote.
  arguments.RemoveLeft(1);
  target = CleanQuotedPath(TakeQuotedText(arguments));
  arguments.TrimLeft();
  return true;
}
