// actions/install_file_writer.h
// Writing one installed file: up to three attempts, a read-back check with ProductFlags bit 18, clearing the
// protective attributes before the second attempt with bit 19, and, when the file stays locked and existed
// before (or bit 11), the new bytes in a temporary file that replaces it at the next restart. Then the file
// time (local, as the archive gives it) and the attributes.
#pragma once

#include <cstdint>

#include "core/string.h"

class File;
struct PayloadCursor;

// The bytes of one file: in memory, or handed out piece by piece, once, by the payload cursor whose last
// entry they belong to (startup/file_entry.h). Contents in pieces can be written only once: after a failed
// write of them there is nothing left to try again with.
struct FileContents {
  const uint8_t* bytes = nullptr;  // all of them; null when they come in pieces
  int64_t size = 0;
  PayloadCursor* pieces = nullptr;
  uint32_t checksum = 0;  // Checksum32 of contents in pieces, for the read-back check
  bool taken = false;     // the pieces were handed out
};

FileContents ContentsInMemory(const uint8_t* bytes, int64_t size);
// Writes all the contents to the open file; false when a write fails or the pieces were taken before.
bool WriteContents(File& file, FileContents& contents);

// One attempt's open and write: `file` opened on the target for writing without sharing (created or cut
// to nothing) and every byte written. False, with the thread's last error telling why, when either fails;
// the file may be left open, the caller closes it. Tests hand WriteInstallFile their own to make attempts
// fail on cue.
using TargetWriter = bool (*)(File& file, const String& target, FileContents& contents);
bool OpenAndWriteTarget(File& file, const String& target, FileContents& contents);

// One attempt as WriteInstallFile makes it on Windows NT when nothing stands in the way: the target created or
// cut, written, given its time through the handle, closed, given its attributes. It waits for no program
// holding the file and deletes a target it cut but could not write. False when the open or the write
// failed: WriteInstallFile then writes the file, with what it does about a failure. Safe on any thread.
bool WriteFileAtOnce(const String& target, const uint8_t* bytes, int64_t size, const int32_t (&time)[6],
                     uint32_t attributes);

// time: year, month, day, hour, minute, second (month 0: no date; a negative hour: no time of day);
// attributes 0xFFFFFFFF: as written. Failure blocks go to error_report, a replacement registered for the
// next restart to install_log (and ProductFlags bit 14). True only when the file was written now.
// A target whose deletion this run registered for the next restart is always put in place through a
// replacement, which the restart carries out after the deletion. A target an attempt cut or partly wrote,
// and one that fails the read-back check, is deleted rather than left damaged.
bool WriteInstallFile(const String& target, FileContents& contents, const int32_t (&time)[6],
                      uint32_t attributes, bool existed, String& error_report, String& install_log,
                      TargetWriter writer = OpenAndWriteTarget);
