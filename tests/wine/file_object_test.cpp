// The core file object on the real file system: result codes, sharing retries against a second process,
// read-only files, block reads and writes, whole-file operations and temporary names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/file.h"
#include "core/file_result.h"
#include "core/folder.h"
#include "core/path.h"
#include "core/startup_paths.h"
#include "core/system_error.h"

namespace {

// These two variables carry the path and the time from HoldFile to the second process, which runs
// this same program.
constexpr char kHoldEnv[] = "VARNOBE_TEST_HOLD_FILE";
constexpr char kHoldMsEnv[] = "VARNOBE_TEST_HOLD_MS";

// Started as a second process with kHoldEnv set, this program holds that file open without sharing for
// kHoldMsEnv milliseconds and ends before any test runs.
struct FileHolder {
  // Runs while global objects are being constructed, before main, at every start of the program.
  // Without the variable it returns at once and the tests run as usual. It uses only system and C
  // library calls, so it does not depend on other globals that may not be constructed yet.
  FileHolder() {
    char path[MAX_PATH] = {};
    char ms[32] = {};
    if (!GetEnvironmentVariableA(kHoldEnv, path, sizeof(path))) return;
    GetEnvironmentVariableA(kHoldMsEnv, ms, sizeof(ms));
    // OPEN_ALWAYS creates the file, so a test can have a path held that it never wrote.
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    Sleep(static_cast<DWORD>(std::atoi(ms)));
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    ExitProcess(file != INVALID_HANDLE_VALUE ? 0 : 1);
  }
} g_holder;

String TestFolder(const char* name) {
  String folder = JoinPath(GetStartupPaths().temp_dir, FormatString("varnobe_file_%s", name));
  CreateFolderTree(folder);
  return folder;
}

// Starts the holder on `path` and waits until the file is really held.
HANDLE HoldFile(const String& path, int ms) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  SetEnvironmentVariableA(kHoldEnv, path.c_str());
  SetEnvironmentVariableA(kHoldMsEnv, IntText(ms).c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  String command = FormatString("\"%s\"", self);
  BOOL started = CreateProcessA(self, const_cast<char*>(command.c_str()), nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, &startup, &process);
  // The child received its copy of the environment when it was created. The variables must go
  // again, or a process started later, such as the child of a death test, would become a holder
  // instead of running its test.
  SetEnvironmentVariableA(kHoldEnv, nullptr);
  SetEnvironmentVariableA(kHoldMsEnv, nullptr);
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  for (int i = 0; i < 200; ++i) {  // at most 10 s
    // Three outcomes are possible: the file is missing, it opens because the holder has not
    // reached it yet, or it is refused with a sharing violation, which ends the wait. A probe that
    // opens is closed before the pause, as it would itself keep the holder out.
    HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) break;
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    Sleep(50);
  }
  // The caller owns this handle and passes it to EndHolder. It is also returned if the 10 s pass
  // without the file being seen as held.
  return process.hProcess;
}

// Waiting for the end of the process ensures that the file is released before the test returns; a
// holder still running after 10 s is left alone.
void EndHolder(HANDLE process) {
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

TEST(FileObject, OpenResultCodes) {
  String folder = TestFolder("codes");
  String existing = JoinPath(folder, "exists.txt");
  ASSERT_TRUE(WriteWholeFile(existing, "abc", 3));
  // A missing file and a missing folder on the way to it have different codes, and an empty path
  // counts as an invalid name, not as a file that was not found.
  struct {
    String path;
    uint32_t mode;
    int code;
  } cases[] = {
      {existing, kOpenExisting, kFileOpened},
      {JoinPath(folder, "none.txt"), kOpenExisting, kFileNotFound},
      {JoinPath(folder, "no\\such\\dir\\f.txt"), kOpenExisting, kFileNoFolder},
      {"", kOpenExisting, kFileInvalidName},
      {existing, kCreateNew, kFileExists},
      {JoinPath(folder, "bad<name>.txt"), kCreateAlways, kFileInvalidName},
  };
  for (auto& c : cases) {
    File file;
    EXPECT_EQ(file.Open(c.path, c.mode), c.code) << c.path.c_str();
    EXPECT_STREQ(file.LastError().c_str(), FileResultText(c.code)) << c.path.c_str();
  }
}

TEST(FileObject, ReadOnlyAndDeniedOpens) {
  String folder = TestFolder("readonly");
  String path = JoinPath(folder, "ro.txt");
  // An earlier run that stopped halfway may have left the file read-only, and the write below
  // would then fail.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(WriteWholeFile(path, "data", 4));
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  File file;
  // Without kNoWrite the open would ask for write access, which Windows refuses for a read-only
  // file.
  EXPECT_EQ(file.Open(path, kOpenExisting | kNoWrite | kShareRead), kFileOpened);
  char buffer[4];
  EXPECT_TRUE(file.Read(buffer, 4));
  file.Close();
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

  // Wine run as root may write a read-only file (code 12 is checked by the host tests of the error
  // mapping), so the refusal comes from a folder, which no one opens for writing.
  String denied = JoinPath(folder, "denied");
  CreateFolderTree(denied);
  EXPECT_EQ(file.Open(denied, kOpenExisting), kFileAccessDenied);
  EXPECT_STREQ(file.LastError().c_str(), "Access denied.");
}

TEST(FileObject, SharingViolationIsTriedSixTimes) {
  String path = JoinPath(TestFolder("sharing"), "held.txt");
  // The hold has to outlast both opens below, of which the second alone takes about 500 ms.
  HANDLE holder = HoldFile(path, 1500);
  ASSERT_NE(holder, nullptr);
  File file;
  DWORD start = GetTickCount();
  EXPECT_EQ(file.Open(path, kOpenExisting | kNoSharingRetries), kFileLocked);
  DWORD once = GetTickCount() - start;
  start = GetTickCount();
  EXPECT_EQ(file.Open(path, kOpenExisting), kFileLocked);
  DWORD six = GetTickCount() - start;
  EXPECT_STREQ(file.LastError().c_str(), "The file is locked by another application.");
  // Five pauses of 100 ms lie between the six attempts; a single attempt does not pause.
  EXPECT_GE(six, 480u);
  EXPECT_LT(once, six);
  EndHolder(holder);
}

TEST(FileObject, SharingRetriesWaitForARelease) {
  String path = JoinPath(TestFolder("release"), "held.txt");
  // The time must be longer than the 50 ms between the probes of HoldFile, so that the hold is
  // noticed, and shorter than the 500 ms of retries. With attempts about every 100 ms, the file
  // opens by the fourth or so.
  HANDLE holder = HoldFile(path, 250);
  ASSERT_NE(holder, nullptr);
  File file;
  EXPECT_EQ(file.Open(path, kOpenExisting), kFileOpened);
  file.Close();
  EndHolder(holder);
}

TEST(FileObject, BlockReadAndWriteFailures) {
  String path = JoinPath(TestFolder("blocks"), "b.bin");
  File file;
  char buffer[8] = {};
  EXPECT_FALSE(file.Read(buffer, 4));
  EXPECT_STREQ(file.LastError().c_str(), "File not open");
  ASSERT_EQ(file.Open(path, kCreateAlways | kNoRead), kFileOpened);
  EXPECT_TRUE(file.Write("12345", 5));
  // A null pointer is accepted when there is nothing to write; only the negative size below is an
  // error.
  EXPECT_TRUE(file.Write(nullptr, 0));
  EXPECT_FALSE(file.Write("x", -1));
  EXPECT_STREQ(file.LastError().c_str(), "Illegal block size");
  EXPECT_FALSE(file.Read(buffer, 1));
  EXPECT_STREQ(file.LastError().c_str(), "Read access denied");
  // The object is opened again without a Close in between, now for reading only. The size of 5
  // shows that the refused calls added nothing to the file.
  ASSERT_EQ(file.Open(path, kOpenExisting | kNoWrite), kFileOpened);
  EXPECT_EQ(file.Size(), 5);
  EXPECT_TRUE(file.Read(buffer, 0));
  EXPECT_FALSE(file.Read(buffer, -3));
  EXPECT_STREQ(file.LastError().c_str(), "Illegal block size -3");
  EXPECT_FALSE(file.Read(nullptr, 3));
  EXPECT_STREQ(file.LastError().c_str(), "NULL block pointer");
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_STREQ(file.LastError().c_str(), "Write access denied");
  EXPECT_TRUE(file.Read(buffer, 3));
  // Three of the five bytes are read, so two remain and a request for three fails as a whole.
  EXPECT_FALSE(file.Read(buffer, 3));
  EXPECT_STREQ(file.LastError().c_str(), "Read past end of file");
  // The position counts from the start of the file, and the object stays usable after the failed
  // read: four bytes from offset 1 are "2345".
  EXPECT_TRUE(file.Seek(1));
  EXPECT_TRUE(file.Read(buffer, 4));
  EXPECT_EQ(String(buffer, 4), "2345");
}

TEST(FileObject, ReadIntoMemoryAndCloseAtOnce) {
  String path = JoinPath(TestFolder("memory"), "m.bin");
  ASSERT_TRUE(WriteWholeFile(path, "hello world", 11));
  File file;
  ASSERT_EQ(file.Open(path, kOpenExisting | kNoWrite | kShareRead | kReadIntoMemory), kFileOpened);
  char buffer[12] = {};
  EXPECT_TRUE(file.Read(buffer, 5));
  // Offset 6 skips "hello " and the five bytes of "world" end exactly at 11, so one more byte is
  // past the end, as with a file read from disk.
  EXPECT_TRUE(file.Seek(6));
  EXPECT_TRUE(file.Read(buffer, 5));
  EXPECT_EQ(String(buffer, 5), "world");
  EXPECT_FALSE(file.Read(buffer, 1));
  EXPECT_STREQ(file.LastError().c_str(), "Read past end of file");
  // Success is reported although no handle stays open, so this mode can test whether a file opens.
  EXPECT_EQ(file.Open(path, kOpenExisting | kCloseAtOnce), kFileOpened);
  EXPECT_FALSE(file.IsOpen());
}

TEST(FileObject, LargeWritesAndWholeFiles) {
  String path = JoinPath(TestFolder("large"), "big.bin");
  // Three full pieces and 17 bytes more make the write go through several rounds and a short last
  // one.
  const int size = 3 * kFileWritePiece + 17;
  String bytes;
  bytes.SetLength(size);
  // The term i * 7 alone repeats every 256 bytes. The shift adds 1 for each 4096 bytes, so byte 0
  // is 0 and byte 4096 is 1, and a block written one place off is noticed.
  for (int i = 0; i < size; ++i) bytes.Data()[i] = static_cast<char>(i * 7 + (i >> 12));
  ASSERT_TRUE(WriteWholeFile(path, bytes.c_str(), size));
  EXPECT_TRUE(CompareFile(path, bytes.c_str(), size));
  EXPECT_FALSE(CompareFile(path, bytes.c_str(), size - 1));
  // Changes one bit of the very last byte, which lies in the short last piece; the same XOR below
  // restores it.
  bytes.Data()[size - 1] ^= 1;
  EXPECT_FALSE(CompareFile(path, bytes.c_str(), size));
  bytes.Data()[size - 1] ^= 1;
  String read;
  EXPECT_EQ(ReadWholeFile(path, read), kFileOpened);
  EXPECT_TRUE(read == bytes);

  String empty_path = JoinPath(TestFolder("large"), "empty.bin");
  ASSERT_TRUE(WriteWholeFile(empty_path, "", 0));
  EXPECT_EQ(ReadWholeFile(empty_path, read), kFileOpened);
  // The string still held the large file, so reading an empty one must also clear the old content.
  EXPECT_TRUE(read.IsEmpty());
  EXPECT_TRUE(CompareFile(empty_path, "", 0));
  EXPECT_EQ(ReadWholeFile("", read), kFileInvalidName);
  EXPECT_EQ(ReadWholeFile(JoinPath(TestFolder("large"), "none.bin"), read), kFileNotFound);
}

TEST(FileObject, TemporaryNames) {
  String temp = GetStartupPaths().temp_dir;
  String made = CreateTemporaryFile("");
  ASSERT_FALSE(made.IsEmpty());
  EXPECT_TRUE(IsSameFolder(FolderPart(made), temp)) << made.c_str();
  EXPECT_TRUE(NamePart(made).BeginsWithIgnoreCase(kTemporaryFilePrefix)) << made.c_str();
  EXPECT_NE(GetFileAttributesA(made.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileA(made.c_str());
  EXPECT_TRUE(CreateTemporaryFile(JoinPath(temp, "no\\such\\folder")).IsEmpty());

  String folder = TestFolder("tempname");
  File file;
  // Given a folder, the open makes a new name inside it. Given a file path, as below, it uses that
  // path's folder, and given an empty path the temporary folder.
  ASSERT_EQ(file.Open(folder, kTemporaryName), kFileOpened);
  EXPECT_TRUE(IsSameFolder(FolderPart(file.Path()), folder)) << file.Path().c_str();
  file.Close();
  // The path stays available after Close, which the deletion relies on.
  DeleteFileA(file.Path().c_str());
  ASSERT_EQ(file.Open(JoinPath(folder, "ignored.txt"), kTemporaryName), kFileOpened);
  EXPECT_TRUE(IsSameFolder(FolderPart(file.Path()), folder)) << file.Path().c_str();
  file.Close();
  DeleteFileA(file.Path().c_str());
  ASSERT_EQ(file.Open("", kTemporaryName), kFileOpened);
  EXPECT_TRUE(IsSameFolder(FolderPart(file.Path()), temp)) << file.Path().c_str();
  file.Close();
  DeleteFileA(file.Path().c_str());

  ASSERT_EQ(file.Open("varnobe_in_temp.txt", kCreateAlways | kInTempFolder), kFileOpened);
  EXPECT_STREQ(file.Path().c_str(), JoinPath(temp, "varnobe_in_temp.txt").c_str());
}

TEST(FileObject, RequiredOpenIsFatal) {
  String path = JoinPath(TestFolder("required"), "missing.dat");
  // The statement runs in a child process, because a failed open with kRequired ends the program
  // with code 1. The text is a regular expression matched against the child's error output.
  EXPECT_EXIT(
      {
        File file;
        file.Open(path, kOpenExisting | kRequired);
      },
      ::testing::ExitedWithCode(1), "Failed to open required file:\r\n.*missing.dat\r\n\r\nThe file was not found.");
}

TEST(SystemErrorText, Texts) {
  EXPECT_STREQ(SystemErrorText(0).c_str(), "");
  EXPECT_FALSE(SystemErrorText(ERROR_FILE_NOT_FOUND).IsBlank());
  SetLastError(ERROR_ACCESS_DENIED);
  // LastErrorText reads the thread's last error, so no other system call may come between setting
  // the code and this line.
  EXPECT_TRUE(LastErrorText() == SystemErrorText(ERROR_ACCESS_DENIED));
  ClearLastError();
  EXPECT_EQ(GetLastError(), 0u);
}

}  // namespace
