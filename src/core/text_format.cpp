// The program's printf: a conversion at a time into a bounded output.
#include "core/text_format.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Where the text goes: bytes past the room are counted but not written. The count stops at INT_MAX, which
// the caller reports as a text too long to count.
struct Output {
  char* out;
  int room;  // bytes that may still be written before the NUL
  int length = 0;

  void Count(int n) { length = n > INT_MAX - length ? INT_MAX : length + n; }
  void Put(const char* text, int n) {
    const int fits = n < room - length ? n : room - length;
    if (fits > 0) std::memcpy(out + length, text, static_cast<size_t>(fits));
    Count(n);
  }
  void Repeat(char c, int n) {
    for (int i = length; i < room && i - length < n; ++i) out[i] = c;
    if (n > 0) Count(n);
  }
};

struct Spec {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  int width = 0;
  int precision = -1;  // none
  char length = 0;     // 'H' hh, 'h', 'l', 'L' ll and I64, 'j', 'z', 't'
  char conversion = 0;
};

// A run of digits as a number, held at a bound so that a huge width cannot overflow.
int ReadNumber(const char*& p) {
  int value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value < 100000000 ? value * 10 + (*p - '0') : value;
  return value;
}

// Reads the conversion after a '%'; false (nothing read) when it is not one this formatter knows.
bool ReadSpec(const char*& p, Spec& spec, va_list& args) {
  for (;; ++p) {
    if (*p == '-') spec.left = true;
    else if (*p == '+') spec.plus = true;
    else if (*p == ' ') spec.space = true;
    else if (*p == '#') spec.alternate = true;
    else if (*p == '0') spec.zero = true;
    else break;
  }
  if (*p == '*') {
    ++p;
    spec.width = va_arg(args, int);
    if (spec.width < 0) {
      spec.left = true;
      spec.width = spec.width == INT_MIN ? INT_MAX : -spec.width;
    }
  } else {
    spec.width = ReadNumber(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      spec.precision = va_arg(args, int);
      if (spec.precision < 0) spec.precision = -1;  // a negative precision is no precision
    } else {
      spec.precision = ReadNumber(p);
    }
  }
  if (p[0] == 'h') spec.length = p[1] == 'h' ? (++p, 'H') : 'h';
  else if (p[0] == 'l') spec.length = p[1] == 'l' ? (++p, 'L') : 'l';
  else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') spec.length = (p += 2, 'L');
  else if (p[0] == 'j' || p[0] == 'z' || p[0] == 't') spec.length = p[0];
  if (spec.length) ++p;
  if (!*p || !std::strchr("diuoxXcsfF%", *p)) return false;
  spec.conversion = *p++;
  return true;
}

// Pads the field around a body of `size` bytes that the caller writes after the left padding.
void PadBefore(Output& o, const Spec& spec, int size) {
  if (!spec.left && spec.width > size) o.Repeat(' ', spec.width - size);
}
void PadAfter(Output& o, const Spec& spec, int size) {
  if (spec.left && spec.width > size) o.Repeat(' ', spec.width - size);
}

// value / base, leaving the remainder in value's place; 32-bit steps only, so no 64-bit division helper is
// linked in. base is at most 16.
unsigned DivideDown(uint64_t& value, unsigned base) {
  uint32_t high = static_cast<uint32_t>(value >> 32);
  const uint32_t low = static_cast<uint32_t>(value);
  unsigned rest = high % base;
  high /= base;
  uint32_t part = (rest << 16) | (low >> 16);
  const uint32_t upper = part / base;
  part = ((part % base) << 16) | (low & 0xFFFF);
  const uint32_t lower = part / base;
  rest = part % base;
  value = (static_cast<uint64_t>(high) << 32) | (upper << 16) | lower;
  return rest;
}

void PutInteger(Output& o, const Spec& spec, uint64_t magnitude, bool negative) {
  const char conversion = spec.conversion;
  const unsigned base = conversion == 'o' ? 8 : conversion == 'x' || conversion == 'X' ? 16 : 10;
  const char* digit_set = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char digits[24];  // 22 octal digits at most
  int count = 0;
  for (uint64_t rest = magnitude; rest;) digits[count++] = digit_set[DivideDown(rest, base)];

  int zeros = spec.precision > count ? spec.precision - count : 0;  // leading zeros of the precision
  if (spec.precision < 0 && count == 0) zeros = 1;                   // 0 is "0" unless the precision is 0
  if (base == 8 && spec.alternate && zeros == 0 && (count == 0 || digits[count - 1] != '0')) zeros = 1;
  char prefix[2];
  int prefix_size = 0;
  const bool is_signed = conversion == 'd' || conversion == 'i';
  if (negative) prefix[prefix_size++] = '-';
  else if (is_signed && spec.plus) prefix[prefix_size++] = '+';
  else if (is_signed && spec.space) prefix[prefix_size++] = ' ';
  if (base == 16 && spec.alternate && magnitude) {
    prefix[0] = '0';
    prefix[1] = conversion;
    prefix_size = 2;
  }
  int size = prefix_size + zeros + count;
  if (spec.zero && !spec.left && spec.precision < 0 && spec.width > size) {
    zeros += spec.width - size;
    size = spec.width;
  }
  PadBefore(o, spec, size);
  o.Put(prefix, prefix_size);
  o.Repeat('0', zeros);
  while (count) o.Put(&digits[--count], 1);
  PadAfter(o, spec, size);
}

// The decimal digits of a double, exact: the whole part least significant digit first, the fraction most
// significant first. 309 whole digits and 1074 fraction digits at most.
struct Decimal {
  char whole[320];
  int whole_count = 0;
  char fraction[1080];
  int fraction_count = 0;

  // whole = whole * 2 + bit
  __attribute__((noinline)) void DoubleWhole(int bit) {
    for (int i = 0; i < whole_count; ++i) {
      const int d = whole[i] * 2 + bit;
      bit = d >= 10;
      whole[i] = static_cast<char>(d - (bit ? 10 : 0));
    }
    if (bit) whole[whole_count++] = 1;
  }
  // fraction = (fraction + bit) / 2
  __attribute__((noinline)) void HalveFraction(int bit) {
    int carry = 0;
    for (int i = 0; i < fraction_count; ++i) {
      const int d = carry * 10 + fraction[i];
      fraction[i] = static_cast<char>(d >> 1);
      carry = d & 1;
    }
    if (carry) fraction[fraction_count++] = 5;
    if (bit) {
      if (fraction_count == 0) fraction[fraction_count++] = 0;
      fraction[0] = static_cast<char>(fraction[0] + 5);  // the halved fraction is below 0.5
    }
  }
  // Rounds to `places` fraction digits, a tie away from zero, as Windows' C library does ("%.2f" of 1.125 is
  // "1.13"): the digits are exact, so a tie is a 5 followed by nothing.
  void Round(int places) {
    if (fraction_count <= places) return;
    const int next = fraction[places];
    fraction_count = places;
    if (next < 5) return;
    for (int i = places - 1; i >= 0; --i) {
      if (++fraction[i] < 10) return;
      fraction[i] = 0;
    }
    for (int i = 0; i < whole_count; ++i) {
      if (++whole[i] < 10) return;
      whole[i] = 0;
    }
    whole[whole_count++] = 1;
  }
};

void PutFixed(Output& o, const Spec& spec, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 63;
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  const char sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : 0;
  const int sign_size = sign ? 1 : 0;

  if (exponent == 0x7FF) {  // no digits: padded with spaces whatever the flags
    const bool upper = spec.conversion == 'F';
    const char* word = mantissa ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    PadBefore(o, spec, sign_size + 3);
    o.Put(&sign, sign_size);
    o.Put(word, 3);
    PadAfter(o, spec, sign_size + 3);
    return;
  }
  if (exponent == 0) exponent = 1;
  else mantissa |= uint64_t{1} << 52;
  const int shift = exponent - 1075;  // |value| = mantissa * 2^shift

  Decimal d;
  if (shift >= 0) {
    for (int i = 52; i >= 0; --i) d.DoubleWhole(static_cast<int>(mantissa >> i) & 1);
    for (int i = 0; i < shift; ++i) d.DoubleWhole(0);
  } else {
    const int fraction_bits = -shift;
    if (fraction_bits < 64) {
      const uint64_t whole = mantissa >> fraction_bits;
      for (int top = 63; top >= 0; --top) d.DoubleWhole(static_cast<int>(whole >> top) & 1);
    }
    // Fraction bits from the least significant (weight 2^shift) up to weight 1/2; zero bits below the first
    // one change nothing.
    bool started = false;
    for (int j = fraction_bits; j >= 1; --j) {
      const int index = fraction_bits - j;  // the mantissa bit of weight 2^-j
      const int bit = index < 53 ? static_cast<int>(mantissa >> index) & 1 : 0;
      started = started || bit;
      if (started) d.HalveFraction(bit);
    }
  }
  const int places = spec.precision < 0 ? 6 : spec.precision;
  d.Round(places);

  const int whole_size = d.whole_count ? d.whole_count : 1;
  const bool point = places > 0 || spec.alternate;
  int size = sign_size + whole_size + (point ? 1 : 0) + places;
  int zeros = 0;
  if (spec.zero && !spec.left && spec.width > size) {
    zeros = spec.width - size;
    size = spec.width;
  }
  PadBefore(o, spec, size);
  o.Put(&sign, sign_size);
  o.Repeat('0', zeros);
  if (!d.whole_count) o.Put("0", 1);
  for (int i = d.whole_count; i--;) {
    const char c = static_cast<char>('0' + d.whole[i]);
    o.Put(&c, 1);
  }
  if (point) o.Put(".", 1);
  const int shown = d.fraction_count < places ? d.fraction_count : places;
  for (int i = 0; i < shown; ++i) {
    const char c = static_cast<char>('0' + d.fraction[i]);
    o.Put(&c, 1);
  }
  o.Repeat('0', places - shown);
  PadAfter(o, spec, size);
}

void PutText(Output& o, const Spec& spec, const char* text) {
  if (!text) text = "(null)";
  int size = 0;
  while (text[size] && (spec.precision < 0 || size < spec.precision)) ++size;
  PadBefore(o, spec, size);
  o.Put(text, size);
  PadAfter(o, spec, size);
}

// The argument of an integer conversion, as a magnitude and a sign.
uint64_t TakeInteger(const Spec& spec, va_list& args, bool& negative) {
  negative = false;
  if (spec.conversion == 'd' || spec.conversion == 'i') {
    int64_t v;
    switch (spec.length) {
      case 'H': v = static_cast<signed char>(va_arg(args, int)); break;
      case 'h': v = static_cast<short>(va_arg(args, int)); break;
      case 'l': v = va_arg(args, long); break;
      case 'L': v = va_arg(args, long long); break;
      case 'j': v = va_arg(args, intmax_t); break;
      case 'z': v = static_cast<int64_t>(va_arg(args, size_t)); break;
      case 't': v = va_arg(args, ptrdiff_t); break;
      default: v = va_arg(args, int); break;
    }
    negative = v < 0;
    return negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  }
  switch (spec.length) {
    case 'H': return static_cast<unsigned char>(va_arg(args, unsigned));
    case 'h': return static_cast<unsigned short>(va_arg(args, unsigned));
    case 'l': return va_arg(args, unsigned long);
    case 'L': return va_arg(args, unsigned long long);
    case 'j': return va_arg(args, uintmax_t);
    case 'z': return va_arg(args, size_t);
    case 't': return static_cast<uint64_t>(va_arg(args, ptrdiff_t));
    default: return va_arg(args, unsigned);
  }
}

}  // namespace

int FormatTextV(char* out, int size, const char* format, va_list args) {
  Output o{out, size > 0 ? size - 1 : 0};
  va_list rest;
  va_copy(rest, args);  // read through a copy, so that the va_list can be passed by reference on every ABI
  for (const char* p = format; *p;) {
    const char* text = p;
    while (*p && *p != '%') ++p;
    o.Put(text, p - text);
    if (!*p) break;
    const char* start = p++;
    Spec spec;
    if (!ReadSpec(p, spec, rest)) {  // copied as it stands, from the '%'
      o.Put(start, 1);
      p = start + 1;
      continue;
    }
    switch (spec.conversion) {
      case '%': o.Put("%", 1); break;
      case 'c': {
        const char c = static_cast<char>(va_arg(rest, int));
        PadBefore(o, spec, 1);
        o.Put(&c, 1);
        PadAfter(o, spec, 1);
        break;
      }
      case 's': PutText(o, spec, va_arg(rest, const char*)); break;
      case 'f':
      case 'F': PutFixed(o, spec, va_arg(rest, double)); break;
      default: {
        bool negative;
        const uint64_t magnitude = TakeInteger(spec, rest, negative);
        PutInteger(o, spec, magnitude, negative);
      }
    }
  }
  va_end(rest);
  if (size > 0) out[o.length < o.room ? o.length : o.room] = '\0';
  return o.length == INT_MAX ? -1 : o.length;
}

int FormatText(char* out, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = FormatTextV(out, size, format, args);
  va_end(args);
  return length;
}
