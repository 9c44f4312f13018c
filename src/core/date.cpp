// Calendar arithmetic of Date and DateTime.
#include "core/date.h"

#include <climits>
#include <initializer_list>

namespace {

// The parser matches its input against these names too and accepts the first three letters alone,
// so those letters must differ from month to month.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// DateFromSerial changes calendar at this serial, DateSerial at the digits 15821015, so the two
// must agree. The day before, 4 October 1582, has serial 2299159.
constexpr int kFirstGregorianSerial = 2299160;  // 15 October 1582

// floor(a / divisor) for a divisor above 0, the remainder (0 to divisor - 1) in rest.
int FloorDiv(int a, int divisor, int& rest) {
  // Integer division truncates toward zero, so a negative remainder is raised by one divisor and
  // the quotient lowered by one: -45 by 60 gives 0 and -45 at first, then -1 and 15.
  int q = a / divisor;
  rest = a % divisor;
  if (rest < 0) {
    rest += divisor;
    --q;
  }
  return q;
}

// floor((a + b) / divisor) for a divisor above 1, the remainder in rest. The sum may lie outside int, the
// quotient never does: each part is divided on its own and the remainders are carried, so that no 64-bit
// division (a library call on the 32-bit target) is needed.
int FloorDivSum(int a, int b, int divisor, int& rest) {
  int rest_b;
  int q = FloorDiv(a, divisor, rest) + FloorDiv(b, divisor, rest_b);
  // Both remainders are below divisor, so their sum is below twice the divisor and a single carry
  // is enough.
  rest += rest_b;
  if (rest >= divisor) {
    rest -= divisor;
    ++q;
  }
  return q;
}

int WeekdayOfSerial(int serial) {
  int rest;
  // 2454101 (1 January 2007) plus 2 leaves 1 modulo 7, which gives weekday 2, a Monday. Passing
  // the 2 as a separate operand keeps the sum from overflowing.
  FloorDivSum(serial, 2, 7, rest);
  return rest + 1;
}

}  // namespace

const char* MonthName(int month) { return month >= 1 && month <= 12 ? kMonths[month - 1] : ""; }
const char* WeekdayName(int weekday) { return weekday >= 1 && weekday <= 7 ? kWeekdays[weekday - 1] : ""; }

bool IsLeapYear(int year) {
  if (year < 1582) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateSerial(int month, int day, int year) {
  int64_t y = year;
  int64_t m = month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. 1 January 2007 becomes y = 2006, m = 13: 732691 + 428 + 1, then +
  // 1720996 + 5 - 20, makes 2454101.
  if (month == 1 || month == 2) {
    y = year - 1LL;
    m = month + 12LL;
  }
  // Year -1 directly precedes year 1, so negative years are counted one higher: 31 December of -1
  // gets 1721422 and 1 January of 1 gets 1721423.
  if (year < 0) ++y;
  const int64_t serial_base = static_cast<int64_t>(static_cast<double>(y) * 365.25) +
                              static_cast<int64_t>(static_cast<double>(m + 1) * 30.6001) + day;
  // Packs the shifted date as yyyymmdd. January 1583 becomes 15821301 and still sorts after the
  // change of calendar. Earlier dates take no century correction.
  if ((m + 100 * y) * 100 + day < 15821015) return static_cast<int>(serial_base + 1720994);
  // y is the year, the year + 1 below 0, or the year - 1 in January and February of a year of 0 or more:
  // always within int, so its quotients are 32-bit ones.
  const int whole_years = static_cast<int>(y);
  return static_cast<int>(serial_base + 1720996 + whole_years / 400 - whole_years / 100);
}

Date DateFromSerial(int serial) {
  Date date;
  if (serial == 0) return date;
  // Adding 1 turns the serial back into the Julian Day Number that the constants below expect.
  double j = static_cast<double>(serial) + 1;
  if (serial >= kFirstGregorianSerial) {
    const double alpha = static_cast<double>(static_cast<int64_t>((j - 1867216.25) / 36524.25));
    j = j + 1 + alpha - static_cast<double>(static_cast<int64_t>(alpha / 4));
  }
  // Up to day 1721423 the offset is 366 smaller, which skips the year 0: that day comes out as 31
  // December of -1.
  const double b = j > 1721423 ? j + 1524 : j + 1158;
  const double c = static_cast<double>(static_cast<int64_t>((b - 122.1) / 365.25));
  const double d = static_cast<double>(static_cast<int64_t>(365.25 * c));
  const double e = static_cast<double>(static_cast<int64_t>((b - d) / 30.6001));
  date.serial = serial;
  date.day = static_cast<int>(b - d - static_cast<double>(static_cast<int64_t>(30.6001 * e)));
  date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  date.year = static_cast<int>(c - 4716) + (date.month <= 2 ? 1 : 0);
  date.weekday = WeekdayOfSerial(serial);
  return date;
}

int ApplyTwoDigitYearRule(int year, int current_year) {
  if (year < 0 || year > 100) return year;
  int rest;
  const int64_t century = static_cast<int64_t>(FloorDiv(current_year, 100, rest)) * 100;
  // Starts with the previous century and tries the later ones in ascending order; the <= below
  // lets the later year win a tie. With 2007 as the current year, 95 gives 1995, and 57 gives 2057
  // because 1957 is equally far away.
  int64_t best = year + century - 100;
  for (int64_t candidate : {year + century, year + century + 100}) {
    const int64_t distance = candidate > current_year ? candidate - current_year : current_year - candidate;
    const int64_t best_distance = best > current_year ? best - current_year : current_year - best;
    if (distance <= best_distance) best = candidate;
  }
  return static_cast<int>(best);
}

Date MakeDate(int month, int day, int year, int current_year) {
  Date date;
  // The year must be completed first, since the serial is computed from it. Month and day are
  // stored unchecked; IsMissing is what detects an impossible combination.
  date.year = ApplyTwoDigitYearRule(year, current_year);
  date.month = month;
  date.day = day;
  date.serial = DateSerial(month, day, date.year);
  date.weekday = WeekdayOfSerial(date.serial);
  return date;
}

bool IsMissing(const Date& date) {
  if (date.month < 1 || date.month > 12) return true;
  if (date.weekday < 1 || date.weekday > 7) return true;
  if (date.year == INT32_MIN) return true;
  return date.day < 1 || date.day > DaysInMonth(date.month, date.year);
}

bool HasTimeOfDay(const DateTime& time) { return !(time.hour == -1 && time.minute == -1 && time.second == -1); }

int CompareDates(const Date& a, const Date& b) {
  const bool a_missing = IsMissing(a);
  const bool b_missing = IsMissing(b);
  // A present date counts 1 and a missing one 0, so the serial of a missing date is never
  // compared.
  if (a_missing || b_missing) return (a_missing ? 0 : 1) - (b_missing ? 0 : 1);
  return a.serial < b.serial ? -1 : a.serial > b.serial ? 1 : 0;
}

int CompareDateTimes(const DateTime& a, const DateTime& b) {
  const int by_date = CompareDates(a.date, b.date);
  if (by_date != 0) return by_date;
  // Reached with equal dates, or with both missing; then the seconds since midnight decide.
  const bool a_time = HasTimeOfDay(a);
  const bool b_time = HasTimeOfDay(b);
  const int64_t x = a_time ? (a.hour * 60LL + a.minute) * 60 + a.second : 0;
  const int64_t y = b_time ? (b.hour * 60LL + b.minute) * 60 + b.second : 0;
  return x < y ? -1 : x > y ? 1 : 0;
}

void AddDays(Date& date, int days) {
  if (IsMissing(date) || days == 0) return;
  // Only the serial is carried over; the other fields are rebuilt from it. A sum of exactly 0
  // yields the empty Date.
  date = DateFromSerial(date.serial + days);
}

void AddDays(DateTime& time, int days) { AddDays(time.date, days); }

void AddHours(DateTime& time, int hours) {
  if (!HasTimeOfDay(time)) return;
  int hour;
  // 23 plus 2 hours gives hour 1 and one day to carry. With a missing date the hour still wraps,
  // but the carried day is dropped.
  const int days = FloorDivSum(time.hour, hours, 24, hour);
  time.hour = hour;
  AddDays(time.date, days);
}

void AddMinutes(DateTime& time, int minutes) {
  if (!HasTimeOfDay(time)) return;
  int minute;
  // 00:30 minus 45 minutes gives minute 45 and -1 hour, which AddHours turns into 23:45 of the day
  // before.
  const int hours = FloorDivSum(time.minute, minutes, 60, minute);
  time.minute = minute;
  AddHours(time, hours);
}

int ZoneOffsetFromBias(long bias, long standard_bias, long daylight_bias, unsigned long zone_id) {
  // Windows defines the bias as UTC minus local time, hence the change of sign: bias 300 with
  // daylight bias -60 gives -240 in daylight time.
  return static_cast<int>(zone_id == 2 ? -(bias + daylight_bias) : -(bias + standard_bias));
}
