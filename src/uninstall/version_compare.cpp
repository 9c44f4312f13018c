// Version texts as a list of numbers and one suffix letter, compared element by element.
#include "uninstall/version_compare.h"

#include <cstdint>

#include "core/array.h"

namespace {

struct VersionParts {
  Array<uint64_t> numbers;
  char suffix = 0;  // the last ASCII letter of the text, 0 for none
};

// A number that does not fit 64 bits stays at the largest value, so it still compares as the greatest.
// The bound is a constant: number * 10 + value overflows exactly when number is above UINT64_MAX / 10, or
// equal to it with value above UINT64_MAX % 10 (5).
uint64_t AddDigit(uint64_t number, char digit) {
  const unsigned value = static_cast<unsigned>(digit - '0');
  if (number > UINT64_MAX / 10 || (number == UINT64_MAX / 10 && value > UINT64_MAX % 10)) return UINT64_MAX;
  return number * 10 + value;
}

// Left to right: a "." before the first number stands for a 0; a digit starts a number, and the character
// that ends it is taken with it; a letter becomes the suffix; everything else is passed over.
VersionParts SplitVersion(const String& text) {
  VersionParts parts;
  const char* p = text.c_str();
  const char* end = p + text.Length();
  bool seen_number = false;
  while (p < end) {
    const char c = *p++;
    if (IsAsciiLetter(c)) {
      parts.suffix = c;
    } else if (c == '.' && !seen_number) {
      parts.numbers.Append(0);
    } else if (IsDigit(c)) {
      uint64_t number = static_cast<uint64_t>(c - '0');
      while (p < end && IsDigit(*p)) number = AddDigit(number, *p++);
      parts.numbers.Append(number);
      seen_number = true;
      if (p < end && IsAsciiLetter(*p)) parts.suffix = *p;
      if (p < end) ++p;
    }
  }
  return parts;
}

int Sign(int64_t difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

}  // namespace

int CompareVersions(const String& a, const String& b) {
  const VersionParts pa = SplitVersion(a);
  const VersionParts pb = SplitVersion(b);
  const int count = pa.numbers.Count() < pb.numbers.Count() ? pa.numbers.Count() : pb.numbers.Count();
  for (int i = 0; i < count; ++i) {
    if (pa.numbers[i] != pb.numbers[i]) return pa.numbers[i] < pb.numbers[i] ? -1 : 1;
  }
  if (pa.numbers.Count() != pb.numbers.Count()) return pa.numbers.Count() > pb.numbers.Count() ? 1 : -1;
  return Sign(static_cast<unsigned char>(pa.suffix) - static_cast<unsigned char>(pb.suffix));
}
