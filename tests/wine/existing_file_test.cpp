// Files already on the disk: existence (also while another handle holds the file without sharing), the
// last-write time and size from the folder entry, and the version text of real version resources.
#include <windows.h>

#include <gtest/gtest.h>

#include "actions/existing_file.h"
#include "actions/file_version.h"
#include "core/file.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_folder.h"

namespace {

// The folder's contents stay from one run to the next, so a test writes the files it needs itself.
// A failure to create the folder is not reported here; it shows at the first write.
String TestFolder(const char* name) {
  String folder = JoinPath(GetStartupPaths().temp_dir, FormatString("varnobe_existing_%s", name));
  CreateFolderTree(folder);
  return folder;
}

// A handle that keeps the file open with no sharing at all while the test runs.
struct HeldFile {
  // OPEN_ALWAYS creates the file if it is missing, so a test may hold a path it never wrote. An
  // open that fails leaves INVALID_HANDLE_VALUE, which the test has to check.
  explicit HeldFile(const String& path)
      : handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr)) {}
  ~HeldFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  HANDLE handle;
};

TEST(FileExists, FilesFoldersAndFilesInUse) {
  const String folder = TestFolder("exists");
  const String file = JoinPath(folder, "here.txt");
  ASSERT_TRUE(WriteWholeFile(file, "abc", 3));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(JoinPath(folder, "missing.txt")));
  EXPECT_FALSE(FileExists(JoinPath(folder, "no folder\\missing.txt")));
  // A folder has attributes too, so a lookup that only asks whether the path exists would wrongly
  // accept it.
  EXPECT_FALSE(FileExists(folder));
  EXPECT_FALSE(FileExists(""));

  const String held_path = JoinPath(folder, "held.txt");
  HeldFile held(held_path);
  ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
  const DWORD start = GetTickCount();
  EXPECT_TRUE(FileExists(held_path));
  // An open that goes through its sharing retries pauses five times for 100 ms, about 500 ms in
  // all, so 300 ms tells the two ways apart.
  EXPECT_LT(GetTickCount() - start, 300u) << "a file in use must not cost the sharing retries";
}

TEST(ReadExistingFileFacts, LocalTimeAndSizeAlsoInUse) {
  const String folder = TestFolder("facts");
  const String path = JoinPath(folder, "timed.bin");
  ASSERT_TRUE(WriteWholeFile(path, "0123456789", 10));
  // 5 January 2007, 15:04:08 local time.
  SYSTEMTIME local = {2007, 1, 5, 5, 15, 4, 8, 0};
  FILETIME local_time, utc;
  ASSERT_TRUE(SystemTimeToFileTime(&local, &local_time));
  // This conversion applies the zone offset in force today, not that of January 2007. Hour 15
  // comes back when the reader converts with the same offset.
  ASSERT_TRUE(LocalFileTimeToFileTime(&local_time, &utc));
  {
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &utc));
    // The handle must be closed before HeldFile opens the path, because an open without sharing
    // fails while another handle exists.
    CloseHandle(handle);
  }
  HeldFile held(path);
  ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
  ExistingFileFacts facts;
  ASSERT_TRUE(ReadExistingFileFacts(path, facts));
  EXPECT_EQ(facts.size, 10);
  EXPECT_EQ(facts.last_write.date.year, 2007);
  EXPECT_EQ(facts.last_write.date.month, 1);
  EXPECT_EQ(facts.last_write.date.day, 5);
  // Weekdays count from 1 for Sunday, so a Friday is 6.
  EXPECT_EQ(facts.last_write.date.weekday, 6);
  EXPECT_EQ(facts.last_write.hour, 15);
  EXPECT_EQ(facts.last_write.minute, 4);
  EXPECT_EQ(facts.last_write.second, 8);

  EXPECT_FALSE(ReadExistingFileFacts(JoinPath(folder, "missing.bin"), facts));
  EXPECT_FALSE(ReadExistingFileFacts(folder, facts));
  // A folder search would match timed.bin with this pattern; a name with wildcards must still be
  // refused.
  EXPECT_FALSE(ReadExistingFileFacts(JoinPath(folder, "*.bin"), facts));
}

TEST(InstalledVersionText, RealVersionResources) {
  const String here = FolderPart(ProgramFilePath());
  struct {
    const char* file;
    const char* version;
  } cases[] = {
      {"version_2050.dll", "0000000002.0000000000.0000000005.0000000000"},  // its own translation's block
      {"version_205.dll", "0000000002.0000000000.0000000005"},              // the default block
      {"version_none.dll", ""},
      {"missing.dll", ""},
  };
  // Each part has ten digits, so a plain text comparison puts version 2 before version 10. A file
  // without a version resource and a missing file both give an empty text.
  for (auto& c : cases) EXPECT_STREQ(InstalledVersionText(JoinPath(here, c.file)).c_str(), c.version) << c.file;
}

}  // namespace
