/*
 * Builds the path of a numbered volume, such as "data2.ZEP" for archive "data", and the text that
 * asks for it.
 */
#include "startup/volume_files.h"

#include "core/path.h"
#include "ui/message_format.h"

String VolumeFilePath(const String& folder, const String& archive_name, int number) {
  return JoinPath(folder, FormatString("%s%d.ZEP", archive_name.c_str(), number));
}

String VolumePromptText(const char* message26, const char* message30, int number, char drive, int attempts) {
  String text;
  if (attempts >= 2) {
    text = message30;
    text += "\r\n\r\n";
  }
  // A format wanting other arguments would read values that were not passed, hence the check
  // before formatting.
  if (FormatFits(message26, "%d%c")) text += FormatString(message26, number, static_cast<int>(drive));
  else text += message26;
  return text;
}
