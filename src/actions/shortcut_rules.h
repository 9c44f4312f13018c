// actions/shortcut_rules.h
// The text rules of shortcuts, apart from the shell: where a shortcut file goes and what its name ends with,
// and how a record's arguments and working folder are read. The shell side is actions/shortcuts_win.cpp.
//
//   WithLinkEnding("C:\\Desk\\Tool")           -> "C:\Desk\Tool.LNK"
//   WithLinkEnding("C:\\Desk\\Tool.lnk")       -> "C:\Desk\Tool.lnk"
//   arguments ~"C:\Win\notepad.exe" readme.txt  -> target C:\Win\notepad.exe, arguments readme.txt
#pragma once

#include "core/string.h"

// The shortcut file's path: ".LNK" is appended unless the file's own name (not its folders) already holds
// ".lnk" in any letter case, so "Notes.lnk" and "Notes.lnk copy" keep their names.
String WithLinkEnding(const String& path);

// True when the two shortcut paths name the same file once both have their ending (letter case ignored).
bool IsSameShortcutFile(const String& a, const String& b);

// The folder a shortcut file goes into: the text before its last backslash ("" without one; a drive root
// keeps its backslash). Names may hold ";", so this is not the file specification rule of FolderPart.
String ShortcutFolderOf(const String& path);

// A path as an author writes it: blanks around it and one pair of enclosing double quotes removed, then the
// blanks inside those quotes.
String CleanQuotedPath(const String& text);

// Arguments of the form ~"path" rest: the quoted path ("" inside stands for one quote) is taken out of the
// arguments and becomes the target (cleaned as above); the rest, without its leading blanks, stays the
// arguments. Returns false, changing nothing, when the arguments do not begin with a tilde and a quote.
bool TakeTargetFromArguments(String& arguments, String& target);
