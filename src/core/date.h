// core/date.h
// Calendar dates and times of day, their text forms and their free-form parser.
//
// Date: serial (the Julian Day Number minus 1, so 1 January 2007 is 2454101; 0 for no date), month 1-12,
// day 1-31, full year (negative before Christ), weekday 1 = Sunday ... 7 = Saturday. Dates before 15 October
// 1582 are in the Julian calendar, later ones in the Gregorian. A Date is missing (no date) when its month,
// weekday or day is out of range for its month, or its year is INT32_MIN.
// DateTime: a Date and hour 0-23, minute, second; -1 in all three means no time of day.
//
// Pattern language (FormatDate, FormatDateTime): read left to right; a code letter twice is the long form,
// once the short form; every other byte is copied. Codes are case-sensitive.
//   d dd  day "%d" / "%02d"            D DD  day as "1st" ... "31st" / as "First" ... "Thirty First"
//   m mm  month "%d" / "%02d"          M MM  month name short ("Jan") / full ("January")
//   w ww  weekday number (1 = Sunday)  W WW  weekday name short / full
//   y yy  year modulo 100 "%02d" / full year "%04d"
//   Y YY  year in words: last two digits ("Oh Seven") / whole year ("Two Thousand Seven")
//   Q     "Q1" ... "Q4" (date patterns only)
// Date-time patterns only:
//   H HH  hour 0-23    h hh  hour 1-12    i ii  minute    s ss  second
//   ap    "a" / "p"    AP    "a.m." / "p.m."    b  zone offset as "+hhmm" / "-hhmm"
// "d-M-yy h:ii:ssap" gives "5-Jan-2007 3:04:09p"; the defaults are "m/d/y h:ii:ssap", "m/d/y" and "h:ii:ssap".
//
// The rules that depend on the moment (the two-digit year rule, the local zone offset) take them as
// arguments; DateClock carries both, and core/date_clock.h gives the machine's own.
#pragma once

#include <cstdint>

#include "core/string.h"

struct Date {
  int32_t serial = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
  int32_t weekday = 0;
};

struct DateTime {
  Date date;
  int32_t hour = -1;
  int32_t minute = -1;
  int32_t second = -1;
};

struct DateClock {
  int current_year = 2000;
  int zone_offset = 0;  // minutes east of UTC
};

constexpr const char* kDefaultDateTimePattern = "m/d/y h:ii:ssap";
constexpr const char* kDefaultDatePattern = "m/d/y";
constexpr const char* kDefaultTimePattern = "h:ii:ssap";

// Names, index 1-12 and 1-7 (1 = Sunday); "" outside. The short form is the first three letters.
const char* MonthName(int month);
const char* WeekdayName(int weekday);

// Calendar.
bool IsLeapYear(int year);             // before 1582 every fourth year; from 1582 on the Gregorian rule
int DaysInMonth(int month, int year);  // 0 for a month outside 1-12
int DateSerial(int month, int day, int year);
Date DateFromSerial(int serial);  // serial 0 gives the empty (missing) Date
// A year 0-100 moved into the century nearest to current_year (on a tie the later); others unchanged.
int ApplyTwoDigitYearRule(int year, int current_year);
// The two-digit year rule, then serial and weekday. The result may be missing (31 February).
Date MakeDate(int month, int day, int year, int current_year);
bool IsMissing(const Date& date);
bool HasTimeOfDay(const DateTime& time);

// Comparison: negative, zero or positive. A missing date is below every date, two missing dates are equal;
// a missing time of day counts as 00:00:00.
int CompareDates(const Date& a, const Date& b);
int CompareDateTimes(const DateTime& a, const DateTime& b);

// Arithmetic with carries. AddDays recomputes month, day, year and weekday from the serial; a missing date
// stays missing and a missing time of day stays missing.
void AddDays(Date& date, int days);
void AddDays(DateTime& time, int days);
void AddHours(DateTime& time, int hours);
void AddMinutes(DateTime& time, int minutes);

// Text by the pattern language; a null or empty pattern uses the default of its kind. Only FormatDateTime
// knows the time codes; only FormatDate knows Q. zone_offset (minutes east of UTC) serves code b.
String FormatDate(const Date& date, const char* pattern);
String FormatDateTime(const DateTime& time, const char* pattern, int zone_offset);
String FormatTimeOfDay(const DateTime& time, const char* pattern, int zone_offset);  // default "h:ii:ssap"

// Parses a date from the start of text ("Friday, January 5th, 2007", "5-Jan-07", "1/5/2007", "2007/1/5",
// "1/2007"). Returns the position where reading stopped, or -1 when there is no (valid) date; out is then
// the empty Date.
int ParseDate(const char* text, int current_year, Date& out);
// A date, then an optional time of day ("3:04:09 pm", "10:30"), then an optional zone offset ("+0100"), which
// moves the time into the clock's zone. A text without a date may still give a time of day. Returns true
// when a date or a time of day was read.
bool ParseDateTime(const char* text, const DateClock& clock, DateTime& out);

// Minutes east of UTC from the fields of TIME_ZONE_INFORMATION and the result of GetTimeZoneInformation:
// -(Bias + DaylightBias) when the result is 2 (daylight time), else -(Bias + StandardBias).
int ZoneOffsetFromBias(long bias, long standard_bias, long daylight_bias, unsigned long zone_id);
