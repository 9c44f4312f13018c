// The free-form reader of dates, times of day and zone offsets.
#include <cstring>

#include "core/date.h"

namespace {

void SkipWhite(const char*& p) {
  while (IsWhiteSpace(*p)) ++p;
}

bool IsDateSeparator(char c) { return c == '/' || c == '.' || c == '-'; }

// An optional sign and decimal digits; false, with p unchanged and value 0, when there are no digits.
// Values beyond the 32-bit range stay at its end (no date or time has such fields).
bool ReadNumber(const char*& p, int& value) {
  value = 0;
  const char* q = p;
  const bool negative = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  if (!IsDigit(*q)) return false;
  int64_t n = 0;
  for (; IsDigit(*q); ++q)
    if (n < 0x7FFFFFFF) n = n * 10 + (*q - '0');
  if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
  value = static_cast<int>(negative ? -n : n);
  p = q;
  return true;
}

// The length of the name at p: the full name or its first three letters, ignoring case; 0 when neither.
int NameLength(const char* p, const char* name) {
  const int full = static_cast<int>(std::strlen(name));
  const String at(p, full);
  if (at.EqualsIgnoreCase(name)) return full;
  return at.Left(3).EqualsIgnoreCase(String(name, 3)) ? 3 : 0;
}

// The number (1-based) of the first name of the list found at p, which it then passes; 0 when none is.
int ReadName(const char*& p, const char* (*name_of)(int), int count) {
  for (int i = 1; i <= count; ++i) {
    const int length = NameLength(p, name_of(i));
    if (length == 0) continue;
    p += length;
    return i;
  }
  return 0;
}

void SkipOrdinalSuffix(const char*& p) {
  static const char* const kSuffixes[] = {"st", "nd", "rd", "th"};
  for (const char* suffix : kSuffixes)
    if (LowerAscii(p[0]) == suffix[0] && LowerAscii(p[1]) == suffix[1]) {
      p += 2;
      return;
    }
}

// "January 5th, 2007", "January 2007": a month name, the day, the year; or the year alone (day 1).
bool ReadNamedMonthDate(const char*& p, int& month, int& day, int& year) {
  month = ReadName(p, MonthName, 12);
  if (month == 0) return false;
  SkipWhite(p);
  int first;
  ReadNumber(p, first);
  if (first == 0) return false;
  SkipOrdinalSuffix(p);
  if (*p == ',') ++p;
  SkipWhite(p);
  const char* second_start = p;
  int second;
  ReadNumber(p, second);
  if (second > 0 && *p != ':') {
    day = first;
    year = second;
    return true;
  }
  year = first;  // "January 2007", or "January 2007 10:30" where 10 begins the time
  day = 1;
  p = second_start;
  return true;
}

// "5-Jan-07", "1/5/2007", "2007/1/5", "1/2007".
bool ReadNumericDate(const char*& p, int& month, int& day, int& year) {
  int first;
  ReadNumber(p, first);
  if (first == 0) return false;
  SkipWhite(p);
  const bool separated = IsDateSeparator(*p);
  if (separated) ++p;
  if (IsAsciiLetter(*p)) {
    day = first;
    month = ReadName(p, MonthName, 12);
    if (month == 0) return false;
    if (IsDateSeparator(*p) || IsWhiteSpace(*p)) ++p;
    ReadNumber(p, year);
    return true;
  }
  if (!separated) return false;
  int second;
  ReadNumber(p, second);
  if (second == 0) return false;
  if (!IsDateSeparator(*p)) {
    month = first;  // "1/2007"
    year = second;
    day = 1;
    return true;
  }
  ++p;
  int third;
  ReadNumber(p, third);
  if (first > 1000 && third < 32) {
    year = first;
    month = second;
    day = third;
  } else {
    month = first;
    day = second;
    year = third;
  }
  return true;
}

// "a" / "p" after a time: "p" moves an hour below 12 into the afternoon, "a" turns 12 into 0.
void ApplyMeridiem(char letter, int& hour) {
  letter = LowerAscii(letter);
  if (letter == 'p' && hour < 12) hour += 12;
  if (letter == 'a' && hour == 12) hour = 0;
}

bool ReadTimeOfDay(const char*& p, DateTime& out) {
  SkipWhite(p);
  if (!IsDigit(*p)) return false;
  int hour, minute, second = 0;
  ReadNumber(p, hour);
  if (*p != ':') return false;
  ++p;
  if (!ReadNumber(p, minute)) return false;
  SkipWhite(p);
  if (*p == ':') {
    ++p;
    if (!ReadNumber(p, second)) return false;
    SkipWhite(p);
    const char letter = LowerAscii(*p);
    if (letter == 'a' || letter == 'p') {
      ++p;
      if (*p == '.') ++p;
      if (LowerAscii(*p) == 'm') {
        ++p;
        if (*p == '.') ++p;
      }
      ApplyMeridiem(letter, hour);
    }
  } else {
    ApplyMeridiem(*p, hour);  // the letters are left where they are
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  out.hour = hour;
  out.minute = minute;
  out.second = second;
  return true;
}

// "+hhmm" / "-hhmm": moves the time from that zone into the clock's.
void ReadZoneOffset(const char*& p, int local_offset, DateTime& out) {
  SkipWhite(p);
  if ((*p != '+' && *p != '-') || !IsDigit(p[1])) return;
  int hhmm;
  ReadNumber(p, hhmm);
  const int magnitude = hhmm < 0 ? -hhmm : hhmm;
  const int offset = (magnitude / 100 * 60 + magnitude % 100) * (hhmm < 0 ? -1 : 1);
  AddMinutes(out, local_offset - offset);
}

}  // namespace

int ParseDate(const char* text, int current_year, Date& out) {
  out = Date();
  if (!text) return -1;
  const char* p = text;
  SkipWhite(p);
  if (!*p) return -1;
  if (IsAsciiLetter(*p) && ReadName(p, WeekdayName, 7)) {
    if (*p == ',') ++p;
    SkipWhite(p);
  }
  int month = 0, day = 0, year = 0;
  const bool read = IsAsciiLetter(*p) ? ReadNamedMonthDate(p, month, day, year) : ReadNumericDate(p, month, day, year);
  if (!read) return -1;
  const Date date = MakeDate(month, day, year, current_year);
  if (IsMissing(date)) return -1;
  out = date;
  return static_cast<int>(p - text);
}

bool ParseDateTime(const char* text, const DateClock& clock, DateTime& out) {
  out = DateTime();
  if (!text) return false;
  const int end = ParseDate(text, clock.current_year, out.date);
  const char* p = end >= 0 ? text + end : text;
  if (end >= 0 && *p == ',') ++p;
  if (ReadTimeOfDay(p, out)) ReadZoneOffset(p, clock.zone_offset, out);
  return end >= 0 || HasTimeOfDay(out);
}
