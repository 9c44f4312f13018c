#include "startup/volume_files.h"

#include "core/path.h"

namespace {

// True when every conversion of format takes an int and there are at most two of them.
bool TakesTwoIntegersAtMost(const char* format) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && String("-+ #0").Find(*p) >= 0) ++p;
    while (IsDigit(*p) || *p == '.') ++p;
    if (!*p || String("diuxXc").Find(*p) < 0) return false;
    if (++conversions > 2) return false;
  }
  return true;
}

}  // namespace

String VolumeFilePath(const String& folder, const String& archive_name, int number) {
  return JoinPath(folder, FormatString("%s%d.ZEP", archive_name.c_str(), number));
}

String VolumePromptText(const char* message26, const char* message30, int number, char drive, int attempts) {
  String text;
  if (attempts >= 2) {
    text = message30;
    text += "\r\n\r\n";
  }
  if (TakesTwoIntegersAtMost(message26)) text += FormatString(message26, number, static_cast<int>(drive));
  else text += message26;
  return text;
}
