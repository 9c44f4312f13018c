// uninstall/folder_guard.h
// Which folders the uninstaller may remove. Uninstall.DAT lies in the installation folder, where any user may
// edit it, and the record names folders too; so every removal first asks here whether the folder is one the
// machine or the installation needs. A folder is guarded when it is a drive or share root, or one of the
// guarded folders, or holds one of them: the Windows folder, Program Files, the Programs folders, the
// Desktop and every other folder a folder variable names on this machine.
#pragma once

#include "core/array.h"
#include "core/string.h"

// True when `folder` is `inner` itself or holds it somewhere below (ignoring case and trailing backslashes);
// false when either is empty.
bool IsSameOrAncestorFolder(const String& folder, const String& inner);

// True when `folder` is a drive or share root, a device path (which is not resolved, so it cannot be
// compared), or is (or holds) one of the guarded folders. Texts in `guarded` that are not absolute paths
// are passed over.
bool IsGuardedFolder(const String& folder, const Array<String>& guarded);

// The folder that holds `folder`: the text before its last backslash, keeping that backslash after a drive
// letter and colon ("C:\a" -> "C:\"); "" when there is no backslash.
String ParentFolder(const String& folder);

// True for an absolute path ("C:\..." or "\\server\share\...") none of whose parts is made of dots only, so
// that it names what it says without climbing; "/" counts as a separator, as Windows reads it.
bool IsPlainAbsolutePath(const String& path);

// True for the paths of the device namespace ("\\?\...", "\\.\..."), which Windows takes without resolving
// their parts.
bool IsDevicePath(const String& path);

// Windows. The guarded folders of this machine in their full long form: the value of every folder variable
// that names a folder of the machine (Windows, system, Program Files, Programs, Desktop, Fonts, Temp, ...).
// With `with_installation` also the installation's own folders (InstallDir, UninstallDir, SharedDir) and the
// folder of the running program.
Array<String> GuardedFolders(bool with_installation);

// Windows. The full form of a path (GetFullPathNameA: ".", ".." and "/" resolved) in its long form
// (GetLongPathNameA, when the path exists), without trailing backslashes except after a drive ("C:\"); ""
// when the system cannot tell.
String FullLongPath(const String& path);
