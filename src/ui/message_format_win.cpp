// ui/message_format_win.cpp
#include "ui/message_format.h"

#include <cstdarg>

#include "ui/text_table.h"

// Checks the text before reading any argument; `conversions` is also the last named parameter,
// which va_start needs.
String FormatMessageText(int n, const char* conversions, ...) {
  const char* text = GetMessageText(n);
  if (!FormatFits(text, conversions)) return String(text);
  va_list args;
  va_start(args, conversions);
  String formatted = FormatStringV(text, args);
  va_end(args);
  return formatted;
}
