// Writing one installed file: three attempts, the read-back check, the attributes cleared for the second
// attempt, and the replacement at the next restart for a file that stays locked.
#include <windows.h>

#include "actions/existing_file.h"
#include "actions/install_file_writer.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/system_error.h"
#include "startup/archive_errors.h"
#include "startup/install_script.h"
#include "startup/process_state.h"
#include "ui/text_table.h"

namespace {

constexpr int kWriteAttempts = 3;
constexpr int kMessageNotWritten = 31;
constexpr uint32_t kNoAttributes = 0xFFFFFFFF;
constexpr DWORD kSettableAttributes = 0x1127;  // read-only, hidden, system, archive, temporary, offline
constexpr int64_t kWritePiece = 1 << 30;


// File::Write takes an int; the sizes here may in principle exceed it.
bool WriteAll(File& file, const uint8_t* bytes, int64_t size) {
  for (int64_t done = 0; done < size; done += kWritePiece) {
    const int64_t piece = size - done < kWritePiece ? size - done : kWritePiece;
    if (!file.Write(bytes + done, static_cast<int>(piece))) return false;
  }
  return true;
}

// Creates the target and writes the bytes; false with the failing call's error in `error`.
bool WriteTarget(File& file, const String& target, const uint8_t* bytes, int64_t size, DWORD& error) {
  if (file.Open(target, kCreateAlways) != kFileOpened || !WriteAll(file, bytes, size)) {
    error = GetLastError();
    return false;
  }
  file.Close();
  return true;
}

// With ProductFlags bit 18 the file is read back: its size and bytes must be those written.
bool MatchesOnDisk(const String& target, const uint8_t* bytes, int64_t size) {
  return size <= 0x7FFFFFFF && CompareFile(target, reinterpret_cast<const char*>(bytes), static_cast<int>(size));
}

enum WriteOutcome { kWritten, kVerifyFailed, kWriteFailed };

// Up to three attempts, one right after the other. With ProductFlags bit 19 a first failure clears the
// protective attributes; a read-back mismatch on the last attempt is told apart from a failed write.
WriteOutcome WriteWithAttempts(const String& target, const uint8_t* bytes, int64_t size, DWORD& error) {
  for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
    File file;
    if (WriteTarget(file, target, bytes, size, error)) {
      if (!ProductFlagSet(kFlagVerifyWrites) || MatchesOnDisk(target, bytes, size)) return kWritten;
      if (attempt == kWriteAttempts) return kVerifyFailed;
      continue;
    }
    if (attempt == 1 && ProductFlagSet(kFlagClearAttributesOnRetry)) {
      file.Close();
      ClearProtectiveAttributes(target);
    }
  }
  return kWriteFailed;
}

// The new bytes into a temporary file that replaces the target at the next restart. The account is added to
// `block`; true when the replacement was registered.
bool RegisterReplacement(const String& target, const uint8_t* bytes, int64_t size, String& block) {
  String temporary = CreateTemporaryFile(String());
  File file;
  if (temporary.IsEmpty() || file.Open(temporary, kCreateAlways) != kFileOpened || !WriteAll(file, bytes, size)) {
    const String reason = LastErrorLine();
    file.Close();
    if (!temporary.IsEmpty()) RemoveFile(temporary, kRemoveNow);
    block.AppendFormat("Failed to register '%s' for replacement because no temporary file could be created.\r\n%s\r\n",
                       target.c_str(), reason.c_str());
    return false;
  }
  file.Close();
  temporary = ShortPath(temporary);
  ClearLastError();
  if (!ReplaceAtRestart(temporary, target)) {
    block.AppendFormat("Failed to register '%s' for replacement with temporary file '%s'\r\n%s\r\n", target.c_str(),
                       temporary.c_str(), LastErrorLine().c_str());
    RemoveFile(temporary, kRemoveNow);
    return false;
  }
  SetProductFlag(kFlagRestartNeeded);
  block.AppendFormat("\"%s\" has been successfully registered for replacement.\r\nTemporary file is \"%s\"\r\n"
                     "Reboot will be required.\r\n\r\n",
                     target.c_str(), temporary.c_str());
  return true;
}

// The archive's local file time as the system's UTC file time; false when it has no date or no time of day.
bool UtcFileTime(const int32_t (&time)[6], FILETIME& utc) {
  if (time[1] == 0 || time[3] < 0) return false;
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(time[0]);
  local.wMonth = static_cast<WORD>(time[1]);
  local.wDay = static_cast<WORD>(time[2]);
  local.wHour = static_cast<WORD>(time[3]);
  local.wMinute = static_cast<WORD>(time[4]);
  local.wSecond = static_cast<WORD>(time[5]);
  FILETIME local_time = {};
  return SystemTimeToFileTime(&local, &local_time) && LocalFileTimeToFileTime(&local_time, &utc);
}

void SetTargetTimes(const String& target, const int32_t (&time)[6]) {
  FILETIME utc = {};
  if (!UtcFileTime(time, utc)) return;
  File file;
  if (file.Open(target, kOpenExisting | kShareRead | kShareWrite) != kFileOpened) return;
  SetFileTime(file.Handle(), &utc, nullptr, nullptr);
  FlushFileBuffers(file.Handle());
  SetFileTime(file.Handle(), nullptr, nullptr, &utc);
}

void SetTargetAttributes(const String& target, uint32_t attributes) {
  if (attributes == kNoAttributes) return;
  const DWORD current = GetFileAttributesA(target.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return;
  const DWORD wanted = (current & ~kSettableAttributes) | (attributes & kSettableAttributes);
  if (wanted != current) SetFileAttributesA(target.c_str(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

bool WriteInstallFile(const String& target, const uint8_t* bytes, int64_t size, const int32_t (&time)[6],
                      uint32_t attributes, bool existed, String& error_report, String& install_log) {
  if (size < 0) ArchiveError(kErrorNegativeWriteSize);
  DWORD error = 0;
  const WriteOutcome outcome = WriteWithAttempts(target, bytes, size, error);
  if (outcome == kVerifyFailed) {
    // A mismatch has no system error: the line's system text stays empty.
    ClearLastError();
    error_report.AppendFormat("%s %s\r\n\r\n", GetMessageText(kMessageNotWritten), target.c_str());
    return false;
  }
  if (outcome == kWriteFailed) {
    String block = FormatString("\r\n%s %s\r\n", GetMessageText(kMessageNotWritten), target.c_str());
    const String reason = SystemErrorLine(error);
    if (!reason.IsEmpty()) block += reason + "\r\n";
    const bool registered =
        (existed || ProductFlagSet(kFlagReplaceAtRestart)) && RegisterReplacement(target, bytes, size, block);
    (registered ? install_log : error_report) += block;
    return false;
  }
  SetTargetTimes(target, time);
  SetTargetAttributes(target, attributes);
  return true;
}
