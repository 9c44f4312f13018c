/*
 * Finds files by pattern and expands multi-line specification texts into path lists, reaching the
 * file system through the FileSystemView it is given. WalkFiles handles one pattern and calls
 * itself for each subfolder. ListFileSpecifications settles the base folder, has
 * PlaceSpecifications split the text and put each piece under its folder, then walks the pieces
 * one by one into a temporary list that is merged into the result. A bad specification adds an
 * error text when the caller supplied a place for it, and the remaining ones are still walked.
 */
#include "core/file_walk.h"

#include <algorithm>

#include "core/path.h"

namespace {

// The bits that belong to WalkFiles. ListSpecification masks with them so that the kSpec bits in
// the same word do not reach the walk.
constexpr unsigned kWalkOptions = kWalkQuiet | kWalkKeep | kWalkFoldersToo | kWalkFoldersOnly |
                                  kWalkSortAscending | kWalkSortDescending | kWalkRecursive;

bool Takes(const FolderEntry& entry, unsigned options) {
  if (entry.is_folder) return (options & (kWalkFoldersToo | kWalkFoldersOnly)) != 0;
  return !(options & kWalkFoldersOnly);
}

void SortPaths(Array<String>& paths, unsigned options) {
  // Ascending wins when both sort bits are set. The sort is stable, so paths that differ only in
  // case keep the order in which they were found.
  if (options & kWalkSortAscending) {
    std::stable_sort(paths.begin(), paths.end(),
                     [](const String& a, const String& b) { return a.CompareIgnoreCase(b.c_str()) < 0; });
  } else if (options & kWalkSortDescending) {
    std::stable_sort(paths.begin(), paths.end(),
                     [](const String& a, const String& b) { return a.CompareIgnoreCase(b.c_str()) > 0; });
  }
}

bool ListHolds(const Array<String>& paths, const String& path) {
  for (const String& held : paths) {
    if (held.EqualsIgnoreCase(path)) return true;
  }
  return false;
}

// "on line 3 ", or nothing with the no-line-numbers option.
String LineText(int line, unsigned options) {
  return (options & kSpecNoLineNumbers) ? String() : FormatString("on line %d ", line);
}

void AddMatches(const FileList& found, unsigned options, String* errors, FileList& list) {
  list.total_size += found.total_size;
  for (const String& path : found.paths) {
    // The first occurrence keeps its place in the list; later ones are dropped, with an error text
    // if wanted. The comparison ignores case and scans the whole list for each path.
    if (!(options & kSpecDuplicatesAllowed) && ListHolds(list.paths, path)) {
      if (errors) errors->AppendFormat("The file \"%s\" occurs more than once.\r\n", path.c_str());
      continue;
    }
    list.paths.Append(path);
  }
}

// The specifications of one line, placed: the first carries the line's folder itself, so it goes under the
// base folder; the others go under the line's folder.
void PlaceLine(String line, int number, const String& base, Array<PlacedSpecification>& placed) {
  line.Trim();
  const bool recursive = line.EndsWith(" /s");
  if (recursive) line.RemoveRight(3);
  String folder = FolderPartWithSlash(line);
  if (folder.IsBlank()) {
    folder = base;
  } else {
    MakeAbsolute(folder, base);
  }
  String rest = line;
  for (bool first = true; !rest.IsEmpty(); first = false) {
    int end = rest.Find(';');
    PlacedSpecification spec;
    spec.path = end < 0 ? rest : rest.Left(end);
    rest = end < 0 ? String() : rest.Mid(end + 1);
    spec.path.Trim();
    if (spec.path.IsEmpty()) continue;
    const String& under = first ? base : folder;
    spec.placed = !under.IsEmpty();
    if (spec.placed) MakeAbsolute(spec.path, under);
    spec.line_recursive = recursive;
    spec.line = number;
    placed.Append(spec);
  }
}

void ListSpecification(const FileSystemView& fs, const PlacedSpecification& spec, unsigned options, String* errors,
                       FileList& list) {
  // A specification without a folder to go under is still usable when it is absolute by itself.
  if (!spec.placed && !IsAbsolutePath(spec.path)) {
    if (errors) {
      errors->AppendFormat("The file specification \"%s\" %sis not an absolute path.  Please include the drive "
                           "and directory.\r\n",
                           spec.path.c_str(), LineText(spec.line, options).c_str());
    }
    return;
  }
  unsigned walk = options & (kWalkOptions & ~kWalkKeep);
  // Adds to the caller's options, so a line without " /s" is still walked recursively if the
  // caller asked for that.
  if (spec.line_recursive) walk |= kWalkRecursive;
  FileList found;
  if (WalkFiles(fs, spec.path, walk, found) == 0) {
    if (errors && !(options & kSpecNoMatchIsFine)) {
      errors->AppendFormat("The file specification \"%s\" %sdid not match any files.\r\n", spec.path.c_str(),
                           LineText(spec.line, options).c_str());
    }
    return;
  }
  AddMatches(found, options, errors, list);
}

}  // namespace

int WalkFiles(const FileSystemView& fs, const String& pattern, unsigned options, FileList& list) {
  if (!(options & kWalkQuiet) && fs.pump_messages) fs.pump_messages();
  // Without kWalkKeep the old contents go before anything is added. The return value counts this
  // walk's finds only, even when earlier paths are kept.
  if (!(options & kWalkKeep)) {
    list.paths.Clear();
    list.total_size = 0;
  }
  String spec = pattern;
  if (spec.EndsWithIgnoreCase(" /s")) {
    spec.RemoveRight(3);
    options |= kWalkRecursive;
  }
  String folder = FolderPart(spec);
  int found = 0;
  for (const FolderEntry& entry : fs.enumerate(spec)) {
    if (!Takes(entry, options)) continue;
    list.paths.Append(JoinPath(folder, entry.name));
    list.total_size += entry.size;
    ++found;
  }
  // Sorting happens before the subfolders are added, so each folder's matches are sorted among
  // themselves and stay ahead of those below it. With kWalkKeep the paths already in the list are
  // sorted along with them.
  SortPaths(list.paths, options);
  if (!(options & kWalkRecursive)) return found;

  String name = NamePart(spec);
  // A second enumeration is needed because a subfolder's name rarely fits the pattern: Old does
  // not match *.tmp, yet may hold such files. The view's enumerate has to leave out "." and "..",
  // or the recursion would enter the same folders again.
  for (const FolderEntry& entry : fs.enumerate(JoinPath(folder, "*.*"))) {
    if (!entry.is_folder) continue;
    FileList sub;
    found += WalkFiles(fs, JoinPath(JoinPath(folder, entry.name), name), options & ~kWalkKeep, sub);
    for (const String& path : sub.paths) list.paths.Append(path);
    list.total_size += sub.total_size;
  }
  return found;
}

void ListFileSpecifications(const FileSystemView& fs, const String& text, const String& default_folder,
                            unsigned options, String* errors, FileList& list) {
  list.paths.Clear();
  list.total_size = 0;
  // A missing default folder is reported but does not end the listing, since lines may name
  // folders of their own.
  if (errors && !default_folder.IsEmpty() && !fs.folder_exists(default_folder)) {
    errors->AppendFormat("The default directory \"%s\" does not exist.\r\n", default_folder.c_str());
  }
  if ((options & kSpecBlankIsError) && text.IsBlank()) {
    if (errors) *errors += "No files were specified.\r\n";
    return;
  }
  String base = default_folder;
  if (base.IsEmpty()) {
    base = fs.current_folder();
  } else {
    MakeAbsolute(base, fs.current_folder());
  }
  for (const PlacedSpecification& spec : PlaceSpecifications(text, base)) {
    ListSpecification(fs, spec, options, errors, list);
  }
  // Each walk sorted only its own finds, so the merged list is sorted once more as a whole.
  SortPaths(list.paths, options);
}

Array<PlacedSpecification> PlaceSpecifications(const String& text, const String& base) {
  Array<PlacedSpecification> placed;
  String rest = text;
  // Blank lines yield no specification but still advance the number, so error texts name the line
  // as it stands in the text.
  for (int number = 1; !rest.IsEmpty(); ++number) PlaceLine(rest.TakeFirstLine(), number, base, placed);
  return placed;
}
