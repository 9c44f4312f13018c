/*
 * The restart flag is tested first, so automatic mode and its ask flag matter only when work is
 * waiting.
 */
#include "startup/restart_decision.h"

#include "startup/install_script.h"

RestartDecision DecideRestart(uint64_t product_flags, bool automatic_mode) {
  if (!FlagSet(product_flags, kFlagRestartNeeded)) return kNoRestart;
  if (automatic_mode && !FlagSet(product_flags, kFlagAskRestartInAutomaticMode)) return kRestartWithoutAsking;
  return kAskAboutRestart;
}
