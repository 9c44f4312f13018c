#include "startup/archive_errors.h"

namespace {

constexpr const char kCorruptInstaller[] =
    "This installation program is corrupt.  This is usually caused by a faulty download, but it can also be "
    "caused by a virus on your computer.  The installation cannot proceed.\r\n\r\nDelete the corrupted "
    "installer (to prevent caching), then re-download it.  If the problem persists, check your system for "
    "viruses.\r\n\r\nError code: %d";

}  // namespace

String ArchiveErrorText(int code, const String& format) {
  String text = format.IsEmpty() ? String(kCorruptInstaller) : format;
  text.Replace("%d", IntText(code).c_str(), 0, 1);
  return text;
}
