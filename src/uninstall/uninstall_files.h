// uninstall/uninstall_files.h
// The list of what an installation created, for the uninstaller to remove: one line per file, "~" + path
// per folder, "!" + key per class key. Folder and key lines appear once (compared upper-cased); file lines
// may repeat. Kept for the whole process and saved in Uninstall.DAT.
#pragma once

#include "core/string.h"

enum RecordKind : int { kRecordFile = 0, kRecordFolder = 1, kRecordClassKey = 2 };

// Adds a line; paths of three characters or fewer (a drive root, "") are ignored.
void RecordFile(const String& path, int kind);
// Empties the list and its duplicate set.
void ClearFileList();
// The list as accumulated, each line ended by CR LF.
const String& RecordedFileList();
