// tools/tolp/entry_place.h
// Where the installation would put a file entry, told by folder variable: the runtime's own choice of target
// (actions/install_target.h) made with every folder standing for its variable, so that "%SystemDir%\x.dll"
// comes out as folder "SystemDir", path "x.dll". The uninstaller's folder lies in the installation folder.
// Absolute paths of a drive come out under "Drive C", network paths under "Network". The rest of the path is
// relative and checked as an installed name: it never climbs out of its folder.
#pragma once

#include <string>

#include "startup/file_entry.h"
#include "startup/install_script.h"

enum class PlaceResult {
  kPlaced,
  kBadKind,      // the runtime stops with archive error 110
  kNotAbsolute,  // the runtime reports "not a full path" and skips the entry (kind shared without registration)
  kUnsafe,       // the path would leave its folder or is no valid Windows path
};

struct EntryPlace {
  std::string folder;    // "InstallDir", "SystemDir", "Drive C", ...
  std::string relative;  // "sub\\a.txt"
  std::string target;    // as the runtime would form it, with "%InstallDir%" for the folder
};

PlaceResult PlaceEntry(const FileEntry& entry, const InstallScript& script, EntryPlace& place, std::string& problem);
