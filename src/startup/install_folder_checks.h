// startup/install_folder_checks.h
// The tests of the installation folder the directory dialog returns, in their fixed order, and the rule that
// keeps an installation whose whole folder is removed at uninstallation out of drive roots and out of the
// folders of Windows itself. The text rules are pure; the probes, questions and boxes are Windows.
#pragma once

#include <cstdint>

#include "core/string.h"
#include "startup/archive_header.h"

// Windows. The directory dialog's tests on `folder`, which is stored back trimmed: false, after the failed
// test's message (none for an empty folder), when the dialog is to be shown again; true when accepted, the
// folder then existing and writable. A missing folder is created here.
bool AcceptInstallFolder(String& folder);

// Windows. True for a folder the uninstaller must never remove as a whole: empty or not absolute, a drive
// root, Program Files, the Windows folder, the system folder, or a folder holding one of them. The folder is
// compared in its full form ("C:\Windows\." is the Windows folder).
bool IsProtectedInstallFolder(const String& folder);

// Windows. Trims the folder and makes a relative one absolute against the current folder; false when it is
// still empty or not absolute.
bool MakeInstallFolderAbsolute(String& folder);

// Pure rules of the tests.

// Valid path syntax and absolute.
bool IsValidInstallFolder(const String& folder);
// Begins with two backslashes: a network path.
bool IsNetworkFolder(const String& folder);
// The drive letter as typed when the folder begins with a letter and ":", else 0.
char FolderDriveLetter(const String& folder);
// Three characters or fewer: a drive root such as "C:\" or nothing more than one.
bool IsTooShortInstallFolder(const String& folder);

// The size rounded up to a whole number of clusters; unrounded when the cluster size is below 2 (unknown).
int64_t RoundUpToCluster(uint32_t size, int64_t cluster_size);
// The space the archive's files take on a drive with that cluster size: each file size rounded up.
int64_t NeededDiskSpace(const ArchiveHeader& header, int64_t cluster_size);
// The disk-space question is asked when needed >= free, so an unknown free space (-1) always asks.
inline bool IsDiskSpaceShort(int64_t needed, int64_t free) { return needed >= free; }

// The folders whose removal would remove Windows or every installed program.
struct ProtectedFolders {
  String programs_dir;
  String windows_dir;
  String system_dir;
};
// A drive root ("C:\", "C:", "\\server\share") with or without trailing backslashes.
bool IsDriveRoot(const String& folder);
// The rule of IsProtectedInstallFolder on the folder as given. Values of `folders` that are empty are
// passed over.
bool IsProtectedFolder(const String& folder, const ProtectedFolders& folders);
// MakeInstallFolderAbsolute against `base`.
bool MakeInstallFolderAbsoluteIn(String& folder, const String& base);
