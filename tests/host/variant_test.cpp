/*
 * Checks what a Variant holds after it is built from numbers, text, dates and times: its text,
 * whether it counts as empty, its kind and type, and its conversions. The first test runs one
 * table through Text() and IsEmpty(), the second checks single conversions. When() makes the date
 * and time inputs for both.
 */
#include "core/variant.h"

#include <gtest/gtest.h>

namespace {
DateTime When(int month, int day, int year, int hour, int minute, int second) {
  DateTime t;
  // Month 0 leaves the date as default-constructed, which is how the rows with a time alone are
  // made.
  if (month) t.date = MakeDate(month, day, year, 2007);
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}
}  // namespace

// Integers are cut to the width of their type: 300 as kInt8 is 300 - 256 = 44, and 0x1234567890 as
// kInt32 keeps 0x34567890 = 878082192. Zero counts as empty although its text is "0".
TEST(Variant, TextForms) {
  struct {
    Variant value;
    const char* text;
    bool empty;
  } cases[] = {
      {Variant(), "", true},
      {Variant::Integer(-42), "-42", false},
      {Variant::Integer(0), "0", true},
      {Variant::Integer(300, VariantType::kInt8), "44", false},
      {Variant::Integer(-1, VariantType::kUInt32), "4294967295", false},
      {Variant::Integer(0x1234567890LL, VariantType::kInt32), "878082192", false},
      {Variant::Real(2.5), "2.5", false},
      {Variant::Real(3.0), "3", false},
      {Variant::Real(0.0), "0", true},
      {Variant::Text("C:\\Program Files"), "C:\\Program Files", false},
      {Variant::Text(""), "", true},
      {Variant::OfDate(MakeDate(1, 5, 2007, 2007)), "1/5/2007", false},
      {Variant::OfDate(Date()), "", true},
      {Variant::OfDateTime(When(1, 5, 2007, 15, 4, 9)), "1/5/2007 15:04:09", false},
      {Variant::OfDateTime(When(0, 0, 0, 7, 4, 9)), "07:04:09", false},
      {Variant::OfDateTime(When(1, 5, 2007, -1, -1, -1)), "1/5/2007", false},
      {Variant::OfDateTime(When(0, 0, 0, -1, -1, -1)), "", true},
      {Variant::OfTime(When(1, 5, 2007, 0, 0, 0)), "00:00:00", false},
      {Variant::OfTime(When(1, 5, 2007, -1, -1, -1)), "", true},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(c.value.Text().c_str(), c.text) << c.text;
    EXPECT_EQ(c.value.IsEmpty(), c.empty) << c.text;
  }
}

TEST(Variant, KindsAndConversions) {
  EXPECT_FALSE(Variant().HasValue());
  const Variant small = Variant::Integer(7, VariantType::kUInt16);
  EXPECT_EQ(small.Kind(), VariantKind::kInteger);
  EXPECT_EQ(small.Type(), VariantType::kUInt16);
  EXPECT_EQ(Variant::Integer(5, VariantType::kText).Type(), VariantType::kInt64);
  // The fraction is dropped towards zero, so -2.9 gives -2 and not -3.
  EXPECT_EQ(Variant::Real(-2.9).AsInteger(), -2);
  EXPECT_EQ(Variant::Real(1e300).AsInteger(), 0);
  EXPECT_EQ(Variant::Text("-12abc").AsInteger(), -12);
  EXPECT_DOUBLE_EQ(Variant::Integer(3).AsReal(), 3.0);
  EXPECT_EQ(Variant::OfDate(MakeDate(1, 1, 2007, 2007)).AsInteger(), 2454101);
  EXPECT_EQ(Variant::OfTime(When(1, 5, 2007, 1, 2, 3)).AsDateTime().hour, 1);
  EXPECT_TRUE(IsMissing(Variant::OfTime(When(1, 5, 2007, 1, 2, 3)).AsDateTime().date));
}
