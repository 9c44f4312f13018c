// actions/wininit_rename.h
// The "[rename]" section of wininit.ini, which Windows 9x carries out at its next start: each line
// DESTINATION=SOURCE moves SOURCE onto DESTINATION, and the destination NUL deletes SOURCE. The lines are
// carried out in the order they stand, so a new line goes after the section's last one: a deletion
// registered before a replacement of the same file then removes the old file, never the new one.
#pragma once

#include "core/string.h"

// The wininit.ini text with the line "destination=source" added at the end of its "[rename]" section (the
// first one, found ignoring case). Without such a section one is appended, on a line of its own:
// "" gives "\r\n[rename]\r\nNUL=C:\OLD.TXT". The text is built by appending, so any length survives.
String AddWininitRenameLine(const String& text, const String& destination, const String& source);

// The text without the "[rename]" section's lines "NUL=path" (ignoring case and surrounding blanks), each
// taken out with the line break before it. A replacement of the file makes its deletion needless, and on a
// long file name harmful: deleted by its short name first, the file would come back under the short name.
String RemoveWininitDeletionLine(const String& text, const String& path);
