// tools/tolp/installer_verify.h
// `tolp verify`: an installer checked by the runtime's own readers and rules (installer_file.h,
// entry_place.h).
#pragma once

#include <string>

// Makes every check the runtime makes before and during extraction: the PE headers and the archive header,
// the settings and their tests, the stub checksum (when the installer tests it), the volumes and their
// serials, the payload checksum and its decoding, every file entry with its checksum and kind, and the dates
// of the deletions. Prints the first fault with the runtime's error number and the text the installer would
// show; 0 only when an installation would meet no archive fault.
int RunVerify(const std::string& installer_path);
