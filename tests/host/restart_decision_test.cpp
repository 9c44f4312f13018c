/*
 * Runs DecideRestart over combinations of two flag bits and the automatic mode. Without the
 * restart bit the answer is no restart, whatever else is set; with it, automatic mode skips the
 * question unless the second bit asks for it.
 */
#include "startup/restart_decision.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Bit 14, spelled out here so that a moved bit fails the cases.
constexpr uint64_t kRestartNeeded = 1ull << 14;
constexpr uint64_t kAskInAutomaticMode = 1ull << 41;

TEST(DecideRestart, FlagsAndMode) {
  struct {
    uint64_t flags;
    bool automatic;
    RestartDecision decision;
  } cases[] = {
      {0, false, kNoRestart},
      {0, true, kNoRestart},
      {kAskInAutomaticMode, true, kNoRestart},  // asking needs something to ask about
      {~kRestartNeeded, false, kNoRestart},      // no other bit stands for it
      {kRestartNeeded, false, kAskAboutRestart},
      {kRestartNeeded, true, kRestartWithoutAsking},
      {kRestartNeeded | kAskInAutomaticMode, true, kAskAboutRestart},
      {kRestartNeeded | kAskInAutomaticMode, false, kAskAboutRestart},
  };
  for (auto& c : cases) {
    EXPECT_EQ(DecideRestart(c.flags, c.automatic), c.decision) << std::hex << c.flags << " " << c.automatic;
  }
}

}  // namespace
