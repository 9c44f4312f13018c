// Formatting into Strings through the working buffer, and the number texts.
#include <cinttypes>
#include <cstring>
#include <utility>

#include "core/string.h"
#include "core/text_format.h"

namespace {

constexpr int kWorkingBufferSize = 65536;

// The one working buffer of all formatting: FormatTextV writes at most its size, NUL included.
char g_working_buffer[kWorkingBufferSize];

}  // namespace

void String::FormatV(const char* format, va_list args) {
  String result;  // built apart, so that an argument may be this String's own text
  result.AppendFormatV(format, args);
  *this = std::move(result);
}

void String::AppendFormatV(const char* format, va_list args) {
  if (!format) return;
  const int written = FormatTextV(g_working_buffer, kWorkingBufferSize, format, args);
  const int n = written >= 0 && written < kWorkingBufferSize ? written : static_cast<int>(std::strlen(g_working_buffer));
  AppendBytes(g_working_buffer, n);
}

void String::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void String::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

int64_t String::ToInt64() const { return TextToInt64(c_str()); }

String FormatStringV(const char* format, va_list args) {
  String text;
  text.AppendFormatV(format, args);
  return text;
}

String FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  String text = FormatStringV(format, args);
  va_end(args);
  return text;
}

String IntText(int64_t value) { return FormatString("%" PRId64, value); }

String RealText(double value, int decimals) {
  if (decimals >= 0) return FormatString("%.*f", decimals, value);
  String text = FormatString("%.6f", value);
  int end = text.Length();
  if (text.Find('.') < 0) return text;
  while (end > 0 && text[end - 1] == '0') --end;
  if (end > 0 && text[end - 1] == '.') --end;
  text.RemoveRight(text.Length() - end);
  return text;
}

int64_t TextToInt64(const char* text) {
  if (!text) return 0;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint64_t value = 0;  // unsigned, so that an overlong number wraps instead of overflowing
  for (; IsDigit(*text); ++text) value = value * 10 + static_cast<uint64_t>(*text - '0');
  return static_cast<int64_t>(negative ? 0 - value : value);
}
