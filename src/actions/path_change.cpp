/*
 * Edits the text of autoexec.bat in memory. Adding and removing share one search, which accepts a
 * match only where a line begins, so the same words inside a longer command are left alone.
 */
#include "actions/path_change.h"

namespace {

constexpr char kEndOfFile = 0x1A;  // ^Z: command.com stops reading at it

bool AtLineStart(const String& text, int pos) {
  const char before = text.At(pos - 1);
  return pos == 0 || before == '\n' || before == '\r';
}

bool AtLineEnd(const String& text, int pos) {
  const char c = text.At(pos);
  return pos == text.Length() || c == '\r' || c == '\n' || c == kEndOfFile;
}

// The first occurrence of pattern, ignoring case, that begins a line (and, when whole_line, ends one too).
int FindLine(const String& text, const String& pattern, bool whole_line) {
  for (int pos = text.Find(pattern.c_str(), 0, String::kIgnoreCase); pos >= 0;
       pos = text.Find(pattern.c_str(), pos + 1, String::kIgnoreCase)) {
    if (!AtLineStart(text, pos)) continue;
    if (!whole_line || AtLineEnd(text, pos + pattern.Length())) return pos;
  }
  return -1;
}

}  // namespace

String PathLine(const String& folder) { return "PATH=%PATH%;" + folder + "\r\n"; }

bool AddPathLine(String& text, const String& line) {
  if (FindLine(text, line, false) >= 0) return false;
  // Must come before the append: command.com would never read a line placed after the ^Z.
  if (text.EndsWith("\x1A")) text.RemoveRight(1);
  if (!text.IsEmpty() && !text.EndsWith("\n")) text += "\r\n";
  text += line;
  return true;
}

bool RemovePathLine(String& text, const String& line) {
  int pos = FindLine(text, line, false);
  int length = line.Length();
  if (pos < 0) {
    const String bare = line.EndsWith("\r\n") ? line.Left(line.Length() - 2) : line;
    // Without its CR LF the text could match the start of a longer line, so the end is checked
    // too: C:\APP must not match C:\APP2.
    pos = FindLine(text, bare, true);
    length = bare.Length();
  }
  if (pos < 0) return false;
  text.Remove(pos, length);
  return true;
}
