/*
 * Defines the message's format string; the header's extern declaration is needed here, as a C++
 * const array otherwise has internal linkage.
 */
#include "startup/corrupt_installer_text.h"

const char kCorruptInstallerText[] =
    "This installation program is corrupt.  This is usually caused by a faulty download, but it can also be "
    "caused by a virus on your computer.  The installation cannot proceed.\r\n\r\nDelete the corrupted "
    "installer (to prevent caching), then re-download it.  If the problem persists, check your system for "
    "viruses.\r\n\r\nError code: %d";
