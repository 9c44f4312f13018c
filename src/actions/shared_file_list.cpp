/*
 * Converts between the quoted, semicolon-joined list text and entries split from their markers.
 * Reading consumes a copy of the text from the front until an entry has no path; writing appends
 * at the end.
 */
#include "actions/shared_file_list.h"

#include "core/quoted_text.h"

namespace {

bool TakeMarker(String& text, char marker) {
  if (text.IsEmpty() || text[text.Length() - 1] != marker) return false;
  text.RemoveRight(1);
  return true;
}

}  // namespace

SharedFileEntry SplitSharedFileEntry(const String& entry) {
  SharedFileEntry split;
  split.path = entry;
  // The order matters: "a.dll ^" sets com_server and keep and leaves a.dll, while "a.dll^ " sets
  // only keep and leaves "a.dll^" as the path.
  split.com_server = TakeMarker(split.path, kSharedComServerMarker);
  split.keep = TakeMarker(split.path, kSharedKeepMarker);
  split.type_library = TakeMarker(split.path, kSharedTypeLibraryMarker);
  return split;
}

bool TakeSharedFileEntry(String& text, SharedFileEntry& entry) {
  entry = SplitSharedFileEntry(TakeQuotedText(text));
  if (entry.path.IsEmpty()) return false;
  if (text[0] == ';') text.RemoveLeft(1);
  return true;
}

Array<SharedFileEntry> ReadSharedFileEntries(const String& text) {
  Array<SharedFileEntry> entries;
  String rest = text;
  SharedFileEntry entry;
  while (TakeSharedFileEntry(rest, entry)) entries.Append(entry);
  return entries;
}

void AppendSharedFileEntry(String& text, const String& entry) {
  if (!text.IsEmpty()) text += ';';
  text += '"';
  text += entry;
  text += '"';
}

String KeptSharedFileEntry(const String& entry) {
  String kept = SplitSharedFileEntry(entry).path;
  kept += kSharedKeepMarker;
  return kept;
}

bool IsForeignSharedFile(const String& path, bool existed_before, int64_t count,
                         const Array<SharedFileEntry>& previous) {
  // The count has to be read before this installation raises it, or no file would pass as foreign.
  if (!existed_before || count > 0) return false;
  for (const SharedFileEntry& entry : previous) {
    // The first matching entry decides, so a file listed as kept stays foreign.
    if (entry.path.EqualsIgnoreCase(path)) return entry.keep;
  }
  return true;
}
