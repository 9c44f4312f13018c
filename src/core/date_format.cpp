// The date pattern language: FormatDate, FormatDateTime, FormatTimeOfDay, with the ordinal and year words.
#include <cstdlib>

#include "core/date.h"

namespace {

// The index is the number itself, up to 19; from 20 on a word of kTens comes first.
const char* const kOnes[] = {"",        "One",     "Two",       "Three",    "Four",     "Five",    "Six",
                             "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
                             "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
const char* const kOrdinalOnes[] = {"",           "First",      "Second",     "Third",       "Fourth",
                                    "Fifth",      "Sixth",      "Seventh",    "Eighth",      "Ninth",
                                    "Tenth",      "Eleventh",   "Twelfth",    "Thirteenth",  "Fourteenth",
                                    "Fifteenth",  "Sixteenth",  "Seventeenth", "Eighteenth", "Nineteenth"};
// Ends at index 3, which is why OrdinalWord spells out no day above 39.
const char* const kOrdinalTens[] = {"", "", "Twentieth", "Thirtieth"};

void AppendWord(String& text, const char* word) {
  // The first word gets no leading blank, and text that already ends in a blank gets no second
  // one.
  if (!text.IsEmpty() && text[text.Length() - 1] != ' ') text += ' ';
  text += word;
}

// Cardinal words ("Four Hundred Seventy Six", "Two Thousand Seven"); 0 adds nothing. Unsigned 32 bits hold
// every year's magnitude, 2147483648 included, with 32-bit division.
void AppendCardinal(String& text, uint32_t n) {
  // The thousands are spelled by the same function before the remainder: 12345 gives "Twelve", "
  // Thousand", then "Three Hundred Forty Five". No larger unit exists, so from a million on the
  // word Thousand occurs twice or more.
  if (n >= 1000) {
    AppendCardinal(text, n / 1000);
    text += " Thousand";
    n %= 1000;
  }
  if (n >= 100) {
    AppendWord(text, kOnes[n / 100]);
    text += " Hundred";
    n %= 100;
  }
  // 76 gives "Seventy" and leaves 6 for the last step, 70 leaves nothing, and numbers below 20 go
  // straight to kOnes.
  if (n >= 20) {
    AppendWord(text, kTens[n / 10]);
    n %= 10;
  }
  if (n > 0) AppendWord(text, kOnes[n]);
}

String OrdinalWord(int day) {
  // Numbers without an ordinal word are written as digits, which also keeps the table indexes
  // below in range.
  if (day < 1 || day > 39) return IntText(day);
  if (day < 20) return kOrdinalOnes[day];
  if (day % 10 == 0) return kOrdinalTens[day / 10];
  String text = kTens[day / 10];
  AppendWord(text, kOrdinalOnes[day % 10]);
  return text;
}

const char* OrdinalSuffix(int n) {
  const int last_two = std::abs(n) % 100;
  // Catches 11, 12 and 13, whose last digit would otherwise select "st", "nd" or "rd"; 21 passes
  // on and gets "st".
  if (last_two >= 4 && last_two <= 20) return "th";
  switch (last_two % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// The last two digits of a year as spoken: "Oh Seven", "Ten", "Ninety Five"; 00 is "Oh Oh".
String TwoDigitYearWords(int year) {
  // The remainder is taken before the absolute value, because the magnitude of the lowest int does
  // not fit in an int.
  const int n = std::abs(year % 100);
  if (n == 0) return "Oh Oh";
  String text = n < 10 ? "Oh" : "";
  AppendCardinal(text, n);
  return text;
}

// A whole year as spoken: "Nineteen Ninety Five", "Nineteen Hundred", "Eighteen Oh Five", "Two Thousand
// Seven", "Four Hundred Seventy Six"; years before Christ end in " BC".
String YearWords(int year) {
  // Negated as unsigned, so that the lowest year does not overflow.
  const uint32_t whole = year < 0 ? 0u - static_cast<uint32_t>(year) : static_cast<uint32_t>(year);
  String text;
  // AppendCardinal adds nothing for 0, so the word has to come from here.
  if (whole == 0) text = "Zero";
  // Reading by hundreds needs a nonzero hundreds digit: 1995 splits into 19 and 95, while 2007 is
  // spelled as a whole number. 1066 lies below the range and becomes "One Thousand Sixty Six".
  if (whole >= 1100 && whole <= 9999 && (whole / 100) % 10 != 0) {
    AppendCardinal(text, whole / 100);
    const uint32_t rest = whole % 100;
    if (rest == 0) text += " Hundred";
    if (rest > 0 && rest < 10) text += " Oh";
    AppendCardinal(text, rest);
  } else {
    AppendCardinal(text, whole);
  }
  if (year < 0) text += " BC";
  return text;
}

// Appends the output of the date code c (long form when twice); false when c is no date code here.
bool AppendDateCode(String& out, char c, bool twice, const Date& date) {
  switch (c) {
    case 'd': out.AppendFormat(twice ? "%02d" : "%d", date.day); return true;
    case 'D':
      if (twice) out += OrdinalWord(date.day);
      else out.AppendFormat("%d%s", date.day, OrdinalSuffix(date.day));
      return true;
    case 'm': out.AppendFormat(twice ? "%02d" : "%d", date.month); return true;
    case 'M': out.Append(MonthName(date.month), twice ? String::kWhole : 3); return true;
    case 'w': out.AppendFormat(twice ? "%02d" : "%d", date.weekday); return true;
    case 'W': out.Append(WeekdayName(date.weekday), twice ? String::kWhole : 3); return true;
    case 'y':
      if (twice) out.AppendFormat("%04d", date.year);
      else out.AppendFormat("%02d", std::abs(date.year % 100));
      return true;
    case 'Y': out += twice ? YearWords(date.year) : TwoDigitYearWords(date.year); return true;
    default: return false;
  }
}

bool AppendTimeCode(String& out, char c, bool twice, const DateTime& time, int zone_offset) {
  const char* number = twice ? "%02d" : "%d";
  switch (c) {
    case 'H': out.AppendFormat(number, time.hour); return true;
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    case 'h': out.AppendFormat(number, time.hour % 12 == 0 ? 12 : time.hour % 12); return true;
    case 'i': out.AppendFormat(number, time.minute); return true;
    case 's': out.AppendFormat(number, time.second); return true;
    case 'b': {
      // The sign is written separately because an offset of -30 has 0 whole hours and would lose
      // it: the result is "-0030". 330 gives "+0530".
      const int offset = zone_offset < 0 ? -zone_offset : zone_offset;
      out.AppendFormat("%c%02d%02d", zone_offset < 0 ? '-' : '+', offset / 60, offset % 60);
      return true;
    }
    default: return false;
  }
}

String FormatPattern(const DateTime& time, const char* pattern, bool with_time, int zone_offset) {
  String out;
  // There is no escape for literal text, so a code letter inside a word is replaced as well: "day"
  // on 5 January 2007 gives "5a07". Looking at p[1] stays within the string, since after the last
  // character it is the terminating zero.
  for (const char* p = pattern; *p;) {
    const char c = *p;
    // An "a" or "A" without its partner letter falls through and is copied. Hour 0 counts as
    // morning and hour 12 as afternoon.
    if (with_time && (c == 'a' || c == 'A') && p[1] == (c == 'a' ? 'p' : 'P')) {
      const bool am = time.hour < 12;
      out += c == 'a' ? (am ? "a" : "p") : (am ? "a.m." : "p.m.");
      p += 2;
      continue;
    }
    // In a date-time pattern Q is no code and reaches the plain copy at the end.
    if (c == 'Q' && !with_time) {
      out.AppendFormat("Q%d", (time.date.month - 1) / 3 + 1);
      ++p;
      continue;
    }
    // Letters pair from the left, so "ddd" on the 5th gives "05" and then "5". Code b has no long
    // form; "bb" writes the offset twice.
    const bool twice = c != 'b' && p[1] == c;
    // Date codes are tried first; no letter belongs to both sets, so the order does not change the
    // output. In a date-only pattern the time letters are copied as they stand.
    if (AppendDateCode(out, c, twice, time.date) || (with_time && AppendTimeCode(out, c, twice, time, zone_offset))) {
      p += twice ? 2 : 1;
      continue;
    }
    out += c;
    ++p;
  }
  return out;
}

const char* Chosen(const char* pattern, const char* fallback) { return pattern && *pattern ? pattern : fallback; }

}  // namespace

String FormatDate(const Date& date, const char* pattern) {
  // The time of day stays at its -1 defaults, which are not read because the time codes are
  // switched off.
  DateTime time;
  time.date = date;
  return FormatPattern(time, Chosen(pattern, kDefaultDatePattern), false, 0);
}

String FormatDateTime(const DateTime& time, const char* pattern, int zone_offset) {
  return FormatPattern(time, Chosen(pattern, kDefaultDateTimePattern), true, zone_offset);
}

String FormatTimeOfDay(const DateTime& time, const char* pattern, int zone_offset) {
  // Date codes work in this pattern too; only the default pattern differs from FormatDateTime.
  return FormatPattern(time, Chosen(pattern, kDefaultTimePattern), true, zone_offset);
}
