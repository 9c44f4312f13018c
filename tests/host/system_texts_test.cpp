// Size texts, file result texts and the Windows version rules.
#include <gtest/gtest.h>

#include "core/file_result.h"
#include "core/size_text.h"
#include "core/startup_paths.h"
#include "core/windows_version.h"

namespace {

// A unit starts at exactly 1024 of the one below and is chosen before rounding, so 1048575 still
// prints as 1024.00 KB. Negative sizes stay in bytes and are cut to 32 bits: -5000000000 +
// 4294967296 = -705032704.
TEST(SizeText, Thresholds) {
  struct {
    int64_t in;
    const char* out;
  } cases[] = {
      {0, "0 bytes"},
      {-5, "-5 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {1073741823, "1024.00 MB"},
      {1073741824, "1.00 GB"},
      {1099511627775LL, "1024.00 GB"},
      {1099511627776LL, "1.00 TB"},
      {-5000000000LL, "-705032704 bytes"},  // shown as the 32-bit number it holds
  };
  for (auto& c : cases) EXPECT_STREQ(SizeText(c.in).c_str(), c.out) << c.in;
}

// Codes such as 15 and -1, and system errors without a mapping such as 1234, fall back to the
// unknown error.
TEST(FileResult, TextsAndErrorMapping) {
  EXPECT_STREQ(FileResultText(kFileOpened), "The file was successfully opened.");
  EXPECT_STREQ(FileResultText(kFileLocked), "The file is locked by another application.");
  EXPECT_STREQ(FileResultText(kFileReadOnly), "The file's Read-Only attribute is set.");
  EXPECT_STREQ(FileResultText(kFileDeletionFailed), "Deletion failed.");
  EXPECT_STREQ(FileResultText(15), "An unknown error occurred.");
  EXPECT_STREQ(FileResultText(-1), "An unknown error occurred.");

  // Error 5 becomes kFileReadOnly only when write and read_only are both set; either one alone
  // leaves kFileAccessDenied.
  struct {
    uint32_t error;
    bool write;
    bool read_only;
    int code;
  } cases[] = {
      {2, false, false, kFileNotFound},   {3, false, false, kFileNoFolder},      {4, false, false, kFileTooManyOpen},
      {5, false, false, kFileAccessDenied}, {5, true, false, kFileAccessDenied}, {5, false, true, kFileAccessDenied},
      {5, true, true, kFileReadOnly},     {32, false, false, kFileLocked},       {80, true, false, kFileExists},
      {87, false, false, kFileBadParameter}, {123, false, false, kFileInvalidName}, {1234, false, false, kFileUnknownError},
  };
  for (auto& c : cases) EXPECT_EQ(FileResultOfError(c.error, c.write, c.read_only), c.code) << c.error;
}

// Bit 1 goes to versions without a bit of their own, whose name falls back to platform and number,
// as in Windows NT 10.0; platform 3 gives just Windows. Neighbouring versions can share a bit and
// a name: 4.10 and 4.89 both have 8, 6.0 and 6.1 both 1024.
TEST(WindowsVersion, BitsAndNames) {
  struct {
    uint32_t platform, major, minor;
    // White space around it is trimmed before one space joins it to the name, so a text of a
    // single space adds nothing.
    const char* service_pack;
    uint32_t bit;
    const char* name;
  } cases[] = {
      {0, 3, 11, "", 2, "Windows 3.11"},
      {1, 4, 0, "", 4, "Windows 95"},
      {1, 4, 0, " B", 4, "Windows 95 B"},
      {1, 4, 10, " A ", 8, "Windows 98 A"},
      {1, 4, 89, "", 8, "Windows 98"},
      {1, 4, 90, " ", 16, "Windows ME"},
      {1, 5, 0, "", 1, "Windows 9x 5.0"},
      {2, 3, 51, "Service Pack 5", 32, "Windows NT 3.51 Service Pack 5"},
      {2, 4, 0, "Service Pack 6", 64, "Windows NT 4.0 Service Pack 6"},
      {2, 5, 0, "Service Pack 4", 128, "Windows 2000 Service Pack 4"},
      {2, 5, 1, "Service Pack 2", 256, "Windows XP Service Pack 2"},
      {2, 5, 1, "", 256, "Windows XP"},
      {2, 5, 1, "Service Pack 3\r\n\t ", 256, "Windows XP Service Pack 3"},
      {2, 5, 2, "", 512, "Windows 2003"},
      {2, 5, 3, "", 1, "Windows NT 5.3"},
      {2, 6, 0, "Service Pack 1", 1024, "Windows Vista Service Pack 1"},
      {2, 6, 1, "", 1024, "Windows Vista"},
      {2, 10, 0, "", 1, "Windows NT 10.0"},
      {3, 1, 0, "", 1, "Windows"},
  };
  for (auto& c : cases) {
    WindowsVersionInfo version;
    version.platform = c.platform;
    version.major = c.major;
    version.minor = c.minor;
    version.service_pack = c.service_pack;
    EXPECT_EQ(WindowsVersionBitOf(version), c.bit) << c.name;
    EXPECT_STREQ(WindowsVersionNameOf(version).c_str(), c.name);
  }
}

// A path is quoted when it holds a space or a tab, since either could split it in a command line.
// The temp folder loses one trailing backslash and no more, so two leave one, and an empty folder
// stays empty.
TEST(StartupPaths, InterpreterQuotingAndTempFolder) {
  EXPECT_STREQ(QuoteCommandInterpreter("C:\\WINDOWS\\COMMAND.COM").c_str(), "C:\\WINDOWS\\COMMAND.COM");
  EXPECT_STREQ(QuoteCommandInterpreter("C:\\Program Files\\cmd.exe").c_str(), "\"C:\\Program Files\\cmd.exe\"");
  EXPECT_STREQ(QuoteCommandInterpreter("C:\\a\tb").c_str(), "\"C:\\a\tb\"");
  EXPECT_STREQ(TempFolderFromSystem("C:\\TEMP\\").c_str(), "C:\\TEMP");
  EXPECT_STREQ(TempFolderFromSystem("C:\\TEMP\\\\").c_str(), "C:\\TEMP\\");
  EXPECT_STREQ(TempFolderFromSystem("").c_str(), "");
}

}  // namespace
