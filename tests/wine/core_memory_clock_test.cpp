// The parts of the core library that need Windows: the local clock and zone offset, and the out-of-memory
// report of a failing `new`.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "core/date.h"
#include "core/date_clock.h"
#include "core/memory.h"
#include "gtest/gtest.h"

namespace {

char* volatile g_kept;  // an allocation that escapes, so that the compiler cannot leave it out

int64_t MinutesOf(const SYSTEMTIME& t) {
  return DateSerial(t.wMonth, t.wDay, t.wYear) * 1440LL + t.wHour * 60 + t.wMinute;
}

}  // namespace

TEST(DateClock, NowIsTheLocalTime) {
  SYSTEMTIME before;
  GetLocalTime(&before);
  const DateTime now = LocalNow();
  ASSERT_FALSE(IsMissing(now.date));
  EXPECT_EQ(now.date.year, before.wYear);
  EXPECT_EQ(now.date.weekday, before.wDayOfWeek + 1);
  const int64_t minutes = now.date.serial * 1440LL + now.hour * 60 + now.minute;
  EXPECT_LE(minutes - MinutesOf(before), 1);
  EXPECT_EQ(SystemDateClock().current_year, before.wYear);
}

TEST(DateClock, ZoneOffsetIsLocalMinusUniversalTime) {
  SYSTEMTIME local, universal;
  GetLocalTime(&local);
  GetSystemTime(&universal);
  const int64_t difference = MinutesOf(local) - MinutesOf(universal);
  const int offset = LocalZoneOffset();
  EXPECT_LE(difference - offset, 1) << offset;
  EXPECT_GE(difference - offset, -1) << offset;
  EXPECT_EQ(SystemDateClock().zone_offset, offset);
}

TEST(OutOfMemory, FailingNewShowsTheReportWithTheSize) {
  EXPECT_EXIT(
      {
        volatile size_t huge = 0x7FFFFFF0u;  // more than a 32-bit process can ever have
        g_kept = new char[huge];
      },
      ::testing::ExitedWithCode(1),
      "Out Of Memory.  Make sure the hard drive is not full.\r\nRequested size = 2147483632 \\(0x7FFFFFF0\\)"
      "\r\n\r\nStack contents:\r11223344 55667788 7FFFFFF0 ");
}

TEST(OutOfMemory, TentativeReservationReportsFailure) {
  volatile size_t huge = 0x7FFFFFF0u;
  EXPECT_EQ(TryReserve(huge), nullptr);
  g_kept = new (std::nothrow) char[huge];
  EXPECT_EQ(g_kept, nullptr);
  void* small = TryReserve(64);
  EXPECT_NE(small, nullptr);
  MemoryFree(small);
}
