/*
 * Builds the flags for ending the session and repeats a refused request in a plainer form.
 */
#include "actions/windows_restart.h"

namespace {

constexpr uint32_t kExitLogOff = 0;
constexpr uint32_t kExitShutdown = 1;
constexpr uint32_t kExitReboot = 2;
constexpr uint32_t kExitForce = 4;
constexpr uint32_t kExitPowerOff = 8;
constexpr uint32_t kExitForceIfHung = 0x10;

uint32_t ExitKindFlag(int kind) {
  switch (kind) {
    case 1: return kExitPowerOff;
    case 2: return kExitReboot;
    case 3: return kExitLogOff;
    default: return kExitShutdown;
  }
}

}  // namespace

uint32_t ExitWindowsFlags(int kind, bool force) {
  // (1, false) gives 0x10 | 8 = 0x18; log off is zero, so (3, true) gives just 4.
  return (force ? kExitForce : kExitForceIfHung) | ExitKindFlag(kind);
}

bool RequestSessionEnd(uint32_t flags, bool (*exit_windows)(uint32_t flags)) {
  if (exit_windows(flags)) return true;
  // A forced request never carries this bit, so it is tried once.
  if (!(flags & kExitForceIfHung)) return false;
  return exit_windows(flags & ~kExitForceIfHung);
}
