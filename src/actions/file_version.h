// actions/file_version.h
// Version texts of files in the form they are compared in: "2, 0, 5, 0" as a version resource writes it and
// "2.0.5.0" as an author types it become the same text, each part padded to ten digits.
#pragma once

#include "core/string.h"

// Every "," becomes "."; white space is trimmed at both ends; letters are upper-cased; each part between
// dots is trimmed of white space and then padded with leading zeros to 10 characters (longer parts stay).
// "2, 0, 5, 0" gives "0000000002.0000000000.0000000005.0000000000"; "" stays "".
String NormalizeVersionText(const String& text);

// The FileVersion string of the file's version resource, normalised as above; "" when the file has none
// (Windows).
String InstalledVersionText(const String& path);
