// core/variant.h
// Variant: one value of one kind (none, integer, real, text, date, date and time, time of day), with a finer
// type code for the integer widths and the calendar kinds that conversions use. Text() is its text form,
// used wherever a variant is written as text:
//   integer      decimal                      real  "%.6f" without trailing zeros ("2.5", "3")
//   text         itself                       none  ""
//   date         "m/d/yy", "" when missing    time of day  "HH:ii:ss", "" when there is none
//   date and time "m/d/yy HH:ii:ss"; "HH:ii:ss" without a date, "m/d/yy" without a time, "" without either
//
//   Variant size = Variant::Integer(42);        // size.Text() == "42"
//   Variant when = Variant::OfDateTime(now);    // when.Text() == "1/5/2007 15:04:09"
#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/string.h"

enum class VariantKind { kNone, kInteger, kReal, kText, kDate, kDateTime, kTime };

enum class VariantType {
  kNone,
  kInt8, kInt16, kInt32, kInt64, kUInt8, kUInt16, kUInt32,  // integers, kept within their width
  kReal,
  kText,
  kDate, kDateTime, kTime,
};

class Variant {
 public:
  Variant() = default;
  // type: one of the integer types; the value is reduced to its width (300 as kInt8 is 44).
  static Variant Integer(int64_t value, VariantType type = VariantType::kInt64);
  static Variant Real(double value);
  static Variant Text(const String& text);
  static Variant OfDate(const Date& date);
  static Variant OfDateTime(const DateTime& time);
  static Variant OfTime(const DateTime& time);  // only the time of day counts

  VariantKind Kind() const { return kind_; }
  VariantType Type() const { return type_; }
  bool HasValue() const { return kind_ != VariantKind::kNone; }
  // An empty value: none, integer 0, real 0, empty text, a missing date, a missing time of day.
  bool IsEmpty() const;

  // Conversions. AsInteger: the integer; a real truncated towards zero; a text by TextToInt64; a date's
  // serial; otherwise 0. AsReal likewise. AsDateTime: the calendar value (empty for other kinds).
  int64_t AsInteger() const;
  double AsReal() const;
  DateTime AsDateTime() const { return when_; }
  // The text form (table above).
  String Text() const;

 private:
  VariantKind kind_ = VariantKind::kNone;
  VariantType type_ = VariantType::kNone;
  int64_t integer_ = 0;
  double real_ = 0;
  String text_;
  DateTime when_;
};
