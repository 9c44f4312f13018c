// startup/corrupt_installer_text.h
// The built-in text of the corrupt-installer box, "%d" standing for the error code. Kept in the start-up
// section with the unpacker, which shows it when the packed program itself is damaged, and used by
// ArchiveError when the message table gives no text.
#pragma once

extern const char kCorruptInstallerText[];
