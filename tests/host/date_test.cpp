/*
 * Checks conversion between calendar dates and day serials, printing by pattern, reading of
 * free-form text, zone shifts, comparison and arithmetic. The current year is passed in, directly
 * or through a DateClock, so results do not depend on the day the tests run. A missing date shows
 * as zeros and a missing time of day as -1 in its fields, and the operations have to carry both
 * states through. At builds many of the inputs, and Fields turns a result into one string, so a
 * single comparison covers date, weekday and time.
 */
#include "core/date.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Leaving out the time arguments gives a value without a time of day, which is different from
// midnight (0, 0, 0).
DateTime At(int month, int day, int year, int hour = -1, int minute = -1, int second = -1) {
  DateTime t;
  t.date = MakeDate(month, day, year, 2007);
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// The number after w is the weekday, counted from 1 for Sunday to 7 for Saturday; a missing date
// prints as "0/0/0 w0".
String Fields(const DateTime& t) {
  return FormatString("%d/%d/%d w%d %d:%d:%d", t.date.month, t.date.day, t.date.year, t.date.weekday, t.hour,
                      t.minute, t.second);
}

}  // namespace

// October 4 and October 15, 1582 have neighbouring serials because the change of calendar skipped
// the days between. There is no year 0 either: December 31 of year -1 is directly followed by
// January 1 of year 1.
TEST(Date, SerialsAndWeekdays) {
  struct {
    int month, day, year, serial, weekday;
  } cases[] = {
      {1, 1, 2007, 2454101, 2},   {1, 5, 2007, 2454105, 6},  {10, 4, 1582, 2299159, 5},
      {10, 15, 1582, 2299160, 6}, {2, 29, 2000, 2451603, 3}, {3, 1, 1900, 2415079, 5},
      {1, 1, 1, 1721423, 7},      {12, 31, -1, 1721422, 6},
  };
  for (auto& c : cases) {
    EXPECT_EQ(DateSerial(c.month, c.day, c.year), c.serial) << c.month << "/" << c.day << "/" << c.year;
    const Date back = DateFromSerial(c.serial);
    EXPECT_EQ(back.weekday, c.weekday) << c.serial;
    // Packs month and day into one number so that one check covers both: October 4 becomes 100004.
    EXPECT_EQ(back.month * 10000 + back.day, c.month * 10000 + c.day) << c.serial;
    EXPECT_EQ(back.year, c.year) << c.serial;
  }
  const Date none = DateFromSerial(0);
  EXPECT_EQ(none.month + none.day + none.year, 0);
  EXPECT_TRUE(IsMissing(none));
}

TEST(Date, SerialRoundTripAcrossTheCalendars) {
  // Steps of 3 from this start land on 1721422 and 2299159, the last days before year 1 and before
  // the calendar change, and then go on beyond each gap.
  for (int serial = 1000000; serial < 3000000; serial += 3) {
    const Date d = DateFromSerial(serial);
    ASSERT_FALSE(IsMissing(d)) << serial;
    ASSERT_EQ(DateSerial(d.month, d.day, d.year), serial) << d.month << "/" << d.day << "/" << d.year;
  }
}

// Up to the calendar change any year divisible by four is a leap year, so 1500 has a February 29
// and 1900 does not. Impossible dates come back as missing; they are not carried over into the
// next month.
TEST(Date, LeapYearsAndMissingDates) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(1500));
  EXPECT_TRUE(IsLeapYear(1004));
  EXPECT_FALSE(IsLeapYear(2007));
  EXPECT_TRUE(IsMissing(MakeDate(2, 29, 1900, 2007)));
  EXPECT_FALSE(IsMissing(MakeDate(2, 29, 1500, 2007)));
  EXPECT_TRUE(IsMissing(MakeDate(13, 1, 2007, 2007)));
  EXPECT_TRUE(IsMissing(MakeDate(4, 31, 2007, 2007)));
  EXPECT_TRUE(IsMissing(MakeDate(1, 0, 2007, 2007)));
  Date d = MakeDate(1, 1, 2007, 2007);
  // This year value alone marks a date as missing, even when month and day are valid.
  d.year = INT32_MIN;
  EXPECT_TRUE(IsMissing(d));
  EXPECT_TRUE(IsMissing(Date()));
}

// A two-digit year lands at most 50 years ahead of the current one: in 2007, 57 gives 2057 but 58
// gives 1958. The value 100 still counts as short and gives 2000, while 101 and negative years
// stay as they are.
TEST(Date, TwoDigitYears) {
  struct {
    int year, current, expected;
  } cases[] = {
      {95, 2007, 1995}, {10, 2007, 2010}, {57, 2007, 2057}, {58, 2007, 1958}, {0, 2007, 2000},
      {7, 2007, 2007},  {100, 2007, 2000}, {101, 2007, 101}, {-5, 2007, -5},  {99, 2050, 2099},
      {49, 1999, 2049},
  };
  for (auto& c : cases) EXPECT_EQ(ApplyTwoDigitYearRule(c.year, c.current), c.expected) << c.year << " in " << c.current;
}

// Case and repetition select the form: m is the month number and M its short name, y gives two
// digits and yy four. Longer codes win, so HHH is read as HH followed by H and prints 1515.
// Unknown letters are copied, among them Q, which has a meaning in date patterns alone. A null or
// empty pattern falls back to the default form.
TEST(Date, Patterns) {
  const DateTime t = At(1, 5, 2007, 15, 4, 9);
  struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"d-M-yy h:ii:ssap", "5-Jan-2007 3:04:09p"},
      {"m/d/y h:ii:ssap", "1/5/07 3:04:09p"},
      {"m/d/yy HH:ii:ss", "1/5/2007 15:04:09"},
      {"", "1/5/07 3:04:09p"},
      {nullptr, "1/5/07 3:04:09p"},
      {"dd.mm.yy", "05.01.2007"},
      {"WW, MM D", "Friday, January 5th"},
      {"W M DD", "Fri Jan Fifth"},
      {"w ww", "6 06"},
      {"hh:ii AP b", "03:04 p.m. +0130"},
      {"A a x", "A a x"},
      {"Q", "Q"},
      {"Y / YY", "Oh Seven / Two Thousand Seven"},
      {"[HHH]", "[1515]"},
  };
  for (auto& c : cases) EXPECT_STREQ(FormatDateTime(t, c.pattern, 90).c_str(), c.expected) << c.pattern;

  // Hours 0 and 12 both print as 12 on the twelve-hour clock, so the a or p alone tells midnight
  // from noon.
  EXPECT_STREQ(FormatDateTime(At(1, 1, 2007, 0, 0, 0), "h:ii ap", 0).c_str(), "12:00 a");
  EXPECT_STREQ(FormatDateTime(At(1, 1, 2007, 12, 0, 0), "h:ii ap", 0).c_str(), "12:00 p");
  EXPECT_STREQ(FormatDateTime(At(1, 1, 2007, 11, 59, 0), "h:iiap", 0).c_str(), "11:59a");
  EXPECT_STREQ(FormatDateTime(At(1, 1, 2007, 23, 0, 0), "h AP", -330).c_str(), "11 p.m.");
  // The offset is in minutes: 330 is 5 * 60 + 30, hence 0530 with the sign in front. It does not
  // shift the printed hour, as the line before shows.
  EXPECT_STREQ(FormatDateTime(At(1, 1, 2007, 23, 0, 0), "b", -330).c_str(), "-0530");
  EXPECT_STREQ(FormatTimeOfDay(At(1, 1, 2007, 9, 5, 7), nullptr, 0).c_str(), "9:05:07a");

  // Date patterns know Q but no time codes.
  EXPECT_STREQ(FormatDate(At(8, 9, 2007).date, "Q yy h:ii").c_str(), "Q3 2007 h:ii");
  EXPECT_STREQ(FormatDate(At(12, 9, 2007).date, nullptr).c_str(), "12/9/07");
  EXPECT_STREQ(FormatDate(At(12, 9, 2005).date, "y").c_str(), "05");
}

// The numbers 11 to 13 take "th" although they end in 1, 2 and 3; from 21 on the last digit
// decides again.
TEST(Date, OrdinalsAndWords) {
  struct {
    int day;
    const char* number;
    const char* word;
  } days[] = {
      {1, "1st", "First"},     {2, "2nd", "Second"},          {3, "3rd", "Third"},
      {4, "4th", "Fourth"},    {11, "11th", "Eleventh"},      {12, "12th", "Twelfth"},
      {13, "13th", "Thirteenth"}, {20, "20th", "Twentieth"},  {21, "21st", "Twenty First"},
      {22, "22nd", "Twenty Second"}, {23, "23rd", "Twenty Third"}, {30, "30th", "Thirtieth"},
      {31, "31st", "Thirty First"},
  };
  for (auto& c : days) {
    const Date d = MakeDate(1, c.day, 2007, 2007);
    EXPECT_STREQ(FormatDate(d, "D").c_str(), c.number) << c.day;
    EXPECT_STREQ(FormatDate(d, "DD").c_str(), c.word) << c.day;
  }
  // Years are read in pairs, as in "Nineteen Ninety Five", except that 1066 and the 2000s are read
  // in thousands and 476 in hundreds. A last pair below ten gets "Oh", but 1900 as a whole ends in
  // "Hundred".
  struct {
    int year;
    const char* last_two;
    const char* whole;
  } years[] = {
      {2007, "Oh Seven", "Two Thousand Seven"}, {1995, "Ninety Five", "Nineteen Ninety Five"},
      {1900, "Oh Oh", "Nineteen Hundred"},      {1805, "Oh Five", "Eighteen Oh Five"},
      {2010, "Ten", "Two Thousand Ten"},        {476, "Seventy Six", "Four Hundred Seventy Six"},
      {1066, "Sixty Six", "One Thousand Sixty Six"}, {2119, "Nineteen", "Twenty One Nineteen"},
  };
  for (auto& c : years) {
    const Date d = MakeDate(6, 1, c.year, 2007);
    EXPECT_STREQ(FormatDate(d, "Y").c_str(), c.last_two) << c.year;
    EXPECT_STREQ(FormatDate(d, "YY").c_str(), c.whole) << c.year;
  }
}

// Numbers out of range give an empty string and not a null pointer.
TEST(Date, Names) {
  EXPECT_STREQ(MonthName(1), "January");
  EXPECT_STREQ(MonthName(12), "December");
  EXPECT_STREQ(MonthName(0), "");
  EXPECT_STREQ(MonthName(13), "");
  EXPECT_STREQ(WeekdayName(1), "Sunday");
  EXPECT_STREQ(WeekdayName(7), "Saturday");
  EXPECT_STREQ(WeekdayName(8), "");
}

// All-number dates are month first unless they begin with the year, and 13/5/2007 is refused
// without trying the other order. A missing day becomes 1, as in "1/2007", and missing seconds
// become 0. A time needs a colon and a valid hour; otherwise it is dropped and the date still
// counts. A time alone also succeeds, with the date left missing.
TEST(Date, Parsing) {
  DateClock clock;
  clock.current_year = 2007;
  struct {
    const char* text;
    const char* fields;  // nullptr: nothing read
  } cases[] = {
      {"Friday, January 5th, 2007 3:04:09 pm", "1/5/2007 w6 15:4:9"},
      {"January 2nd, 2007", "1/2/2007 w3 -1:-1:-1"},
      {"fri jan 5 2007", "1/5/2007 w6 -1:-1:-1"},
      {"5-Jan-07", "1/5/2007 w6 -1:-1:-1"},
      {"5 January 2007", "1/5/2007 w6 -1:-1:-1"},
      {"1/5/2007", "1/5/2007 w6 -1:-1:-1"},
      {"1.5.2007", "1/5/2007 w6 -1:-1:-1"},
      {"2007/1/5", "1/5/2007 w6 -1:-1:-1"},
      {"1-5-95", "1/5/1995 w5 -1:-1:-1"},
      {"1/2007", "1/1/2007 w2 -1:-1:-1"},
      {"January 2007", "1/1/2007 w2 -1:-1:-1"},
      {"  1/5/2007 12:30:00 am", "1/5/2007 w6 0:30:0"},
      {"1/5/2007 12:30:00 pm", "1/5/2007 w6 12:30:0"},
      {"1/5/2007 3:04:09 P.M.", "1/5/2007 w6 15:4:9"},
      {"1/5/2007 10:30", "1/5/2007 w6 10:30:0"},
      {"1/5/2007 10:30pm", "1/5/2007 w6 22:30:0"},
      {"1/5/2007 12:05 a", "1/5/2007 w6 0:5:0"},
      {"1/5/2007, 10:30", "1/5/2007 w6 10:30:0"},
      {"1/5/2007 10", "1/5/2007 w6 -1:-1:-1"},
      {"1/5/2007 25:00", "1/5/2007 w6 -1:-1:-1"},
      {"10:30:15", "0/0/0 w0 10:30:15"},
      {"Blorf 5, 2007", nullptr},
      {"0/5/2007", nullptr},
      {"1/0/2007", nullptr},
      {"2/29/1900", nullptr},
      {"2/29/1500", "2/29/1500 w7 -1:-1:-1"},
      {"13/5/2007", nullptr},
      {"January", nullptr},
      {"5 2007", nullptr},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (auto& c : cases) {
    DateTime t;
    const bool read = ParseDateTime(c.text, clock, t);
    EXPECT_EQ(read, c.fields != nullptr) << c.text;
    // The second condition keeps a null expectation from being compared as text when a row is read
    // by mistake.
    if (read && c.fields) EXPECT_STREQ(Fields(t).c_str(), c.fields) << c.text;
  }
}

// The result is the index where reading stopped, 8 being the blank after "1/5/2007", or -1 when no
// date was found.
TEST(Date, ParseDateReportsWhereItStopped) {
  Date d;
  EXPECT_EQ(ParseDate("1/5/2007 rest", 2007, d), 8);
  EXPECT_EQ(ParseDate("January 2007", 2007, d), 12);
  EXPECT_EQ(ParseDate("January 5 10:30", 2007, d), 10);  // 10 followed by ":" begins the time
  // With 10 left to the time, 5 is the last number of the date and is taken as the year, which the
  // two-digit rule turns into 2005.
  EXPECT_EQ(d.year, 2005);
  EXPECT_EQ(ParseDate("nothing", 2007, d), -1);
  // The variable still held the date parsed before, so a failed parse has to clear it.
  EXPECT_TRUE(IsMissing(d));
  EXPECT_EQ(ParseDate(nullptr, 2007, d), -1);
}

TEST(Date, ZoneOffsetMovesTheTime) {
  DateClock clock;
  clock.current_year = 2007;
  clock.zone_offset = 60;
  DateTime t;
  ASSERT_TRUE(ParseDateTime("12/31/2006 23:30:00 -0100", clock, t));
  // The time moves by the clock's offset minus the one in the text: 60 - (-60) is 120 minutes,
  // which takes 23:30 to 1:30 on the next day. For +0530 it is 60 - 330, so 270 minutes back, into
  // the previous year.
  EXPECT_STREQ(Fields(t).c_str(), "1/1/2007 w2 1:30:0");
  ASSERT_TRUE(ParseDateTime("1/1/2007 00:15 +0530", clock, t));
  EXPECT_STREQ(Fields(t).c_str(), "12/31/2006 w1 19:45:0");
  // A sign without digits is no offset; taken as +0000 it would have moved the time to 1:15.
  ASSERT_TRUE(ParseDateTime("1/1/2007 00:15 +", clock, t));
  EXPECT_STREQ(Fields(t).c_str(), "1/1/2007 w2 0:15:0");
}

// A missing date sorts before a real one and equals another missing date. A missing time compares
// as midnight, so it equals 0:00:00 and comes before 0:00:01.
TEST(Date, Comparison) {
  const Date none;
  const Date d1 = MakeDate(1, 5, 2007, 2007);
  const Date d2 = MakeDate(1, 6, 2007, 2007);
  EXPECT_LT(CompareDates(d1, d2), 0);
  EXPECT_GT(CompareDates(d2, d1), 0);
  EXPECT_EQ(CompareDates(d1, d1), 0);
  EXPECT_LT(CompareDates(none, d1), 0);
  EXPECT_GT(CompareDates(d1, none), 0);
  EXPECT_EQ(CompareDates(none, Date()), 0);

  EXPECT_EQ(CompareDateTimes(At(1, 5, 2007), At(1, 5, 2007, 0, 0, 0)), 0);
  EXPECT_LT(CompareDateTimes(At(1, 5, 2007), At(1, 5, 2007, 0, 0, 1)), 0);
  EXPECT_LT(CompareDateTimes(At(1, 5, 2007, 10, 59, 59), At(1, 5, 2007, 11, 0, 0)), 0);
  EXPECT_GT(CompareDateTimes(At(1, 6, 2007, 0, 0, 0), At(1, 5, 2007, 23, 59, 59)), 0);
}

// The first steps build on one another through the same t, so a wrong result also spoils those
// after it. For example, 49 hours from 23:59 on December 31 is two days and one hour, giving 0:59
// on January 3.
TEST(Date, Additions) {
  DateTime t = At(12, 31, 2006, 23, 30, 0);
  AddMinutes(t, 45);
  EXPECT_STREQ(Fields(t).c_str(), "1/1/2007 w2 0:15:0");
  AddMinutes(t, -16);
  EXPECT_STREQ(Fields(t).c_str(), "12/31/2006 w1 23:59:0");
  AddHours(t, 49);
  EXPECT_STREQ(Fields(t).c_str(), "1/3/2007 w4 0:59:0");
  AddDays(t, 365);
  EXPECT_STREQ(Fields(t).c_str(), "1/3/2008 w5 0:59:0");

  Date d = MakeDate(10, 15, 1582, 2007);
  // One day back from October 15, 1582 is October 4, so days are counted across the gap and not by
  // lowering the day number.
  AddDays(d, -1);
  EXPECT_EQ(d.month * 100 + d.day, 1004);
  Date none;
  AddDays(none, 5);
  EXPECT_TRUE(IsMissing(none));
  DateTime no_time = At(1, 1, 2007);
  // Adding minutes must not invent a time of day where none was set.
  AddMinutes(no_time, 90);
  EXPECT_FALSE(HasTimeOfDay(no_time));
}

// The bias counts minutes with the opposite sign: -(-60 + -60) is 120. The third argument counts
// when the last one is 2; with 0 or 1 it is left out, so 300 gives -300 despite the -60.
TEST(Date, ZoneOffsetFromBias) {
  EXPECT_EQ(ZoneOffsetFromBias(-60, 0, -60, 2), 120);  // central Europe in summer
  EXPECT_EQ(ZoneOffsetFromBias(-60, 0, -60, 1), 60);
  EXPECT_EQ(ZoneOffsetFromBias(300, 0, -60, 0), -300);
  EXPECT_EQ(ZoneOffsetFromBias(-330, 0, 0, 1), 330);
}

// Texts come from archives: every prefix of every sample, in a buffer that ends exactly at its NUL, is read
// without touching a byte beyond it (the sanitizer would report it).
TEST(Date, ParserStaysInsideItsText) {
  const char* samples[] = {
      "Friday, January 5th, 2007 3:04:09 pm +0130", "5-Jan-07 10:30 -0500", "2007/1/5 12:30:00 a.m.",
      "1/2007", "January 2007 10:", "Wed, 1.5.2007, 23:59:59 P.M", "Sept 31st", "-5/-6/-7 -1:-1:-1 -",
  };
  DateClock clock;
  clock.current_year = 2007;
  for (const char* sample : samples) {
    const size_t length = std::strlen(sample);
    for (size_t n = 0; n <= length; ++n) {
      char* text = new char[n + 1];
      std::memcpy(text, sample, n);
      text[n] = '\0';
      DateTime t;
      ParseDateTime(text, clock, t);
      // The return value is ignored because many prefixes are not complete dates; what must hold
      // is that a time, once set, lies within the day.
      EXPECT_TRUE(!HasTimeOfDay(t) || (t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60)) << text;
      delete[] text;
    }
  }
}
