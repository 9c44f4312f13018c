// Deleting and replacing files at the next restart: PendingFileRenameOperations on the NT family, the
// "[rename]" section of wininit.ini on Windows 98 (this program also runs posing as 98). The test removes
// both registrations before and after each case, so the next Wine session in the prefix has nothing to do.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "actions/install_file_writer.h"
#include "actions/restart_files.h"
#include "actions/windows_restart.h"
#include "core/array.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/windows_version.h"
#include "startup/process_state.h"

namespace {

constexpr char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPendingValue[] = "PendingFileRenameOperations";

struct PendingRename {
  String from;
  String to;  // "" for a deletion; a replacement's target begins with "!"
};

// The registered operations in their order: pairs of texts in one REG_MULTI_SZ.
Array<PendingRename> PendingRenames() {
  Array<PendingRename> renames;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return renames;
  DWORD size = 0;
  String bytes;
  if (RegQueryValueExA(key, kPendingValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0) {
    bytes.SetLength(static_cast<int>(size));
    RegQueryValueExA(key, kPendingValue, nullptr, nullptr, reinterpret_cast<BYTE*>(bytes.Data()), &size);
  }
  RegCloseKey(key);
  int at = 0;
  while (at < bytes.Length() && bytes[at] != '\0') {
    PendingRename rename;
    rename.from = String(bytes.c_str() + at);
    at += rename.from.Length() + 1;
    rename.to = String(bytes.c_str() + at, bytes.Length() - at);
    at += rename.to.Length() + 1;
    renames.Append(rename);
  }
  return renames;
}

String NtPath(const String& path) { return FormatString("\\??\\%s", path.c_str()); }

String WininitPath() { return JoinPath(GetStartupPaths().windows_dir, "wininit.ini"); }

String WininitText() {
  String text;
  ReadWholeFile(WininitPath(), text);
  return text;
}

void ForgetRegistrations() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, kPendingValue);
    RegCloseKey(key);
  }
  DeleteFileA(WininitPath().c_str());
}

class RestartFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetRegistrations();
    folder_ = JoinPath(GetStartupPaths().temp_dir, "varnobe restart files");
    CreateFolderTree(folder_);
  }
  void TearDown() override { ForgetRegistrations(); }

  // A file with a long name, so that its short path differs from it.
  String MakeFile(const char* name, const char* bytes = "old") {
    String path = JoinPath(folder_, name);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(WriteWholeFile(path, bytes, static_cast<int>(strlen(bytes))));
    return path;
  }

  String folder_;
};

bool Exists(const String& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(RestartFilesTest, RemoveNow) {
  String path = MakeFile("Read Only Removed Now.txt");
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(RemoveFile(path, kRemoveNow));
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(RemoveFile(path, kRemoveNow));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(RemoveFile(" \t", kRemoveNow));
  EXPECT_FALSE(RemoveFile("", kRemoveAtRestart));
  EXPECT_TRUE(PendingRenames().IsEmpty());
  EXPECT_FALSE(Exists(WininitPath()));
}

TEST_F(RestartFilesTest, RemoveAtRestart) {
  String path = MakeFile("Read Only Removed Later.txt");
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  String short_path = ShortPath(path);
  ASSERT_FALSE(short_path.Equals(path));
  ASSERT_TRUE(RemoveFile(path, kRemoveAtRestart));
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  String other_case = path;
  other_case.MakeUpper();
  EXPECT_TRUE(IsRemovalScheduled(other_case));
  EXPECT_FALSE(IsRemovalScheduled(JoinPath(folder_, "never removed.txt")));

  Array<PendingRename> pending = PendingRenames();
  if (IsWindowsNT()) {
    ASSERT_EQ(pending.Count(), 1);
    EXPECT_STREQ(pending[0].from.c_str(), NtPath(path).c_str());
    EXPECT_STREQ(pending[0].to.c_str(), "");
    EXPECT_FALSE(Exists(WininitPath()));
  } else {
    EXPECT_TRUE(pending.IsEmpty());
    EXPECT_STREQ(WininitText().c_str(), FormatString("\r\n[rename]\r\nNUL=%s", short_path.c_str()).c_str());
  }
}

// A deletion registered before a replacement of the same file never removes the new file: on NT it is
// carried out first, in wininit.ini it gives way to the replacement. The target's short name is the one it
// had before ReplaceAtRestart deleted it.
TEST_F(RestartFilesTest, ReplaceAfterRemoval) {
  String target = MakeFile("Replaced At Restart.dll");
  String temporary = MakeFile("Replacement Bytes.tmp", "new");
  String short_target = ShortPath(target);
  String short_temporary = ShortPath(temporary);
  ASSERT_FALSE(short_target.Equals(target));
  ASSERT_TRUE(RemoveFile(target, kRemoveAtRestart));
  // Held without sharing, the temporary file still counts as present.
  HANDLE held = CreateFileA(temporary.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ReplaceAtRestart(temporary, target));
  CloseHandle(held);
  EXPECT_FALSE(Exists(target));  // not in use, so deleted at once
  EXPECT_TRUE(Exists(temporary));

  Array<PendingRename> pending = PendingRenames();
  if (IsWindowsNT()) {
    ASSERT_EQ(pending.Count(), 2);
    EXPECT_STREQ(pending[0].from.c_str(), NtPath(target).c_str());
    EXPECT_STREQ(pending[0].to.c_str(), "");
    EXPECT_STREQ(pending[1].from.c_str(), NtPath(temporary).c_str());
    EXPECT_STREQ(pending[1].to.c_str(), ("!" + NtPath(target)).c_str());
  } else {
    EXPECT_TRUE(pending.IsEmpty());
    // The deletion gives way: carried out by the target's short name, it would bring the file back under it.
    String expected = FormatString("\r\n[rename]\r\n%s=%s", short_target.c_str(), short_temporary.c_str());
    EXPECT_STREQ(WininitText().c_str(), expected.c_str());
  }
}

// A file written where this run registered a deletion for the restart waits for the restart too: written
// now, the restart would delete it.
TEST_F(RestartFilesTest, WrittenAfterScheduledRemoval) {
  const uint64_t saved_flags = Process().ProductFlags;
  Process().ProductFlags = 0;
  String target = MakeFile("Removed Then Written.dll");
  String short_target = ShortPath(target);
  ASSERT_TRUE(RemoveFile(target, kRemoveAtRestart));
  const uint8_t bytes[] = {'n', 'e', 'w'};
  const int32_t no_time[6] = {0, 0, 0, -1, -1, -1};
  String report;
  String log;
  FileContents contents = ContentsInMemory(bytes, 3);
  EXPECT_FALSE(WriteInstallFile(target, contents, no_time, 0xFFFFFFFF, false, report, log));
  const bool restart_needed = (Process().ProductFlags >> 14) & 1u;
  Process().ProductFlags = saved_flags;
  EXPECT_TRUE(report.IsEmpty()) << report.c_str();
  EXPECT_TRUE(log.BeginsWith(("\"" + target + "\" has been successfully registered for replacement.").c_str()))
      << log.c_str();
  EXPECT_TRUE(restart_needed);
  const int start = log.Find("Temporary file is \"") + 19;
  const String temporary = log.Mid(start, log.Find("\"", start) - start);
  EXPECT_TRUE(FolderPart(temporary).EqualsIgnoreCase(ShortPath(folder_))) << temporary.c_str();
  EXPECT_TRUE(CompareFile(temporary, "new", 3));

  Array<PendingRename> pending = PendingRenames();
  if (IsWindowsNT()) {
    ASSERT_EQ(pending.Count(), 2);
    EXPECT_STREQ(pending[0].from.c_str(), NtPath(target).c_str());
    EXPECT_STREQ(pending[0].to.c_str(), "");
    EXPECT_STREQ(pending[1].from.c_str(), NtPath(temporary).c_str());
    EXPECT_STREQ(pending[1].to.c_str(), ("!" + NtPath(target)).c_str());
  } else {
    EXPECT_TRUE(pending.IsEmpty());
    String expected = FormatString("\r\n[rename]\r\n%s=%s", short_target.c_str(), temporary.c_str());
    EXPECT_STREQ(WininitText().c_str(), expected.c_str());
  }
  DeleteFileA(temporary.c_str());
}

TEST_F(RestartFilesTest, ReplaceRefusals) {
  String target = MakeFile("Kept Target.txt");
  String missing = JoinPath(folder_, "no such temporary.tmp");
  struct {
    String temporary;
    String target;
    bool result;
    DWORD error;  // checked when not 0
  } cases[] = {
      {"", target, false, ERROR_INVALID_PARAMETER},
      {target, "  ", false, ERROR_INVALID_PARAMETER},
      {missing, target, false, 0},
      {target, target, true, 0},  // the same path: nothing to do
  };
  for (auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(ReplaceAtRestart(c.temporary, c.target), c.result) << c.temporary.c_str();
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.temporary.c_str();
    }
  }
  EXPECT_TRUE(Exists(target));
  EXPECT_TRUE(PendingRenames().IsEmpty());
  EXPECT_FALSE(Exists(WininitPath()));
}

TEST_F(RestartFilesTest, RenameEntryInExistingWininit) {
  const char existing[] = "[boot]\r\nshell=x\r\n[Rename]\r\nNUL=C:\\OLD.TXT\r\n\r\n[other]\r\nk=v\r\n";
  ASSERT_TRUE(WriteWholeFile(WininitPath(), existing, static_cast<int>(sizeof(existing) - 1)));
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(AddRenameEntry("NUL", " "));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_FALSE(AddRenameEntry("", "C:\\X"));
  EXPECT_TRUE(AddRenameEntry("C:\\APP\\MAIN.EXE", "C:\\APP\\VNB1.TMP"));
  EXPECT_STREQ(WininitText().c_str(),
               "[boot]\r\nshell=x\r\n[Rename]\r\nNUL=C:\\OLD.TXT\r\nC:\\APP\\MAIN.EXE=C:\\APP\\VNB1.TMP\r\n\r\n"
               "[other]\r\nk=v\r\n");
}

TEST(ShortPath, ExistingAndMissing) {
  String folder = JoinPath(GetStartupPaths().temp_dir, "varnobe restart files");
  CreateFolderTree(folder);
  String missing = JoinPath(folder, "missing long file name.txt");
  EXPECT_STREQ(ShortPath(missing).c_str(), missing.c_str());
  EXPECT_STREQ(ShortPath("").c_str(), "");
  char expected[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameA(folder.c_str(), expected, MAX_PATH), 0u);
  EXPECT_STREQ(ShortPath(folder).c_str(), expected);
}

// What the process token reports for the privilege: enabled or not.
bool PrivilegeEnabled(const char* name) {
  LUID luid = {};
  if (!LookupPrivilegeValueA(nullptr, name, &luid)) return false;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  PRIVILEGE_SET set = {};
  set.PrivilegeCount = 1;
  set.Privilege[0].Luid = luid;
  BOOL enabled = FALSE;
  PrivilegeCheck(token, &set, &enabled);
  CloseHandle(token);
  return enabled != FALSE;
}

TEST(SetProcessPrivilege, EnablesAndDrops) {
  SetProcessPrivilege("SeShutdownPrivilege", true);
  EXPECT_TRUE(PrivilegeEnabled("SeShutdownPrivilege"));
  SetProcessPrivilege("SeShutdownPrivilege", false);
  EXPECT_FALSE(PrivilegeEnabled("SeShutdownPrivilege"));
  SetProcessPrivilege("SeNoSuchPrivilege", true);  // unknown names change nothing
}

}  // namespace
