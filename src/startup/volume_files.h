// startup/volume_files.h
// The volume files that continue the payload of a large archive: "<ArchiveName><n>.ZEP" in the installer's
// folder, n from 2 on, each a 32-bit serial (FirstVolumeSerial, then one more per volume) followed by data.
#pragma once

#include "core/string.h"

// "%s%d.ZEP" with the archive name and the volume number, joined to folder.
String VolumeFilePath(const String& folder, const String& archive_name, int number);

// The question that asks for volume `number` on `drive` ('A'..'Z', or 0 without a drive letter): message 26
// formatted with the number and the drive; from the second failed attempt on, message 30 and "\r\n\r\n" go in
// front. Message 26 comes from the archive, so it is formatted only when it fits "%d%c" (FormatFits); any
// other text is shown as it stands.
String VolumePromptText(const char* message26, const char* message30, int number, char drive, int attempts);
