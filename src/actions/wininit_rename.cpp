#include "actions/wininit_rename.h"

namespace {

constexpr char kRenameSection[] = "[rename]";
constexpr int kRenameSectionLength = 8;

// The end of the last line with content in the section whose header ends at `from`: the new line goes
// there, before any blank lines and before the next section's header.
int SectionContentEnd(const String& text, int from) {
  int content_end = from;
  int line = from;
  while (line < text.Length()) {
    int line_end = text.FindAnyOf("\r\n", line);
    if (line_end < 0) line_end = text.Length();
    int first = text.FindNotOf(" \t", line);
    bool has_content = first >= 0 && first < line_end;
    if (line > from && has_content && text[first] == '[') break;
    if (has_content) content_end = line_end;
    line = line_end + 1;
  }
  return content_end;
}

// The start of the line break that ends just before `line`; `line` itself when none does.
int BreakBefore(const String& text, int line) {
  if (line > 0 && text[line - 1] == '\n') --line;
  if (line > 0 && text[line - 1] == '\r') --line;
  return line;
}

void AppendEntry(String& out, const String& destination, const String& source) {
  out.Append(destination);
  out.Append('=');
  out.Append(source);
}

}  // namespace

String AddWininitRenameLine(const String& text, const String& destination, const String& source) {
  String out;
  int section = text.Find(kRenameSection, 0, String::kIgnoreCase);
  if (section < 0) {
    out = text;
    char last = text.At(text.Length() - 1);
    if (last != '\r' && last != '\n') out.Append("\r\n");
    out.Append(kRenameSection);
    out.Append("\r\n");
    AppendEntry(out, destination, source);
    return out;
  }
  int at = SectionContentEnd(text, section + kRenameSectionLength);
  out.AppendBytes(text.c_str(), at);
  out.Append("\r\n");
  AppendEntry(out, destination, source);
  out.AppendBytes(text.c_str() + at, text.Length() - at);
  return out;
}

String RemoveWininitDeletionLine(const String& text, const String& path) {
  int section = text.Find(kRenameSection, 0, String::kIgnoreCase);
  if (section < 0) return text;
  String deletion = "NUL=" + path;
  String out;
  int copied = 0;
  int line = section + kRenameSectionLength;
  while (line < text.Length()) {
    int line_end = text.FindAnyOf("\r\n", line);
    if (line_end < 0) line_end = text.Length();
    String content = text.Mid(line, line_end - line);
    content.Trim();
    if (content.At(0) == '[') break;
    if (content.EqualsIgnoreCase(deletion)) {
      // The line goes with the break before it, which is how lines are added to the section.
      int from = BreakBefore(text, line);
      out.AppendBytes(text.c_str() + copied, from - copied);
      copied = line_end;
    }
    line = line_end + 1;
  }
  out.AppendBytes(text.c_str() + copied, text.Length() - copied);
  return out;
}
