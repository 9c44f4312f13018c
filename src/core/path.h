// core/path.h
// Paths are plain texts. These are the text rules on them: joining and splitting, absolute paths, the syntax
// test of a folder typed by the user and the comparison of two folders. None of them touches the disk.
//
//   JoinPath("C:\\", "x.txt")       -> "C:\x.txt"
//   JoinPath("C:\\dir", "\\x")      -> "C:\dir\x"
//   FolderPart("C:\\Data\\*.tmp;*.bak /s") -> "C:\Data"   (the ";" list belongs to the name)
//   MakeAbsolute(p = "sub\\f.txt", "C:\\Base") -> p == "C:\Base\sub\f.txt"
#pragma once

#include "core/string.h"

// Characters never allowed in a folder typed by the user, nor in a name returned by the enumeration.
extern const char kForbiddenPathChars[];          // / " < > | * ? : ;
extern const char kForbiddenPathCharsStarOk[];    // as above, but "*" is allowed
extern const char kForbiddenPathCharsWildcards[]; // as above, but "*" and "?" are allowed

// Options of IsValidPathSyntax.
enum PathSyntaxOption : unsigned {
  kSyntaxTrim = 1u << 0,           // trim white space first
  kSyntaxAllowAsterisk = 1u << 1,  // test against kForbiddenPathCharsStarOk
  kSyntaxAllowWildcards = 1u << 2, // test against kForbiddenPathCharsWildcards
};

// An empty folder gives the name, an empty name the folder; a name that begins with "\" replaces one trailing
// backslash of the folder; otherwise a backslash goes between them unless the folder ends with ":" or "\".
String JoinPath(const String& folder, const String& name);

// The text up to the last "\" that stands before the first ";" outside quotes, or else up to the first ":".
// The separator is kept only when it is, or directly follows, a colon ("C:\", "C:"); no separator gives "".
String FolderPart(const String& path);
// FolderPart with a "\" at its end unless it ends with ":" or "\" already; "" stays "".
String FolderPartWithSlash(const String& path);
// The text after the last "\", or else after the last ":", or else the whole text.
String NamePart(const String& path);

// After leading white space: begins with "\\" or with a letter, ":" and "\".
bool IsAbsolutePath(const String& text);

// Trims `path` and puts it under `base` (an absolute folder or one beginning with "\"): "\x" gets the base's
// drive, "D:x" the base's folder on drive D:, anything relative the whole base. Returns true when the path
// was changed beyond the trimming; UNC paths, "D:\x" and empty paths stay as they are.
bool MakeAbsolute(String& path, const String& base);

// The syntax test of a typed folder: not empty, one pair of enclosing quotes removed, a drive colon only
// after a letter, and no character of the forbidden set chosen by the options.
bool IsValidPathSyntax(const String& path, unsigned options = 0);

// Equal ignoring case once every trailing backslash is removed from each.
bool IsSameFolder(const String& a, const String& b);

// True when the text holds any byte of the set.
bool ContainsAnyOf(const char* text, const char* set);

// Removes one trailing backslash when the text is longer than `keep_length` characters.
void RemoveTrailingBackslash(String& path, int keep_length = 0);
