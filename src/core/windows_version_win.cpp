/*
 * Asks the system for its version through GetVersionExA and copies the result into a
 * WindowsVersionInfo; the bit, the name and the family tests each query again, so nothing is
 * cached.
 */
#include <windows.h>

#include "core/windows_version.h"

WindowsVersionInfo RunningWindowsVersion() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof(info);  // the 148-byte form every Windows version accepts
  GetVersionExA(&info);
  WindowsVersionInfo version;
  version.platform = info.dwPlatformId;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.service_pack = String(info.szCSDVersion, sizeof(info.szCSDVersion));
  return version;
}

uint32_t WindowsVersionBit() { return WindowsVersionBitOf(RunningWindowsVersion()); }

String WindowsVersionName() { return WindowsVersionNameOf(RunningWindowsVersion()); }

bool IsWindows95Or98() {
  WindowsVersionInfo version = RunningWindowsVersion();
  // Minor 0 is Windows 95 and 10 is Windows 98; Windows Me, 4.90, is left out.
  return version.platform == VER_PLATFORM_WIN32_WINDOWS && version.major == 4 &&
         (version.minor == 0 || version.minor == 10);
}

bool IsWindowsNT() { return RunningWindowsVersion().platform == VER_PLATFORM_WIN32_NT; }
