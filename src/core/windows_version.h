// core/windows_version.h
// The running Windows version as one bit (the bits of the ExcludedSystems setting) and as a name for
// messages ("Windows 98 A", "Windows XP Service Pack 3"). The pure rules take the values GetVersionExA
// reports, so they can be checked for every system; the *Running* forms ask the system.
#pragma once

#include <cstdint>

#include "core/string.h"

// The fields of OSVERSIONINFOA that the rules use.
struct WindowsVersionInfo {
  uint32_t platform = 0;  // 0 Win32s, 1 Windows 9x, 2 NT family
  uint32_t major = 0;
  uint32_t minor = 0;
  String service_pack;    // szCSDVersion
};

// Version bits: 1 unknown, 2 Win32s, 4 Windows 95, 8 Windows 98, 16 Windows ME, 32 NT 3.x, 64 NT 4,
// 128 Windows 2000, 256 XP, 512 Server 2003, 1024 Vista and later 6.x.
uint32_t WindowsVersionBitOf(const WindowsVersionInfo& version);
String WindowsVersionNameOf(const WindowsVersionInfo& version);

// Windows only: the running system, as GetVersionExA reports it.
WindowsVersionInfo RunningWindowsVersion();
uint32_t WindowsVersionBit();
String WindowsVersionName();
bool IsWindows95Or98();  // platform 1, 4.0 or 4.10
bool IsWindowsNT();      // platform 2
