// Writing one installed file: three attempts, the read-back check, the attributes cleared for the second
// attempt, a damaged target deleted, and the replacement at the next restart for a file that stays locked
// or whose deletion already waits for the restart.
#include <windows.h>

#include "actions/existing_file.h"
#include "actions/install_file_writer.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/path.h"
#include "core/system_error.h"
#include "core/windows_version.h"
#include "startup/checksum32.h"
#include "startup/file_entry.h"
#include "startup/memory_stream.h"
#include "startup/archive_errors.h"
#include "startup/install_script.h"
#include "startup/process_state.h"
#include "ui/progress.h"
#include "ui/text_table.h"

namespace {

constexpr int kWriteAttempts = 3;
constexpr int kMessageNotWritten = 31;
constexpr uint32_t kNoAttributes = 0xFFFFFFFF;
constexpr DWORD kSettableAttributes = 0x1127;  // read-only, hidden, system, archive, temporary, offline
constexpr int64_t kWritePiece = 1 << 30;
constexpr int64_t kReadBackPiece = 1 << 20;

// File::Write takes an int; the sizes here may in principle exceed it.
bool WriteBytes(File& file, const uint8_t* bytes, int64_t size) {
  for (int64_t done = 0; done < size; done += kWritePiece) {
    const int64_t piece = size - done < kWritePiece ? size - done : kWritePiece;
    if (!file.Write(bytes + done, static_cast<int>(piece))) return false;
  }
  return true;
}

// The file's bytes read back and added up: its size and checksum must be those of the contents.
bool ChecksumOnDiskMatches(const String& target, const FileContents& contents) {
  File file;
  if (file.Open(target, kOpenExisting | kNoWrite | kShareRead) != kFileOpened || file.Size() != contents.size)
    return false;
  MemoryStream buffer;
  if (!buffer.Reserve(kReadBackPiece)) return false;
  Checksum32Stream sum;
  for (int64_t left = contents.size; left > 0;) {
    const int piece = static_cast<int>(left < kReadBackPiece ? left : kReadBackPiece);
    if (!file.Read(buffer.MutableData(), piece)) return false;
    UpdateChecksum32(sum, buffer.Data(), size_t(piece));
    left -= piece;
  }
  return FinishChecksum32(sum) == contents.checksum;
}

// With ProductFlags bit 18 the file is read back: its size and bytes must be those written (for contents
// in pieces, which are not held, its size and checksum).
bool MatchesOnDisk(const String& target, const FileContents& contents) {
  if (contents.pieces) return ChecksumOnDiskMatches(target, contents);
  return contents.size <= 0x7FFFFFFF &&
         CompareFile(target, reinterpret_cast<const char*>(contents.bytes), static_cast<int>(contents.size));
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

enum WriteOutcome { kWritten, kVerifyFailed, kWriteFailed };

struct WriteAttempts {
  WriteOutcome outcome = kWriteFailed;  // that of the last attempt
  DWORD error = 0;                      // the system error of the last failed open or write
  bool target_opened = false;           // an attempt cut the target: what it holds now is not the file
};

// Up to three attempts, one right after the other. Each attempt's handle is closed before the next one, whose
// exclusive open it would otherwise refuse. With ProductFlags bit 19 a first failure clears the protective
// attributes; a read-back mismatch on the last attempt is told apart from a failed write.
// `utc`, when given, becomes the file's creation and last-write time through the handle that wrote it.
WriteAttempts WriteWithAttempts(const String& target, FileContents& contents, TargetWriter writer,
                                const FILETIME* utc) {
  WriteAttempts result;
  for (int attempt = 1; attempt <= kWriteAttempts && !contents.taken; ++attempt) {
    File file;
    const bool written = writer(file, target, contents);
    if (!written) result.error = GetLastError();
    if (written && utc && file.IsOpen()) SetFileTime(file.Handle(), utc, nullptr, utc);
    if (file.IsOpen()) result.target_opened = true;
    file.Close();
    if (!written) {
      result.outcome = kWriteFailed;
      if (attempt == 1 && ProductFlagSet(kFlagClearAttributesOnRetry)) ClearProtectiveAttributes(target);
      continue;
    }
    result.outcome = kWritten;
    if (!ProductFlagSet(kFlagVerifyWrites) || MatchesOnDisk(target, contents)) return result;
    result.outcome = kVerifyFailed;
  }
  return result;
}

// The new bytes in a new temporary file beside the target, since a rename at the restart cannot move a file
// to another volume; in the temporary folder when the target's folder takes no new file. "" when neither
// works, with the last failure's system error in `error`.
String WriteTemporaryCopy(const String& target, FileContents& contents, DWORD& error) {
  const String folders[] = {FolderPart(target), String()};
  for (const String& folder : folders) {
    const String temporary = CreateTemporaryFile(folder);
    if (temporary.IsEmpty()) {
      error = GetLastError();
      continue;
    }
    File file;
    if (file.Open(temporary, kCreateAlways) == kFileOpened && WriteContents(file, contents)) return temporary;
    error = GetLastError();
    file.Close();
    RemoveFile(temporary, kRemoveNow);
  }
  return String();
}

// The new bytes into a temporary file that replaces the target at the next restart. The account is added to
// `block`; true when the replacement was registered.
bool RegisterReplacement(const String& target, FileContents& contents, String& block) {
  DWORD error = 0;
  String temporary = WriteTemporaryCopy(target, contents, error);
  if (temporary.IsEmpty()) {
    block.AppendFormat("Failed to register '%s' for replacement because no temporary file could be created.\r\n%s\r\n",
                       target.c_str(), SystemErrorLine(error).c_str());
    return false;
  }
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

String NotWrittenLine(const String& target) {
  return FormatString("\r\n%s %s\r\n", GetMessageText(kMessageNotWritten), target.c_str());
}

// A target whose deletion waits for the restart: written now, the restart would delete it, so the new bytes
// wait for the restart too and are moved in after the deletion.
void ReplaceAfterScheduledRemoval(const String& target, FileContents& contents, String& error_report,
                                  String& install_log) {
  String block;
  if (RegisterReplacement(target, contents, block)) {
    install_log += block;
    return;
  }
  error_report += NotWrittenLine(target) + block;
}

void SetTargetAttributes(const String& target, uint32_t attributes) {
  if (attributes == kNoAttributes) return;
  const DWORD current = GetFileAttributesA(target.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return;
  const DWORD wanted = (current & ~kSettableAttributes) | (attributes & kSettableAttributes);
  if (wanted != current) SetFileAttributesA(target.c_str(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

FileContents ContentsInMemory(const uint8_t* bytes, int64_t size) {
  FileContents contents;
  contents.bytes = bytes;
  contents.size = size;
  return contents;
}

bool WriteContents(File& file, FileContents& contents) {
  if (!contents.pieces) return WriteBytes(file, contents.bytes, contents.size);
  if (contents.taken) return false;
  contents.taken = true;
  size_t count = 0;
  while (const uint8_t* piece = NextContentsPiece(*contents.pieces, &count)) {
    if (!file.Write(piece, static_cast<int>(count))) return false;
    ShowDueProgress();
  }
  return true;
}

bool OpenAndWriteTarget(File& file, const String& target, FileContents& contents) {
  return file.Open(target, kCreateAlways) == kFileOpened && WriteContents(file, contents);
}

bool WriteFileAtOnce(const String& target, const uint8_t* bytes, int64_t size, const int32_t (&time)[6],
                     uint32_t attributes) {
  File file;
  if (file.Open(target, kCreateAlways | kNoSharingRetries) != kFileOpened) return false;
  if (!WriteBytes(file, bytes, size)) {
    file.Close();
    RemoveFile(target, kRemoveNow);
    return false;
  }
  FILETIME utc = {};
  if (UtcFileTime(time, utc)) SetFileTime(file.Handle(), &utc, nullptr, &utc);
  file.Close();
  SetTargetAttributes(target, attributes);
  return true;
}

bool WriteInstallFile(const String& target, FileContents& contents, const int32_t (&time)[6], uint32_t attributes,
                      bool existed, String& error_report, String& install_log, TargetWriter writer) {
  if (contents.size < 0) ArchiveError(kErrorNegativeWriteSize);
  if (IsRemovalScheduled(target)) {
    ReplaceAfterScheduledRemoval(target, contents, error_report, install_log);
    return false;
  }
  // On NT the times go through the handle that wrote the file, so the file is not opened again and nothing
  // waits for the disk; Windows 9x keeps the way that is known to hold there: open again once closed, flush,
  // then the times.
  FILETIME utc = {};
  const bool times_on_handle = IsWindowsNT() && UtcFileTime(time, utc);
  const WriteAttempts attempts = WriteWithAttempts(target, contents, writer, times_on_handle ? &utc : nullptr);
  if (attempts.outcome == kVerifyFailed) {
    RemoveFile(target, kRemoveNow);
    // A mismatch has no system error: the line's system text stays empty.
    ClearLastError();
    error_report.AppendFormat("%s %s\r\n\r\n", GetMessageText(kMessageNotWritten), target.c_str());
    return false;
  }
  if (attempts.outcome == kWriteFailed) {
    String block = NotWrittenLine(target);
    const String reason = SystemErrorLine(attempts.error);
    if (!reason.IsEmpty()) block += reason + "\r\n";
    // ReplaceAtRestart deletes a cut target itself, once it has taken the short name a 9x restart needs.
    const bool registered =
        (existed || ProductFlagSet(kFlagReplaceAtRestart)) && RegisterReplacement(target, contents, block);
    if (!registered && attempts.target_opened) RemoveFile(target, kRemoveNow);
    (registered ? install_log : error_report) += block;
    return false;
  }
  if (!IsWindowsNT()) SetTargetTimes(target, time);
  SetTargetAttributes(target, attributes);
  return true;
}
