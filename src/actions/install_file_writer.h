// actions/install_file_writer.h
// Writing one installed file: up to three attempts, a read-back check with ProductFlags bit 18, clearing the
// protective attributes before the second attempt with bit 19, and, when the file stays locked and existed
// before (or bit 11), the new bytes in a temporary file that replaces it at the next restart. Then the file
// time (local, as the archive gives it) and the attributes.
#pragma once

#include <cstdint>

#include "core/string.h"

// time: year, month, day, hour, minute, second (month 0: no date; a negative hour: no time of day);
// attributes 0xFFFFFFFF: as written. Failure blocks go to error_report, a replacement registered for the
// next restart to install_log (and ProductFlags bit 14). True only when the file was written now.
bool WriteInstallFile(const String& target, const uint8_t* bytes, int64_t size, const int32_t (&time)[6],
                      uint32_t attributes, bool existed, String& error_report, String& install_log);
