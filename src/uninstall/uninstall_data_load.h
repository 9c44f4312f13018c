// uninstall/uninstall_data_load.h
// Reading Uninstall.DAT back in the uninstaller. The file lies in the installation's folder, where whoever
// may write that folder may edit it, so reading is tolerant (whatever can be read is used, nothing is
// reported) and a line that would make the uninstaller remove something no installation records is left
// out: a removed line becomes an empty line, so the line count, and with it the progress, stays the same.
//
// Reading, part by part:
//   - "[Strings]" and "[Associations]" count only as whole lines, in any letter case. Before the first
//     "[Strings]" is the file list; without it the whole file is the file list.
//   - File list: lines end at CR, LF, CR LF, LF CR and NUL; a text ending in a line end has one more, empty,
//     line. "~" + path is a folder, "!" + key a key under HKEY_CLASSES_ROOT, anything else a file.
//   - [Strings]: "~n" (the number at the line's first digit, sign or ".") starts message n (1..1000); its
//     text is the following lines, line ends kept, up to the next line starting with "~", trailing white
//     space removed. At most 500 top-level lines are read.
//   - [Associations]: "extension~!~class~!~verb" lines (the verb keeps any further separators); a line with
//     a blank part is dropped. At most 10,000 lines are read, as many as an installation writes; the rest
//     is kept to be written back.
#pragma once

#include "core/array.h"
#include "core/string.h"
#include "ui/text_table.h"
#include "uninstall/undo_actions.h"

struct LoadedUninstallData {
  String file_list;                         // the accepted lines, each but the last ended by CR LF
  Array<AssociationTriple> associations;    // in file order
  String unread_associations;               // [Associations] text beyond the lines read
};

// Splits the file's bytes; the message texts go into `texts` as language 0.
LoadedUninstallData ParseUninstallData(const String& bytes, TextTable& texts);

// A file or folder line: a full path ("X:\..." or "\\server\share\..."), below a drive or share root, with
// no "." or ".." part (nor one of dots and spaces only, which Windows reads the same way) and none of the
// characters " < > | * ? or a colon after the drive's.
bool IsRemovablePath(const String& path);

// A class-key line: a key name that does not begin with a backslash and does not lie in CLSID, TypeLib or
// "*", which hold every program's registrations.
bool IsRemovableClassKey(const String& key);
