// actions/install_target.h
// The rules of file installation that need no disk: where an entry goes, what it leaves in the shared-file
// queue, which folders are recorded for the uninstaller, and when an existing file is kept by its date or
// version. The folders are inputs, so every kind can be checked anywhere.
#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/string.h"
#include "startup/file_entry.h"

// Option bits of a file entry.
constexpr uint32_t kEntryDesktopShortcut = 1u << 0;
constexpr uint32_t kEntryStartMenuShortcut = 1u << 1;
constexpr uint32_t kEntryOverwriteMask = 0xC;  // 0 write, 4 never, 8 only when missing, 12 the same and record
constexpr uint32_t kEntryPermanent = 1u << 5;  // stays at uninstallation
constexpr uint32_t kEntryInUninstallDir = 1u << 6;

// The folders the destination kinds choose from.
struct TargetFolders {
  String install_dir;    // kinds 0, 5, 9
  String shared_dir;     // kind 1
  String font_dir;       // kind 4
  String system_dir;     // kinds 6, 7, 8
  String uninstall_dir;  // option bit 6
};

struct InstallTarget {
  String name;               // the entry's name, or text 4 when that is a new name without a folder
  String path;               // where the file is written
  bool make_folder = false;  // the path's folder is created (and recorded as the kind says)
};

enum TargetChoice : int {
  kTargetChosen = 0,
  kTargetBadKind = 1,      // the kind had to choose the folder and is none of 0, 1, 4, 5, 6, 7, 8, 9
  kTargetNotAbsolute = 2,  // an empty or relative folder would put the file in the current folder
};

// Text 4 without a backslash renames the file in its usual folder; with one it is the destination:
// expanded by `expand`, made absolute against SharedDir (kind 1) or InstallDir, and when it ends with a
// backslash the file part of the name is appended. Otherwise option bit 6 puts the file into UninstallDir
// (no folder made), else the kind chooses its folder.
int ChooseInstallTarget(const FileEntry& entry, const TargetFolders& folders, bool (*expand)(String&),
                        InstallTarget& target);

// The folder of a target path: the text before its last backslash, a drive root keeping its backslash.
String TargetFolderOf(const String& path);
// True when path lies below folder (not the folder itself), ignoring case.
bool IsInsideFolder(const String& path, const String& folder);
// A folder is listed for the uninstaller when this run made it, or when it lies inside the installation
// folder; a folder that was already there elsewhere (the Desktop, Documents) belongs to the user.
bool ShouldRecordFolder(const String& folder, const String& install_dir, bool created_now);

// Kinds 0, 5 and 9 leave file and folder records for the uninstaller.
bool IsRecordedKind(uint32_t kind);
// The shared-file queue's line for kinds 1, 6, 7 and 8: the target and its marker, " " (kept at
// uninstallation) with option bit 5 or kind 6, "^" for a COM server (7), the byte 0xA9 for a type
// library (8), none for kind 1. False for other kinds.
bool SharedFileLine(uint32_t kind, uint32_t options, const String& target, String& line);

// The archive's date-time record (year, month, day, hour, minute, second; month 0 for no date, a negative
// hour for no time of day) as a DateTime; a date that does not exist counts as none.
DateTime EntryDateTime(const int32_t (&time)[6]);

// Kinds 1 and 4: the existing file is current only when the entry has a date and a time of day and the
// file was last written at or after it.
bool IsCurrentByDate(const DateTime& entry, const DateTime& existing);
// Kinds 6 to 9, after the version: the existing file is kept when it was written at or after the entry's
// time. An entry without a date is always newer; one without a time of day is newer than any time on its
// date, so only a later date keeps the file.
bool IsKeptByDate(const DateTime& entry, const DateTime& existing);
// Kinds 6 to 9: the existing file is kept when the entry's version text (text 1, not blank) is not newer
// than the installed version (normalised, not empty). Both are compared in normalised form.
bool IsKeptByVersion(const String& entry_version, const String& installed_version);
