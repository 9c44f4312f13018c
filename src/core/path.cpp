/*
 * Text rules for Windows paths, carried out by looking for backslashes, colons and semicolons.
 * FolderPart and NamePart take a path apart and JoinPath puts one together. MakeAbsolute uses
 * IsAbsolutePath to check its base and JoinPath to place a path under it. Functions taking a
 * non-const String& edit the caller's text in place.
 */
#include "core/path.h"

#include <cstring>

const char kForbiddenPathChars[] = "/\"<>|*?:;";
const char kForbiddenPathCharsStarOk[] = "/\"<>|?:;";
const char kForbiddenPathCharsWildcards[] = "/\"<>|:;";

namespace {

bool HasDriveColon(const String& path) { return IsAsciiLetter(path[0]) && path[1] == ':'; }

// The position of the last backslash before `end`, or -1.
int LastBackslashBefore(const String& path, int end) {
  for (int i = end - 1; i >= 0; --i) {
    if (path[i] == '\\') return i;
  }
  return -1;
}

}  // namespace

bool ContainsAnyOf(const char* text, const char* set) { return std::strpbrk(text, set) != nullptr; }

void RemoveTrailingBackslash(String& path, int keep_length) {
  if (path.Length() > keep_length && path.EndsWith("\\")) path.RemoveRight(1);
}

String JoinPath(const String& folder, const String& name) {
  if (folder.IsEmpty()) return name;
  if (name.IsEmpty()) return folder;
  String joined = folder;
  if (name[0] == '\\') {
    // The name brings its own backslash, so the folder gives up one of its own.
    RemoveTrailingBackslash(joined);
  } else if (!joined.EndsWith(":") && !joined.EndsWith("\\")) {
    joined += '\\';
  }
  joined += name;
  return joined;
}

String FolderPart(const String& path) {
  int end = path.Find(";", 0, String::kSkipQuoted);
  if (end < 0) end = path.Length();
  int separator = LastBackslashBefore(path, end);
  if (separator < 0) {
    int colon = path.Find(':');
    return colon >= 0 && colon < end ? path.Left(colon + 1) : String();
  }
  // In "C:\x.txt" the backslash at 2 follows the colon and stays, giving "C:\"; "C:\dir\x.txt"
  // gives "C:\dir".
  bool keep = separator > 0 && path[separator - 1] == ':';
  return path.Left(keep ? separator + 1 : separator);
}

String FolderPartWithSlash(const String& path) {
  String folder = FolderPart(path);
  if (!folder.IsEmpty() && !folder.EndsWith(":") && !folder.EndsWith("\\")) folder += '\\';
  return folder;
}

String NamePart(const String& path) {
  int separator = LastBackslashBefore(path, path.Length());
  if (separator < 0) separator = path.Find(":", path.Length(), String::kBackward);
  // Without any separator, -1 + 1 starts at 0 and the whole text is the name.
  return path.Mid(separator + 1);
}

bool IsAbsolutePath(const String& text) {
  int start = text.FindNotOf(" \r\n\t");
  if (start < 0) return false;
  if (text[start] == '\\' && text[start + 1] == '\\') return true;
  return IsAsciiLetter(text[start]) && text[start + 1] == ':' && text[start + 2] == '\\';
}

bool MakeAbsolute(String& path, const String& base) {
  path.Trim();
  if (path.IsEmpty() || path.BeginsWith("\\\\")) return false;
  if (!IsAbsolutePath(base) && !base.BeginsWith("\\")) return false;
  if (path[0] == '\\') {
    if (!HasDriveColon(base)) return false;
    path.Insert(0, base.Left(2));
    return true;
  }
  if (HasDriveColon(path)) {
    if (path[2] == '\\' || !HasDriveColon(base)) return false;
    // "D:sub" under "C:\Base" becomes "D:" + "\Base\sub".
    path = path.Left(2) + JoinPath(base.Mid(2), path.Mid(2));
    return true;
  }
  path = JoinPath(base, path);
  return true;
}

bool IsValidPathSyntax(const String& path, unsigned options) {
  String test = path;
  if (options & kSyntaxTrim) test.Trim();
  if (test.IsEmpty()) return false;
  // Quotes go before the drive test, which expects the colon at position 1.
  if (test.Length() >= 2) test.Unquote();
  if (test[1] == ':') {
    if (!IsAsciiLetter(test[0])) return false;
    // Only the drive colon is taken out; all three sets forbid ":", so "C:\a:b" still fails on its
    // second one.
    test.Remove(1, 1);
  }
  const char* forbidden = kForbiddenPathChars;
  if (options & kSyntaxAllowWildcards) {
    forbidden = kForbiddenPathCharsWildcards;
  } else if (options & kSyntaxAllowAsterisk) {
    forbidden = kForbiddenPathCharsStarOk;
  }
  return !ContainsAnyOf(test.c_str(), forbidden);
}

bool IsSameFolder(const String& a, const String& b) {
  String left = a;
  String right = b;
  while (left.EndsWith("\\")) left.RemoveRight(1);
  while (right.EndsWith("\\")) right.RemoveRight(1);
  // With all trailing backslashes gone, "C:\" and "C:" count as the same folder.
  return left.EqualsIgnoreCase(right);
}
