#include "uninstall/uninstall_data_load.h"

namespace {

constexpr int kMessageLines = 500;
constexpr int kAssociationLines = 10000;
constexpr int kFirstMessage = 1;
constexpr int kLastMessage = 1000;

bool EndsLine(char c, bool nul_ends) { return c == '\r' || c == '\n' || (nul_ends && c == '\0'); }

// Reads a text line by line without copying what remains (CR LF and LF CR count as one line end; a last
// line without a line end takes the rest).
struct LineReader {
  const String& text;
  bool nul_ends;
  int pos = 0;

  bool AtEnd() const { return pos >= text.Length(); }
  char Next() const { return text[pos]; }
  // The next line; its line end goes to line_end when given. True when a line end was taken.
  bool Take(String& line, String* line_end = nullptr) {
    int end = pos;
    while (end < text.Length() && !EndsLine(text[end], nul_ends)) ++end;
    line = text.Mid(pos, end - pos);
    int after = end;
    if (after < text.Length()) {
      const char first = text[after++];
      const char second = text[after];
      if (after < text.Length() && ((first == '\r' && second == '\n') || (first == '\n' && second == '\r'))) ++after;
    }
    if (line_end) *line_end = text.Mid(end, after - end);
    pos = after;
    return after > end;
  }
  String Rest() const { return text.Mid(pos); }
};

// The position of `header` standing alone on its line (ignoring case), or -1.
int FindHeaderLine(const String& text, const char* header) {
  const int length = String(header).Length();
  for (int at = text.Find(header, 0, String::kIgnoreCase); at >= 0;
       at = text.Find(header, at + 1, String::kIgnoreCase)) {
    const bool starts = at == 0 || EndsLine(text[at - 1], true);
    const bool ends = at + length == text.Length() || EndsLine(text[at + length], true);
    if (starts && ends) return at;
  }
  return -1;
}

// Cuts text where the header's line begins; what follows the header is returned.
String SplitAtHeader(String& text, const char* header, bool& found) {
  const int at = FindHeaderLine(text, header);
  found = at >= 0;
  if (!found) return String();
  String after = text.Mid(at + String(header).Length());
  text.SetLength(at);
  return after;
}

// Returns the text beyond the lines read.
String ReadAssociations(const String& text, Array<AssociationTriple>& triples) {
  LineReader reader{text, false};
  String line;
  for (int i = 0; i < kAssociationLines && !reader.AtEnd(); ++i) {
    reader.Take(line);
    const int first = line.Find("~!~");
    if (first < 0) continue;
    String rest = line.Mid(first + 3);
    const int second = rest.Find("~!~");
    if (second < 0) continue;
    AssociationTriple triple;
    triple.extension = line.Left(first);
    triple.file_class = rest.Left(second);
    triple.verb = rest.Mid(second + 3);
    if (triple.extension.IsBlank() || triple.file_class.IsBlank() || triple.verb.IsBlank()) continue;
    triples.Append(triple);
  }
  return reader.Rest();
}

int64_t MessageNumberOf(const String& line) {
  const int at = line.FindAnyOf("0123456789+-.");
  return at < 0 ? 0 : TextToInt64(line.c_str() + at);
}

void ReadMessages(const String& text, TextTable& texts) {
  LineReader reader{text, false};
  String line, line_end;
  for (int i = 0; i < kMessageLines && !reader.AtEnd(); ++i) {
    reader.Take(line);
    if (!line.BeginsWith("~")) continue;
    const int64_t number = MessageNumberOf(line);
    if (number < kFirstMessage || number > kLastMessage) continue;
    String message;
    while (!reader.AtEnd() && reader.Next() != '~') {
      reader.Take(line, &line_end);
      message += line;
      message += line_end;
    }
    message.TrimRight();
    StoreSingleLanguageText(texts, static_cast<int>(number), message);
  }
}

bool IsAcceptedLine(const String& line) {
  if (line.BeginsWith("~")) return IsRemovablePath(line.Mid(1));
  if (line.BeginsWith("!")) return IsRemovableClassKey(line.Mid(1));
  return IsRemovablePath(line);
}

String AcceptedFileList(const String& text) {
  LineReader reader{text, true};
  String accepted, line;
  for (;;) {
    const bool ended = reader.Take(line);
    if (!line.IsEmpty() && IsAcceptedLine(line)) accepted += line;
    if (!ended) return accepted;
    accepted += "\r\n";
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A part of dots and spaces only: "." and ".." by another spelling, since Windows drops trailing dots and
// spaces from each part.
bool IsDotsOnly(const String& path, int begin, int end) {
  bool dot = false;
  for (int i = begin; i < end; ++i) {
    if (path[i] == '.') dot = true;
    else if (path[i] != ' ') return false;
  }
  return dot;
}

// The number of parts from `from` on; -1 when one of them is made of dots.
int CountParts(const String& path, int from) {
  int parts = 0;
  int begin = from;
  for (int i = from; i <= path.Length(); ++i) {
    if (i < path.Length() && !IsSeparator(path[i])) continue;
    if (IsDotsOnly(path, begin, i)) return -1;
    if (i > begin) ++parts;
    begin = i + 1;
  }
  return parts;
}

}  // namespace

bool IsRemovablePath(const String& path) {
  const bool drive = IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\';
  const bool share = path[0] == '\\' && path[1] == '\\';
  if (!drive && !share) return false;
  if (path.FindAnyOf("\"<>|*?") >= 0 || path.Find(':', 2) >= 0) return false;
  const int parts = CountParts(path, 2);
  // Below the drive root, or below \\server\share.
  return drive ? parts >= 1 : parts >= 3;
}

bool IsRemovableClassKey(const String& key) {
  if (key.IsBlank() || IsSeparator(key[0])) return false;
  const int end = key.Find('\\');
  const String top = end < 0 ? key : key.Left(end);
  return !top.EqualsIgnoreCase("CLSID") && !top.EqualsIgnoreCase("TypeLib") && top != "*";
}

LoadedUninstallData ParseUninstallData(const String& bytes, TextTable& texts) {
  LoadedUninstallData data;
  String file_list = bytes;
  bool found = false;
  String strings = SplitAtHeader(file_list, "[Strings]", found);
  if (found) {
    const String associations = SplitAtHeader(strings, "[Associations]", found);
    data.unread_associations = ReadAssociations(associations, data.associations);
    ReadMessages(strings, texts);
  }
  data.file_list = AcceptedFileList(file_list);
  return data;
}
