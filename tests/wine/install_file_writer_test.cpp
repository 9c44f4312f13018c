// Writing installed files: bytes, file times given in local time, attributes under their mask, the
// attributes cleared for a second attempt, the read-back check, the failure block with the system's text,
// a damaged target deleted, and the replacement at the next restart for a locked file. Attempts fail on cue
// through writers that stand in for the open and write of one attempt.
#include "actions/install_file_writer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "actions/existing_file.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/file_result.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_error.h"
#include "startup/process_state.h"
#include "ui/text_table.h"

namespace {

constexpr uint64_t kVerify = 1ull << 18;
constexpr uint64_t kClearAttributes = 1ull << 19;
constexpr uint64_t kReplaceLocked = 1ull << 11;
constexpr uint64_t kRestartNeeded = 1ull << 14;
const uint8_t kBytes[] = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};
constexpr int kSize = sizeof(kBytes);
constexpr int32_t kNoTime[6] = {0, 0, 0, -1, -1, -1};

class InstallFileWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_flags_ = Process().ProductFlags;
    saved_texts_ = ProcessTextTable();
    Process().ProductFlags = 0;
    StoreSingleLanguageText(ProcessTextTable(), 31, "Not written:");
    folder_ = JoinPath(GetStartupPaths().temp_dir, "varnobe_writer");
    CreateFolderTree(folder_);
  }
  void TearDown() override {
    Process().ProductFlags = saved_flags_;
    ProcessTextTable() = saved_texts_;
  }

  // A fresh path in the test folder, with no file left from an earlier case.
  String Target(const char* name) {
    const String path = JoinPath(folder_, name);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    return path;
  }
  bool Write(const String& target, const int32_t (&time)[6], uint32_t attributes, bool existed,
             TargetWriter writer = OpenAndWriteTarget) {
    FileContents contents = ContentsInMemory(kBytes, kSize);
    return WriteInstallFile(target, contents, time, attributes, existed, report_, log_, writer);
  }

  String folder_;
  String report_;
  String log_;
  uint64_t saved_flags_ = 0;
  TextTable saved_texts_;
};

// The attributes under the mask 0x1127 as this file system keeps them: where the system stores no archive or
// hidden bit of its own (Wine without extended attributes), it reports the archive bit on every file.
DWORD StoredAttributes(const String& probe, DWORD attributes) {
  WriteWholeFile(probe, "", 0);
  SetFileAttributesA(probe.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
  const DWORD stored = GetFileAttributesA(probe.c_str()) & 0x1127;
  SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(probe.c_str());
  return stored;
}

SYSTEMTIME LocalTimeOf(const FILETIME& utc) {
  FILETIME local;
  SYSTEMTIME time = {};
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, &time);
  return time;
}

TEST_F(InstallFileWriter, BytesTimesAndAttributes) {
  struct {
    int32_t time[6];
    uint32_t attributes;
    bool time_set;
    DWORD expected_attributes;  // under the mask 0x1127
  } cases[] = {
      {{2007, 1, 5, 15, 4, 8}, 0xFFFFFFFF, true, FILE_ATTRIBUTE_ARCHIVE},  // attributes as written
      {{2007, 7, 15, 23, 59, 58}, FILE_ATTRIBUTE_READONLY, true, FILE_ATTRIBUTE_READONLY},
      {{2007, 7, 15, 12, 0, 0},
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
       true,
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {{1999, 12, 31, 0, 0, 0},
       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | 0x10,
       true,
       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},                     // the directory bit is outside the mask
      {{2007, 1, 5, -1, -1, -1}, 0xFFFFFFFF, false, FILE_ATTRIBUTE_ARCHIVE},  // no time of day: left alone
      {{0, 0, 0, 10, 0, 0}, 0, false, 0},                                     // no date: left alone
  };
  // The quick write of the files written behind places them as the full one does.
  for (int at_once = 0; at_once < 2; ++at_once) {
    for (auto& c : cases) {
      const String target = Target("timed.bin");
      const String label = FormatString("%s %d-%d-%d %d:%d:%d attributes %X", at_once ? "at once" : "in turn",
                                        c.time[0], c.time[1], c.time[2], c.time[3], c.time[4], c.time[5],
                                        c.attributes);
      ASSERT_TRUE(at_once ? WriteFileAtOnce(target, kBytes, kSize, c.time, c.attributes)
                          : Write(target, c.time, c.attributes, false))
          << label.c_str();
      EXPECT_TRUE(CompareFile(target, reinterpret_cast<const char*>(kBytes), kSize)) << label.c_str();
      EXPECT_EQ(GetFileAttributesA(target.c_str()) & 0x1127,
                StoredAttributes(Target("probe.bin"), c.expected_attributes))
          << label.c_str();
      WIN32_FIND_DATAA found;
      HANDLE search = FindFirstFileA(target.c_str(), &found);
      ASSERT_NE(search, INVALID_HANDLE_VALUE);
      FindClose(search);
      const SYSTEMTIME written = LocalTimeOf(found.ftLastWriteTime);
      const SYSTEMTIME created = LocalTimeOf(found.ftCreationTime);
      if (c.time_set) {
        EXPECT_EQ(written.wYear, c.time[0]) << label.c_str();
        EXPECT_EQ(written.wMonth, c.time[1]) << label.c_str();
        EXPECT_EQ(written.wDay, c.time[2]) << label.c_str();
        EXPECT_EQ(written.wHour, c.time[3]) << label.c_str();
        EXPECT_EQ(written.wMinute, c.time[4]) << label.c_str();
        EXPECT_EQ(written.wSecond, c.time[5]) << label.c_str();
        EXPECT_EQ(created.wYear, c.time[0]) << label.c_str();
        EXPECT_EQ(created.wHour, c.time[3]) << label.c_str();
      } else {
        EXPECT_GE(written.wYear, 2020) << label.c_str();  // the moment of writing
      }
    }
  }
  EXPECT_TRUE(report_.IsEmpty()) << report_.c_str();
  EXPECT_TRUE(log_.IsEmpty()) << log_.c_str();
  Target("timed.bin");
}

TEST_F(InstallFileWriter, ReadBackCheckPasses) {
  Process().ProductFlags = kVerify;
  const String target = Target("verified.bin");
  EXPECT_TRUE(Write(target, kNoTime, 0xFFFFFFFF, false));
  EXPECT_TRUE(CompareFile(target, reinterpret_cast<const char*>(kBytes), kSize));
  EXPECT_TRUE(report_.IsEmpty()) << report_.c_str();
}

// Whether the protective attributes keep the file from being rewritten here: Wine run by a user the file
// system lets through may write read-only files anyway.
bool ProtectionIsEnforced(const String& path) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return true;
  CloseHandle(handle);
  return false;
}

TEST_F(InstallFileWriter, ProtectedTargetNeedsTheClearingFlag) {
  const DWORD protective = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const String target = Target("protected.bin");
  ASSERT_TRUE(WriteWholeFile(target, "old", 3));
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), protective));
  if (!ProtectionIsEnforced(target)) GTEST_SKIP() << "protected files are writable here";

  EXPECT_FALSE(Write(target, kNoTime, 0xFFFFFFFF, false));
  EXPECT_TRUE(report_.BeginsWith("\r\nNot written: ")) << report_.c_str();
  EXPECT_TRUE(CompareFile(target, "old", 3));

  report_.Clear();
  Process().ProductFlags = kClearAttributes;
  EXPECT_TRUE(Write(target, kNoTime, 0xFFFFFFFF, false));
  EXPECT_TRUE(CompareFile(target, reinterpret_cast<const char*>(kBytes), kSize));
  EXPECT_EQ(GetFileAttributesA(target.c_str()) & protective, 0u);
  EXPECT_TRUE(report_.IsEmpty()) << report_.c_str();
  Target("protected.bin");
}

TEST_F(InstallFileWriter, FailureBlockCarriesTheSystemText) {
  const String target = JoinPath(folder_, "no such folder\\x.bin");
  EXPECT_FALSE(Write(target, kNoTime, 0xFFFFFFFF, false));
  String reason = SystemErrorText(ERROR_PATH_NOT_FOUND);
  reason.TrimRight();
  ASSERT_FALSE(reason.IsEmpty());
  EXPECT_STREQ(report_.c_str(), ("\r\nNot written: " + target + "\r\n" + reason + "\r\n").c_str());
  EXPECT_TRUE(log_.IsEmpty());
}

TEST_F(InstallFileWriter, LockedTargetIsReplacedAtRestartWhenItExisted) {
  struct {
    bool existed;
    uint64_t flags;
    bool registered;
  } cases[] = {
      {true, 0, true},
      {false, kReplaceLocked, true},
      {false, 0, false},
  };
  for (auto& c : cases) {
    report_.Clear();
    log_.Clear();
    Process().ProductFlags = c.flags;
    const String target = Target("locked.bin");
    ASSERT_TRUE(WriteWholeFile(target, "old", 3));
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Write(target, kNoTime, 0xFFFFFFFF, c.existed));
    CloseHandle(held);
    const String block = "\r\nNot written: " + target + "\r\n";
    const String& account = c.registered ? log_ : report_;
    EXPECT_TRUE(account.BeginsWith(block.c_str())) << account.c_str();
    EXPECT_TRUE((c.registered ? report_ : log_).IsEmpty());
    EXPECT_EQ((Process().ProductFlags & kRestartNeeded) != 0, c.registered);
    if (!c.registered) continue;
    EXPECT_GE(log_.Find("has been successfully registered for replacement.\r\nTemporary file is \""), 0)
        << log_.c_str();
    EXPECT_TRUE(log_.EndsWith("\"\r\nReboot will be required.\r\n\r\n")) << log_.c_str();
    // The temporary file holds the new bytes until the restart moves it into place.
    const int start = log_.Find("Temporary file is \"") + 19;
    const String temporary = log_.Mid(start, log_.Find("\"", start) - start);
    EXPECT_TRUE(CompareFile(temporary, reinterpret_cast<const char*>(kBytes), kSize)) << temporary.c_str();
  }
  Target("locked.bin");
}

// The quick write gives up on a target it cannot place, leaving it as it was, for the full write to deal with.
TEST_F(InstallFileWriter, WriteAtOnceLeavesHeldAndFolderTargets) {
  const String held_target = Target("held.bin");
  ASSERT_TRUE(WriteWholeFile(held_target, "old", 3));
  HANDLE held = CreateFileA(held_target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFileAtOnce(held_target, kBytes, kSize, kNoTime, 0xFFFFFFFF));
  CloseHandle(held);
  EXPECT_TRUE(CompareFile(held_target, "old", 3));
  const String folder = JoinPath(folder_, "a folder.bin");
  CreateFolderTree(folder);
  EXPECT_FALSE(WriteFileAtOnce(folder, kBytes, kSize, kNoTime, 0xFFFFFFFF));
  EXPECT_TRUE(FolderExists(folder));
  RemoveDirectoryA(folder.c_str());
  Target("held.bin");
}

String NotWritten(const String& target) { return "\r\nNot written: " + target + "\r\n"; }

TEST_F(InstallFileWriter, FolderAtTheTargetPathKeepsTheOpenError) {
  const String target = JoinPath(folder_, "a folder.bin");
  CreateFolderTree(target);
  EXPECT_FALSE(Write(target, kNoTime, 0xFFFFFFFF, false));
  EXPECT_STREQ(report_.c_str(), (NotWritten(target) + SystemErrorLine(ERROR_ACCESS_DENIED) + "\r\n").c_str());
  EXPECT_TRUE(FolderExists(target));
  RemoveDirectoryA(target.c_str());
}

// The stand-in writers: each counts the attempt, then fails, writes other bytes or leaves it to the real one.
int g_attempts = 0;
const char kOtherBytes[] = "NEW BYTES";  // as long as kBytes

bool OpenCutAndFail(File& file, const String& target, DWORD error) {
  file.Open(target, kCreateAlways);
  file.Write("ne", 2);
  SetLastError(error);
  return false;
}

bool FailFirstLeavingItOpen(File& file, const String& target, FileContents& contents) {
  if (++g_attempts == 1) return OpenCutAndFail(file, target, ERROR_WRITE_FAULT);
  return OpenAndWriteTarget(file, target, contents);
}

bool WritePartly(File& file, const String& target, FileContents&) {
  ++g_attempts;
  return OpenCutAndFail(file, target, ERROR_DISK_FULL);
}

// As a file system that refuses a read-only file even to this user.
bool RefuseWhileReadOnly(File& file, const String& target, FileContents& contents) {
  ++g_attempts;
  if (GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return OpenAndWriteTarget(file, target, contents);
}

bool WriteOtherBytes(File& file, const String& target, FileContents&) {
  ++g_attempts;
  FileContents other = ContentsInMemory(reinterpret_cast<const uint8_t*>(kOtherBytes), kSize);
  return OpenAndWriteTarget(file, target, other);
}

bool OtherBytesTwice(File& file, const String& target, FileContents& contents) {
  if (g_attempts < 2) return WriteOtherBytes(file, target, contents);
  ++g_attempts;
  return OpenAndWriteTarget(file, target, contents);
}

TEST_F(InstallFileWriter, AttemptsOnCue) {
  const char kNew[] = "new bytes";  // kBytes as text
  constexpr DWORD kNoOldFile = 0xFFFFFFFF;
  struct {
    const char* label;
    TargetWriter writer;
    uint64_t flags;
    DWORD old_file;  // the attributes of a file "old" at the target; kNoOldFile: none
    bool existed;
    bool result;
    int attempts;
    const char* left;  // the target's bytes afterwards; nullptr: no file
    DWORD error;       // the system error of the report's block; 0: a read-back mismatch
    bool registered;   // replaced at the next restart: the block goes to the log
  } cases[] = {
      {"an attempt's handle is closed before the next", FailFirstLeavingItOpen, 0, kNoOldFile, false, true, 2, kNew, 0,
       false},
      {"bit 19 clears the attributes after attempt 1", RefuseWhileReadOnly, kClearAttributes,
       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, true, true, 2, kNew, 0, false},
      {"without bit 19 a read-only target stays", RefuseWhileReadOnly, 0, FILE_ATTRIBUTE_READONLY, false, false, 3,
       "old", ERROR_ACCESS_DENIED, false},
      {"a mismatch on every attempt: deleted, not replaced", WriteOtherBytes, kVerify, FILE_ATTRIBUTE_NORMAL, true,
       false, 3, nullptr, 0, false},
      {"a mismatch twice, then a match", OtherBytesTwice, kVerify, kNoOldFile, false, true, 3, kNew, 0, false},
      {"partly written: deleted", WritePartly, 0, kNoOldFile, false, false, 3, nullptr, ERROR_DISK_FULL, false},
      {"partly written, existed: replaced at the restart", WritePartly, 0, FILE_ATTRIBUTE_NORMAL, true, false, 3,
       nullptr, ERROR_DISK_FULL, true},
  };
  for (auto& c : cases) {
    report_.Clear();
    log_.Clear();
    g_attempts = 0;
    Process().ProductFlags = c.flags;
    const String target = Target("on cue.bin");
    if (c.old_file != kNoOldFile) {
      ASSERT_TRUE(WriteWholeFile(target, "old", 3));
      SetFileAttributesA(target.c_str(), c.old_file);
    }
    EXPECT_EQ(Write(target, kNoTime, 0xFFFFFFFF, c.existed, c.writer), c.result) << c.label;
    EXPECT_EQ(g_attempts, c.attempts) << c.label;
    if (c.left) {
      EXPECT_TRUE(CompareFile(target, c.left, static_cast<int>(strlen(c.left)))) << c.label;
    } else {
      EXPECT_FALSE(FileExists(target)) << c.label;
    }
    EXPECT_EQ((Process().ProductFlags & kRestartNeeded) != 0, c.registered) << c.label;
    if (c.result) {
      EXPECT_TRUE(report_.IsEmpty() && log_.IsEmpty()) << c.label << report_.c_str() << log_.c_str();
      continue;
    }
    const String block = c.error ? NotWritten(target) + SystemErrorLine(c.error) + "\r\n" : "Not written: " + target +
                                                                                            "\r\n\r\n";
    if (!c.registered) {
      EXPECT_STREQ(report_.c_str(), block.c_str()) << c.label;
      EXPECT_TRUE(log_.IsEmpty()) << c.label << log_.c_str();
      continue;
    }
    EXPECT_TRUE(report_.IsEmpty()) << c.label << report_.c_str();
    EXPECT_TRUE(log_.BeginsWith(block.c_str())) << c.label << log_.c_str();
    // The temporary file lies beside the target, on its volume, and holds the new bytes.
    const int start = log_.Find("Temporary file is \"") + 19;
    const String temporary = log_.Mid(start, log_.Find("\"", start) - start);
    EXPECT_TRUE(FolderPart(temporary).EqualsIgnoreCase(ShortPath(folder_))) << temporary.c_str();
    EXPECT_TRUE(CompareFile(temporary, kNew, kSize)) << temporary.c_str();
    DeleteFileA(temporary.c_str());
  }
  Target("on cue.bin");
}

}  // namespace
