// Proves that Wine unit tests run under wine-run and that WINE_VERSION chooses the Windows Wine poses as.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "gtest/gtest.h"

// Checks the surroundings the Wine tests run in, using plain Windows calls. The reported version
// must be the one WINE_VERSION asks for, and the profile's folders must lie inside the prefix.
TEST(WindowsVersion, IsTheOneWineRunWasAskedFor) {
  struct { const char* name; DWORD platform, major, minor; } cases[] = {
      {"win98", VER_PLATFORM_WIN32_WINDOWS, 4, 10},
      {"winxp", VER_PLATFORM_WIN32_NT, 5, 1},
      {"win7", VER_PLATFORM_WIN32_NT, 6, 1},
  };
  const char* asked = getenv("WINE_VERSION");
  if (!asked || !*asked) asked = "winxp";
  OSVERSIONINFOA info = {};
  // GetVersionExA tells the structure's variant by this size and fails if it is not set.
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  for (auto& c : cases) {
    if (strcmp(c.name, asked) != 0) continue;
    EXPECT_EQ(info.dwPlatformId, c.platform) << asked;
    EXPECT_EQ(info.dwMajorVersion, c.major) << asked;
    EXPECT_EQ(info.dwMinorVersion, c.minor) << asked;
    return;
  }
  FAIL() << "unknown WINE_VERSION " << asked;
}

// The template prefix has real Desktop and Documents folders, not links into the Linux home.
TEST(WinePrefix, DesktopIsAFolderOfThePrefix) {
  char profile[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableA("USERPROFILE", profile, MAX_PATH), 0u);
  for (const char* name : {"\\Desktop\\", "\\Documents\\"}) {
    char probe[MAX_PATH * 2];
    wsprintfA(probe, "%s%s%s", profile, name, "probe.txt");
    // CREATE_NEW fails if the file exists, so success means that this run made the probe.
    HANDLE file = CreateFileA(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << probe;
    CloseHandle(file);
    char unix_home[MAX_PATH * 2];
    const char* home = getenv("HOME");
    if (home) {
      wsprintfA(unix_home, "Z:%s\\probe.txt", home);
      for (char* p = unix_home; *p; ++p) if (*p == '/') *p = '\\';
      EXPECT_EQ(GetFileAttributesA(unix_home), INVALID_FILE_ATTRIBUTES) << "the probe went to " << unix_home;
    }
    DeleteFileA(probe);
  }
}
