/*
 * Turns a platform number and a version into a single bit or a readable name. Both entry points
 * switch on the platform first and leave the 9x and NT families to separate helpers, because the
 * same numbers mean different systems in each: 4.0 is Windows 95 in one and NT 4 in the other. The
 * result depends only on the values passed in.
 */
#include "core/windows_version.h"

namespace {

constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatform9x = 1;
constexpr uint32_t kPlatformNT = 2;

uint32_t Windows9xBit(uint32_t major, uint32_t minor) {
  if (major != 4) return 1;
  // The minor number is compared by range, so 4.10 gives 8 and 4.90 gives 16.
  if (minor < 10) return 4;
  if (minor < 90) return 8;
  return 16;
}

uint32_t WindowsNTBit(uint32_t major, uint32_t minor) {
  if (major <= 3) return 32;
  if (major == 4) return 64;
  if (major == 6) return 1024;
  // Only 5.x needs its minor number; a major above 6 ends here as unknown.
  if (major != 5) return 1;
  switch (minor) {
    case 0: return 128;
    case 1: return 256;
    case 2: return 512;
    default: return 1;
  }
}

void AppendWindows9xName(String& name, uint32_t major, uint32_t minor) {
  if (major != 4) {
    name.AppendFormat("9x %u.%u", major, minor);
  } else if (minor < 10) {
    name += "95";
  } else if (minor < 90) {
    name += "98";
  } else {
    name += "ME";
  }
}

void AppendWindowsNTName(String& name, uint32_t major, uint32_t minor) {
  if (major == 6) {
    name += "Vista";
  } else if (major == 5 && minor == 0) {
    name += "2000";
  } else if (major == 5 && minor == 1) {
    name += "XP";
  } else if (major == 5 && minor == 2) {
    name += "2003";
  } else {
    name.AppendFormat("NT %u.%u", major, minor);
  }
}

}  // namespace

uint32_t WindowsVersionBitOf(const WindowsVersionInfo& version) {
  switch (version.platform) {
    case kPlatformWin32s: return 2;
    case kPlatform9x: return Windows9xBit(version.major, version.minor);
    case kPlatformNT: return WindowsNTBit(version.major, version.minor);
    default: return 1;
  }
}

String WindowsVersionNameOf(const WindowsVersionInfo& version) {
  String name = "Windows ";
  switch (version.platform) {
    case kPlatformWin32s: name.AppendFormat("%u.%u", version.major, version.minor); break;
    case kPlatform9x: AppendWindows9xName(name, version.major, version.minor); break;
    case kPlatformNT: AppendWindowsNTName(name, version.major, version.minor); break;
    default: break;
  }
  // A service pack text that starts with a space brings its own separator. A space left at the
  // end, as after "Windows " for an unknown platform without a service pack, is trimmed by the
  // loop below.
  if (version.service_pack[0] != ' ') name += ' ';
  name += version.service_pack;
  while (name.EndsWith(" ") || name.EndsWith("\r") || name.EndsWith("\n") || name.EndsWith("\t")) {
    name.RemoveRight(1);
  }
  return name;
}
