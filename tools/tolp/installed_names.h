// tools/tolp/installed_names.h
// The names a manifest gives to files inside the installation, checked as Windows will take them. A name is
// relative to the folder its kind chooses and must stay in it (the runtime refuses the rest with error 74,
// through IsSafeEntryName); every part of it must be a valid Windows file name: no reserved device name (CON,
// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with or without an extension), none of <>:"|?* or a control
// character, no trailing dot or space (Windows drops them, so the file would get another name), no empty
// part. A Windows path holds at most 259 characters.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kMaxWindowsPath = 259;

// Empty when `name` may be installed as a relative name (parts separated by "\" or "/"), else the reason.
std::string InstalledNameProblem(const std::string& name);

// A destination override: a new file name (no backslash, checked as above), or a target path, which may be
// absolute (a drive, a network share or a folder variable such as %SystemDir%) but must not climb with
// "..", and whose parts are valid names; a final backslash keeps the file's own name. Empty when valid.
std::string DestinationProblem(const std::string& destination);

// The form under which two targets are the same file on Windows: ASCII letter case ignored, "/" as "\".
std::string SameFileKey(const std::string& path);
