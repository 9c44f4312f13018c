// core/text_format.h
// The program's printf. Every text the runtime formats goes through it, so a text reads the same on every
// Windows version (msvcrt.dll differs from one to the next, and MinGW's own printf would be an eighth of
// the program's size).
//
//   Conversions: d i u o x X c s % and f F. Flags "-+ #0", a width and a precision, "*" for either (a
//   negative "*" width means "-"). Length modifiers hh h l ll j z t and I64 choose the argument's type as in C.
//   %f is exact: the decimal digits of the double's binary value, a tie rounded away from zero as msvcrt.dll
//   rounds it ("%.1f" of 0.25 is "0.3", of 0.35, stored a little below, "0.3"; "%.0f" of -0.5 is "-1");
//   infinities and NaNs are "inf" and "nan" ("INF", "NAN" for %F).
//   %s of a null pointer is "(null)", cut by the precision like any text.
//   Anything else after a '%' (%n, %e, %p, "%1.2.3d", ...) is copied as it stands.
//
//   char text[32];
//   FormatText(text, sizeof text, "%s %d.%02d", "Setup", 2, 5);   // "Setup 2.05", returns 10
#pragma once

#include <cstdarg>

// Formats into out, like vsnprintf: at most size - 1 bytes and a NUL (nothing when size is 0). Returns the
// length of the whole text, even when it was cut; -1 when that length would not fit an int.
int FormatTextV(char* out, int size, const char* format, va_list args);
int FormatText(char* out, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
