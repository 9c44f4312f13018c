/*
 * Composes archive error texts by plain replacement instead of printf formatting, on a copy of the
 * format.
 */
#include "startup/archive_errors.h"

#include "startup/corrupt_installer_text.h"

String ArchiveErrorText(int code, const String& format) {
  String text = format.IsEmpty() ? String(kCorruptInstallerText) : format;
  text.Replace("%d", IntText(code).c_str(), 0, 1);
  return text;
}
