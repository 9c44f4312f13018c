// uninstall/listed_items.h
// The file list of Uninstall.DAT as the uninstaller reads it, line by line: a file path, "~" + a folder,
// "!" + a key under HKEY_CLASSES_ROOT. The file lies in the installation folder, where any user may edit it,
// so a line is carried out only when it names what the installation could have made:
//   - a file or folder: an absolute path, not in the device namespace ("\\?\"), with no part made of dots
//     only ("C:\App\..\Windows" is refused);
//   - a class key: not empty, not beginning with a backslash, and not in CLSID, TypeLib or "*", which hold
//     every program's registrations (COM servers are unregistered by the shared-file release instead).
#pragma once

#include "core/array.h"
#include "core/string.h"

enum ListedItemKind : int { kListedNothing, kListedFile, kListedFolder, kListedClassKey };

struct ListedItem {
  ListedItemKind kind = kListedNothing;
  String path;  // without its marker
};

// The lines of the text, split at every CR, LF, CR LF, LF CR and NUL; a text that ends in a line end gives one
// more, empty, line. An empty text has no lines.
Array<String> FileListLines(const String& file_list);

// What a line asks for; kListedNothing for an empty line and for a refused one.
ListedItem ReadListedItem(const String& line);

// The progress bar while the file on line k (0-based) of n lines is removed: 10 to 90 percent.
int ListedFilePercent(int k, int n);

// Orders folders by path length, longest first, so that each folder comes before the folders above it.
void SortLongestFirst(Array<String>& folders);
