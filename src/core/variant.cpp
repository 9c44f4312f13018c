/*
 * Builds tagged values and converts them to integers, reals and text. Each factory starts from an
 * empty Variant and sets the kind, the type and the payload belonging to them, so the other fields
 * keep their defaults. The conversions switch on the kind to pick the payload to read. Dates and
 * times of day share when_, and AsReal falls back on AsInteger for everything but a real.
 */
#include "core/variant.h"

namespace {

// The narrowing cast keeps the low bits, and the return widens them again by the sign of the
// narrow type: 200 as kInt8 becomes -56, and -1 as kUInt16 becomes 65535.
int64_t ReduceToWidth(int64_t value, VariantType type) {
  switch (type) {
    case VariantType::kInt8: return static_cast<int8_t>(value);
    case VariantType::kInt16: return static_cast<int16_t>(value);
    case VariantType::kInt32: return static_cast<int32_t>(value);
    case VariantType::kUInt8: return static_cast<uint8_t>(value);
    case VariantType::kUInt16: return static_cast<uint16_t>(value);
    case VariantType::kUInt32: return static_cast<uint32_t>(value);
    default: return value;
  }
}

// Relies on the enumerators from kInt8 to kUInt32 standing together in VariantType; an integer
// type added outside that range would be stored as kInt64.
bool IsIntegerType(VariantType type) { return type >= VariantType::kInt8 && type <= VariantType::kUInt32; }

}  // namespace

Variant Variant::Integer(int64_t value, VariantType type) {
  Variant v;
  v.kind_ = VariantKind::kInteger;
  v.type_ = IsIntegerType(type) ? type : VariantType::kInt64;
  v.integer_ = ReduceToWidth(value, v.type_);
  return v;
}

Variant Variant::Real(double value) {
  Variant v;
  v.kind_ = VariantKind::kReal;
  v.type_ = VariantType::kReal;
  v.real_ = value;
  return v;
}

Variant Variant::Text(const String& text) {
  Variant v;
  v.kind_ = VariantKind::kText;
  v.type_ = VariantType::kText;
  v.text_ = text;
  return v;
}

Variant Variant::OfDate(const Date& date) {
  Variant v;
  v.kind_ = VariantKind::kDate;
  v.type_ = VariantType::kDate;
  v.when_.date = date;
  return v;
}

Variant Variant::OfDateTime(const DateTime& time) {
  Variant v;
  v.kind_ = VariantKind::kDateTime;
  v.type_ = VariantType::kDateTime;
  v.when_ = time;
  return v;
}

Variant Variant::OfTime(const DateTime& time) {
  Variant v;
  v.kind_ = VariantKind::kTime;
  v.type_ = VariantType::kTime;
  // The date keeps its default, so AsDateTime of a time of day carries nothing of the argument's
  // date.
  v.when_.hour = time.hour;
  v.when_.minute = time.minute;
  v.when_.second = time.second;
  return v;
}

bool Variant::IsEmpty() const {
  switch (kind_) {
    case VariantKind::kInteger: return integer_ == 0;
    case VariantKind::kReal: return real_ == 0;
    case VariantKind::kText: return text_.IsEmpty();
    case VariantKind::kDate: return IsMissing(when_.date);
    case VariantKind::kDateTime: return IsMissing(when_.date) && !HasTimeOfDay(when_);
    case VariantKind::kTime: return !HasTimeOfDay(when_);
    default: return true;
  }
}

int64_t Variant::AsInteger() const {
  switch (kind_) {
    case VariantKind::kInteger: return integer_;
    // Converting a double outside the int64_t range is undefined, so the bounds stay just inside
    // 2^63, about 9.22e18. Anything beyond them gives 0, and so does a NaN, which fails both
    // comparisons.
    case VariantKind::kReal: return real_ > -9.2e18 && real_ < 9.2e18 ? static_cast<int64_t>(real_) : 0;
    case VariantKind::kText: return TextToInt64(text_.c_str());
    case VariantKind::kDate:
    case VariantKind::kDateTime: return IsMissing(when_.date) ? 0 : when_.date.serial;
    default: return 0;
  }
}

double Variant::AsReal() const {
  return kind_ == VariantKind::kReal ? real_ : static_cast<double>(AsInteger());
}

String Variant::Text() const {
  const bool has_date = !IsMissing(when_.date);
  const bool has_time = HasTimeOfDay(when_);
  switch (kind_) {
    case VariantKind::kInteger: return IntText(integer_);
    case VariantKind::kReal: return RealText(real_, -1);
    case VariantKind::kText: return text_;
    case VariantKind::kDate: return has_date ? FormatDate(when_.date, "m/d/yy") : String();
    case VariantKind::kDateTime:
      if (has_date && has_time) return FormatDateTime(when_, "m/d/yy HH:ii:ss", 0);
      if (has_date) return FormatDate(when_.date, "m/d/yy");
      return has_time ? FormatDateTime(when_, "HH:ii:ss", 0) : String();
    case VariantKind::kTime: return has_time ? FormatDateTime(when_, "HH:ii:ss", 0) : String();
    default: return String();
  }
}
