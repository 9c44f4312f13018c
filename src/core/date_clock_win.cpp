/*
 * Turns the Windows local time and time zone settings into a DateTime and a DateClock, with
 * SystemDateClock combining the year from LocalNow and the offset from LocalZoneOffset.
 */
#include <windows.h>

#include "core/date_clock.h"

DateTime LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  DateTime time;
  // The system year is above 100, so the two-digit year rule leaves it unchanged.
  time.date = MakeDate(now.wMonth, now.wDay, now.wYear, now.wYear);
  time.hour = now.wHour;
  time.minute = now.wMinute;
  time.second = now.wSecond;
  return time;
}

int LocalZoneOffset() {
  TIME_ZONE_INFORMATION zone;
  const DWORD id = GetTimeZoneInformation(&zone);
  return ZoneOffsetFromBias(zone.Bias, zone.StandardBias, zone.DaylightBias, id);
}

DateClock SystemDateClock() {
  DateClock clock;
  clock.current_year = LocalNow().date.year;
  clock.zone_offset = LocalZoneOffset();
  return clock;
}
