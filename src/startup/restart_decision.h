// startup/restart_decision.h
// Whether an installation ends with a restart of Windows. Only a run that left work for the restart (a file
// to delete or replace, or a product that always needs one: ProductFlags bit 14) restarts; the user is asked,
// except in automatic mode, where the answer is yes without a question unless bit 41 asks for one anyway.
#pragma once

#include <cstdint>

enum RestartDecision {
  kNoRestart,             // nothing waits for a restart
  kRestartWithoutAsking,  // automatic mode: restart
  kAskAboutRestart,       // the question decides
};

RestartDecision DecideRestart(uint64_t product_flags, bool automatic_mode);
