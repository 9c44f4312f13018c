// actions/path_change.h
// The installation folder in the PATH: the line "PATH=%PATH%;folder" in the autoexec.bat of the boot drive,
// added by the installation and removed by the uninstaller. The text edits are pure; ModifyPath does the
// file work.
#pragma once

#include "core/string.h"

// "PATH=%PATH%;" + folder + CR LF.
String PathLine(const String& folder);

// The file's text with the PATH line appended, or the text unchanged (false) when the line is already
// there, ignoring case, as a whole line of its own. A final ^Z (end-of-file byte) is removed first, a
// missing line end of the last line is supplied, and an empty file gets the line alone.
bool AddPathLine(String& text, const String& line);

// Removes the PATH line as a whole line, ignoring case: first with its CR LF; when there is none, a line
// that is only the PATH line without its CR LF (the last one, or one ended another way). False, the text
// unchanged, when there is neither.
bool RemovePathLine(String& text, const String& line);

// Adds (or removes) the installation folder, in its short form; "" on success, else the text for the
// error report: only a file that cannot be opened is reported.
String ModifyPath(bool add);
