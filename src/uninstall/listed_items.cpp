/*
 * Turns a file list into typed items and helps to work through them. FileListLines cuts the text,
 * and ReadListedItem takes the kind from the first character and checks the path by that kind.
 * SortLongestFirst orders folders for removal, and ListedFilePercent gives the progress.
 */
#include "uninstall/listed_items.h"

#include <algorithm>

#include "uninstall/folder_guard.h"

namespace {

// Many programs register below these keys. Only the first part of a path is compared, so anything
// below "CLSID" is refused as well.
const char* const kSharedClassKeys[] = {"CLSID", "TypeLib", "*"};

// The length of the line end at i: 2 for CR LF and LF CR, 1 for a lone CR, LF or NUL, 0 for none.
int LineEndLength(const String& text, int i) {
  const char c = text[i];
  if (c == '\0') return i < text.Length() ? 1 : 0;
  if (c != '\r' && c != '\n') return 0;
  const char next = text[i + 1];
  return (next == '\r' || next == '\n') && next != c ? 2 : 1;
}

bool IsAcceptedClassKey(const String& key) {
  if (key.IsEmpty() || key[0] == '\\') return false;
  const int end = key.Find('\\');
  const String first = end < 0 ? key : key.Left(end);
  for (const char* shared : kSharedClassKeys) {
    if (first.EqualsIgnoreCase(shared)) return false;
  }
  return true;
}

}  // namespace

Array<String> FileListLines(const String& file_list) {
  Array<String> lines;
  int start = 0;
  for (int i = 0; i < file_list.Length();) {
    const int end_length = LineEndLength(file_list, i);
    if (end_length == 0) {
      ++i;
      continue;
    }
    lines.Append(file_list.Mid(start, i - start));
    i += end_length;
    start = i;
  }
  // The text after the last break is a line even when empty: "a" with a line end gives "a" and "".
  if (!file_list.IsEmpty()) lines.Append(file_list.Mid(start));
  return lines;
}

ListedItem ReadListedItem(const String& line) {
  ListedItem item;
  if (line.IsEmpty()) return item;
  const char marker = line[0];
  item.path = marker == '~' || marker == '!' ? line.Mid(1) : line;
  if (marker == '!') {
    while (item.path.EndsWith("\\")) item.path.RemoveRight(1);
    item.kind = IsAcceptedClassKey(item.path) ? kListedClassKey : kListedNothing;
    return item;
  }
  // A new item is returned so that the refused path is not passed on.
  if (item.path.Length() <= 3 || !IsPlainAbsolutePath(item.path) || IsDevicePath(item.path)) return ListedItem();
  item.kind = marker == '~' ? kListedFolder : kListedFile;
  return item;
}

// Runs from 10 to 90 as k goes from 0 to n: 5 of 20 gives 30. The 64-bit product cannot overflow.
int ListedFilePercent(int k, int n) { return n > 0 ? 10 + static_cast<int>(80LL * k / n) : 10; }

// A subfolder's path is longer than its parent's, so it comes first and the parent can be empty by
// its turn.
void SortLongestFirst(Array<String>& folders) {
  std::stable_sort(folders.begin(), folders.end(),
                   [](const String& a, const String& b) { return a.Length() > b.Length(); });
}
