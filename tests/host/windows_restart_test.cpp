#include "actions/windows_restart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ExitWindowsFlags, KindAndForce) {
  struct {
    int kind;
    bool force;
    uint32_t flags;
  } cases[] = {
      {2, false, 0x12}, {0, true, 5},  {1, false, 0x18}, {1, true, 0xC},
      {3, false, 0x10}, {3, true, 4},  {7, false, 0x11}, {-1, true, 5},
  };
  for (auto& c : cases) EXPECT_EQ(ExitWindowsFlags(c.kind, c.force), c.flags) << c.kind << " " << c.force;
}

std::vector<uint32_t> g_requests;
uint32_t g_refused_bit = 0;  // requests holding this bit are refused; 0xFFFFFFFF refuses every request

bool FakeExitWindows(uint32_t flags) {
  g_requests.push_back(flags);
  return !(flags & g_refused_bit) && g_refused_bit != 0xFFFFFFFF;
}

TEST(RequestSessionEnd, RetriesWithoutForceIfHungOnlyWhenRefused) {
  struct {
    uint32_t flags;
    uint32_t refused_bit;
    bool accepted;
    std::vector<uint32_t> requests;
  } cases[] = {
      {0x12, 0, true, {0x12}},                      // accepted at once
      {0x12, 0x10, true, {0x12, 0x02}},             // a system without EWX_FORCEIFHUNG
      {0x12, 0xFFFFFFFF, false, {0x12, 0x02}},      // refused both times
      {0x05, 0xFFFFFFFF, false, {0x05}},            // nothing to leave out: no second request
  };
  for (auto& c : cases) {
    g_requests.clear();
    g_refused_bit = c.refused_bit;
    EXPECT_EQ(RequestSessionEnd(c.flags, FakeExitWindows), c.accepted) << c.flags;
    EXPECT_EQ(g_requests, c.requests) << c.flags;
  }
}

}  // namespace
