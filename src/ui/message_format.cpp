// ui/message_format.cpp
// The conversion check of author messages. Its grammar is the builder's: flags "-+ #0", then a run of
// digits and dots, then the conversion letter; so every text the builder accepts is formatted here.
#include "ui/message_format.h"

#include <cstring>

namespace {

// The argument a conversion letter reads: 'd' for every integer conversion, 's' for a text, 0 for a
// letter this check does not allow ("*", a length modifier, "%n", a floating-point conversion...).
char ArgumentClass(char letter) {
  if (letter && std::strchr("diouxXc", letter)) return 'd';
  if (letter == 's') return 's';
  return 0;
}

// Past the flags, width and precision of the conversion that starts after the '%' at p.
const char* ConversionLetter(const char* p) {
  while (*p && std::strchr("-+ #0", *p)) ++p;
  while (IsDigit(*p) || *p == '.') ++p;
  return p;
}

}  // namespace

bool FormatFits(const char* format, const char* conversions) {
  const char* expected = conversions;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    p = ConversionLetter(p + 1);
    const char found = ArgumentClass(*p);
    if (!found || expected[0] != '%' || ArgumentClass(expected[1]) != found) return false;
    expected += 2;
  }
  return true;
}
