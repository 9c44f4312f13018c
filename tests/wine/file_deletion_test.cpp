// The deletions before extraction on real files: each condition, attributes, files in use, the records that
// are refused, and an invalid date that matches nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/file_deletion.h"
#include "actions/folder_variables.h"
#include "actions/restart_files.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "startup/install_script_load.h"
#include "startup/process_state.h"

namespace {

// Windows keeps the renames and deletions due at the next start in a value of this key; FileInUse
// clears it after scheduling one.
constexpr char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";

struct FileSpec {
  const char* name;
  int size;
  WORD year, month, day, hour, minute, second;  // last-write time, local
};

// The deletion list, the process flags and the install folders are global, so SetUp puts them into
// a known state and TearDown clears the list and flags and restores the folders. The log and error
// report in run_ start empty, because the framework builds a new fixture object for each test.
class FileDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = JoinPath(GetStartupPaths().temp_dir, "varnobe deletions");
    CreateFolderTree(JoinPath(folder_, "sub"));
    // The copy has to be taken before install_dir is changed, or TearDown would restore the test
    // folder. It also brings back the shared_dir that RefusedRecords empties.
    saved_folders_ = CurrentInstallFolders();
    CurrentInstallFolders().install_dir = folder_;
    Process().AutomaticMode = true;
    Process().ProductFlags = 0;
    Settings().file_deletions.Clear();
  }
  void TearDown() override {
    CurrentInstallFolders() = saved_folders_;
    Settings().file_deletions.Clear();
    Process().ProductFlags = 0;
  }

  String Make(const FileSpec& spec) {
    const String path = JoinPath(folder_, spec.name);
    // A file left read-only or hidden by an earlier run could not be overwritten. If there is no
    // such file yet, the call fails without effect.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    String bytes;
    bytes.SetLength(spec.size);
    EXPECT_TRUE(WriteWholeFile(path, bytes.c_str(), spec.size)) << path.c_str();
    SYSTEMTIME local = {spec.year, spec.month, 0, spec.day, spec.hour, spec.minute, spec.second, 0};
    FILETIME local_time, utc;
    SystemTimeToFileTime(&local, &local_time);
    LocalFileTimeToFileTime(&local_time, &utc);
    // The time is set through a second handle after the content is written, since the write itself
    // would move the last-write time to now.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &utc);
    CloseHandle(file);
    return path;
  }

  // Appends to the global list that DeleteListedFiles walks. Condition 0 deletes without a test, 1
  // to 3 compare the last-write time with the value, and 4 to 6 compare the size. A pattern
  // without a folder is looked up in install_dir.
  void AddRecord(const char* pattern, int condition, const char* value, uint32_t options = 0) {
    FileDeletion record;
    record.pattern = pattern;
    record.condition = static_cast<uint8_t>(condition);
    record.value = value;
    record.options = options;
    Settings().file_deletions.Append(record);
  }

  String At(const char* name) const { return JoinPath(folder_, name); }

  String folder_;
  InstallFolders saved_folders_;
  InstallRun run_;
};

// Asking for the attributes does not open the file's data, so this also answers for a file that
// another handle holds without sharing.
bool Exists(const String& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(FileDeletionTest, EachCondition) {
  const FileSpec files[] = {
      {"d1_old.dat", 10, 2007, 1, 4, 12, 0, 0},   {"d1_same.dat", 10, 2007, 1, 5, 15, 4, 9},
      {"d1_new.dat", 10, 2007, 1, 6, 8, 0, 0},    {"d2_early.dat", 10, 2007, 1, 5, 8, 0, 0},
      {"d2_late.dat", 10, 2007, 1, 5, 20, 0, 0},  {"d3_day.dat", 10, 2007, 1, 5, 23, 59, 58},
      {"d3_next.dat", 10, 2007, 1, 6, 0, 0, 1},   {"s_99.bin", 99, 2010, 6, 1, 12, 0, 0},
      {"s_100.bin", 100, 2010, 6, 1, 12, 0, 0},   {"s_101.bin", 101, 2010, 6, 1, 12, 0, 0},
  };
  for (const FileSpec& spec : files) Make(spec);
  // Only 15:04:09 on the 5th matches; the files of the 4th and the 6th show that neither earlier
  // nor later times count as equal.
  AddRecord("d1_*.dat", 1, "January 5th, 2007 3:04:09 pm");     // equal, to the second
  // The time of day counts here: on the same date, 8:00 is before the 12:00 limit and stays, while
  // 20:00 goes.
  AddRecord("d2_*.dat", 2, "1/5/2007 12:00");                   // same or later
  // Without a time the whole day is included: 23:59:58 on the 5th is deleted, and 0:00:01 on the
  // 6th is kept.
  AddRecord("d3_*.dat", 3, "1/5/2007");                         // same or earlier, the day alone
  AddRecord("s_*.bin", 4, "100");
  DeleteListedFiles(run_);
  struct {
    const char* name;
    bool deleted;
  } expected[] = {
      {"d1_old.dat", false}, {"d1_same.dat", true},  {"d1_new.dat", false}, {"d2_early.dat", false},
      {"d2_late.dat", true}, {"d3_day.dat", true},   {"d3_next.dat", false}, {"s_99.bin", false},
      {"s_100.bin", true},   {"s_101.bin", false},
  };
  for (auto& e : expected) EXPECT_EQ(Exists(At(e.name)), !e.deleted) << e.name;
  EXPECT_GE(run_.install_log.Find(FormatString("Deleted file: %s\r\n", At("d1_same.dat").c_str()).c_str()), 0)
      << run_.install_log.c_str();
  EXPECT_TRUE(run_.error_report.IsEmpty());

  // The first run left the files of 99 and 101 bytes, and the two new records together must remove
  // both. The first value has words before its number, which must not prevent the comparison.
  Settings().file_deletions.Clear();
  AddRecord("s_*.bin", 5, "at least 100");
  AddRecord("s_*.bin", 6, "99");
  DeleteListedFiles(run_);
  EXPECT_FALSE(Exists(At("s_99.bin")));
  EXPECT_FALSE(Exists(At("s_101.bin")));
}

TEST_F(FileDeletionTest, ExpandsRecursesAndClearsAttributes) {
  const String top = Make({"hidden.tmp", 1, 2020, 1, 1, 0, 0, 0});
  const String below = Make({"sub\\readonly.tmp", 1, 2020, 1, 1, 0, 0, 0});
  const String kept = Make({"kept.txt", 1, 2020, 1, 1, 0, 0, 0});
  SetFileAttributesA(top.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // Windows refuses to delete a read-only file, so the attribute has to be cleared before the
  // deletion can succeed.
  SetFileAttributesA(below.c_str(), FILE_ATTRIBUTE_READONLY);
  AddRecord("%InstallDir%\\*.tmp /s", 0, "");
  DeleteListedFiles(run_);
  EXPECT_FALSE(Exists(top));
  EXPECT_FALSE(Exists(below));
  EXPECT_TRUE(Exists(kept));
  // The expanded pattern is written back into the record, with the /s switch still at its end.
  EXPECT_STREQ(Settings().file_deletions[0].pattern.c_str(), (folder_ + "\\*.tmp /s").c_str());
  const String log = FormatString("Deleted file: %s\r\nDeleted file: %s\r\n", top.c_str(), below.c_str());
  // The comparison is exact: the file of the top folder is logged before that of the subfolder,
  // and a further .tmp file below the folder would add a line and fail the test.
  EXPECT_STREQ(run_.install_log.c_str(), log.c_str());
}

TEST_F(FileDeletionTest, FileInUse) {
  const String path = Make({"busy.tmp", 1, 2020, 1, 1, 0, 0, 0});
  // With no sharing allowed, not even for deletion, DeleteFile fails for as long as this handle is
  // open.
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  AddRecord("busy.tmp", 0, "");
  DeleteListedFiles(run_);
  EXPECT_TRUE(Exists(path));
  EXPECT_TRUE(run_.install_log.BeginsWith(FormatString("Failed to delete file '%s': ", path.c_str()).c_str()))
      << run_.install_log.c_str();
  EXPECT_TRUE(run_.install_log.EndsWith("\r\n"));
  EXPECT_FALSE(run_.install_log.EndsWith("\r\n\r\n"));  // the system's text stays on the line
  EXPECT_FALSE(FlagSet(Process().ProductFlags, 14));

  run_.install_log.Clear();
  // The same record runs again while the file is still held. Option 2 turns the failure into a
  // removal at the next restart, and only this second run may set flag 14.
  Settings().file_deletions[0].options = 2;
  DeleteListedFiles(run_);
  CloseHandle(held);
  EXPECT_TRUE(run_.install_log.BeginsWith(FormatString("File '%s' will be deleted after rebooting: ",
                                                       path.c_str()).c_str()))
      << run_.install_log.c_str();
  EXPECT_TRUE(FlagSet(Process().ProductFlags, 14));
  EXPECT_TRUE(IsRemovalScheduled(path));
  EXPECT_TRUE(run_.error_report.IsEmpty()) << run_.error_report.c_str();
  HKEY key = nullptr;
  // A scheduled removal may be recorded in the registry or in wininit.ini. Both are cleared, so
  // that later tests and runs do not start with a pending one.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "PendingFileRenameOperations");
    RegCloseKey(key);
  }
  DeleteFileA(JoinPath(GetStartupPaths().windows_dir, "wininit.ini").c_str());
}

// An empty folder variable would make the pattern root-relative; a walk of a whole drive or of the Windows
// folder is never made. The guard files outside the test folder must survive.
TEST_F(FileDeletionTest, RefusedRecords) {
  const String root_file = "C:\\varnobe_guard.tmp";
  ASSERT_TRUE(WriteWholeFile(root_file, "x", 1));
  const String windows_file = JoinPath(GetStartupPaths().windows_dir, "varnobe_guard.tmp");
  ASSERT_TRUE(WriteWholeFile(windows_file, "x", 1));
  CurrentInstallFolders().shared_dir = "";
  // With shared_dir empty this would expand to \varnobe_guard.tmp and, with /s, walk the whole
  // current drive.
  AddRecord("%SharedDir%\\varnobe_guard.tmp /s", 0, "");
  // Steps above the root stay at the root, so the number of ".." only has to be at least the depth
  // of the test folder.
  AddRecord("%InstallDir%\\..\\..\\..\\..\\..\\..\\varnobe_guard.tmp /s", 0, "");
  AddRecord("%WinDir%\\varnobe_guard.tmp /s", 0, "");
  AddRecord("C:\\varnobe_guard.tmp /s", 0, "");
  DeleteListedFiles(run_);
  EXPECT_TRUE(Exists(root_file));
  EXPECT_TRUE(Exists(windows_file));
  // The log quotes the record as it was written, before expansion, and names the variable that had
  // no value.
  EXPECT_GE(run_.install_log.Find("Not deleting '%SharedDir%\\varnobe_guard.tmp /s': %SharedDir% has no value"), 0)
      << run_.install_log.c_str();
  int refusals = 0;
  // The search resumes one character after each hit, so a line is counted once; four records must
  // give four refusals.
  for (int at = 0; (at = run_.install_log.Find("Not deleting '", at)) >= 0; ++at) ++refusals;
  EXPECT_EQ(refusals, 4) << run_.install_log.c_str();
  EXPECT_LT(run_.install_log.Find("Deleted file"), 0);

  // The same file named alone, without a walk, is deleted as asked.
  Settings().file_deletions.Clear();
  AddRecord("C:\\varnobe_guard.tmp", 0, "");
  DeleteListedFiles(run_);
  EXPECT_FALSE(Exists(root_file));
  DeleteFileA(windows_file.c_str());
}

// An invalid date ends the run only when a file matched; with no match nothing happens.
TEST_F(FileDeletionTest, InvalidDateWithoutMatch) {
  const String path = Make({"present.tmp", 1, 2020, 1, 1, 0, 0, 0});
  // The record with the bad date comes first, so the deletion of present.tmp also proves that the
  // run went on past it.
  AddRecord("absent*.xyz", 2, "no date at all");
  AddRecord("present.tmp", 0, "");
  DeleteListedFiles(run_);
  EXPECT_FALSE(Exists(path));
}

}  // namespace
