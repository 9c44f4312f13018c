// core/file_walk.h
// The recursive file walk and the file specification list: a small text language that turns lines such as
//   C:\Data\*.tmp;*.bak /s
// into the list of existing files that match (one or more lines; per line an optional folder, specifications
// separated by ";", and " /s" at the end for every subfolder too). Relative specifications are taken against
// the line's folder, else the default folder. Both work on a FileSystemView, so the rules are the same on
// the real disk (RealFileSystem, Windows) and on any other tree.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/folder.h"
#include "core/string.h"

// The file-system calls the walk makes.
struct FileSystemView {
  Array<FolderEntry> (*enumerate)(const String& pattern);
  bool (*folder_exists)(const String& path);
  String (*current_folder)();
  void (*pump_messages)();  // keeps the windows painted during long walks; may be null
};

// The view on the disk, through core/folder.h; it pumps the thread's messages.
const FileSystemView& RealFileSystem();

enum WalkOption : unsigned {
  kWalkQuiet = 1u << 0,           // do not pump window messages
  kWalkKeep = 1u << 1,            // append to the list instead of emptying it first
  kWalkFoldersToo = 1u << 2,      // take matching folders as well as files
  kWalkFoldersOnly = 1u << 3,     // take matching folders and no files
  kWalkSortAscending = 1u << 4,   // sort the paths, ignoring case
  kWalkSortDescending = 1u << 5,  // sort the paths in the reverse order, ignoring case
  kWalkRecursive = 1u << 6,       // walk every subfolder too (as does " /s" at the pattern's end)
};

enum FileSpecOption : unsigned {
  kSpecBlankIsError = 1u << 8,       // a blank text gives "No files were specified."
  kSpecNoLineNumbers = 1u << 9,      // error texts do not name the line
  kSpecNoMatchIsFine = 1u << 10,     // a specification that matches nothing is not an error
  kSpecDuplicatesAllowed = 1u << 11, // the same path may be listed more than once
};

struct FileList {
  Array<String> paths;
  int64_t total_size = 0;
};

// Lists what the pattern matches, a folder's own matches before those of its subfolders (depth first);
// returns the number of paths this walk found.
int WalkFiles(const FileSystemView& fs, const String& pattern, unsigned options, FileList& list);

// One specification of a specification text, placed as the list walks it.
struct PlacedSpecification {
  String path;                  // under its folder when `placed`; may still end in its own " /s"
  bool placed = false;          // there was a folder to put it under
  bool line_recursive = false;  // its line ends in " /s"
  int line = 0;                 // counted from 1
};
// Every non-empty specification of the text, in order: the first of a line under `base`, the others under
// the line's folder (itself under `base`).
Array<PlacedSpecification> PlaceSpecifications(const String& text, const String& base);

// The paths the specification text matches. Error texts, when `errors` is given, are appended to it.
void ListFileSpecifications(const FileSystemView& fs, const String& text, const String& default_folder,
                            unsigned options, String* errors, FileList& list);

// The same on the disk.
inline int WalkFiles(const String& pattern, unsigned options, FileList& list) {
  return WalkFiles(RealFileSystem(), pattern, options, list);
}
inline void ListFileSpecifications(const String& text, const String& default_folder, unsigned options,
                                   String* errors, FileList& list) {
  ListFileSpecifications(RealFileSystem(), text, default_folder, options, errors, list);
}
