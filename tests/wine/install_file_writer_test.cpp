// Writing installed files: bytes, file times given in local time, attributes under their mask, the
// attributes cleared for a second attempt, the read-back check, the failure block with the system's text,
// and the replacement at the next restart for a locked file.
#include "actions/install_file_writer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "core/file.h"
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
  bool Write(const String& target, const int32_t (&time)[6], uint32_t attributes, bool existed) {
    return WriteInstallFile(target, kBytes, kSize, time, attributes, existed, report_, log_);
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
  for (auto& c : cases) {
    const String target = Target("timed.bin");
    const String label = FormatString("%d-%d-%d %d:%d:%d attributes %X", c.time[0], c.time[1], c.time[2], c.time[3],
                                      c.time[4], c.time[5], c.attributes);
    ASSERT_TRUE(Write(target, c.time, c.attributes, false)) << label.c_str();
    EXPECT_TRUE(CompareFile(target, reinterpret_cast<const char*>(kBytes), kSize)) << label.c_str();
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & 0x1127, StoredAttributes(Target("probe.bin"), c.expected_attributes))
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

}  // namespace
