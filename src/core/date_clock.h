// core/date_clock.h
// The machine's own moment, for the calendar rules of core/date.h (Windows build only).
#pragma once

#include "core/date.h"

DateTime LocalNow();      // GetLocalTime
int LocalZoneOffset();    // minutes east of UTC, from GetTimeZoneInformation
DateClock SystemDateClock();  // the current year and the local zone offset
