#include "core/text_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// FormatTextV and the C library's vsnprintf on the same arguments, into buffers of `size` bytes.
struct Both {
  std::string ours, platform;
  int ours_length, platform_length;
};

Both FormatBoth(int size, const char* format, ...) {
  char a[512], b[512];
  std::memset(a, '#', sizeof a);
  std::memset(b, '#', sizeof b);
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  Both r;
  r.ours_length = FormatTextV(a, size, format, args);
  r.platform_length = std::vsnprintf(b, static_cast<size_t>(size), format, copy);
  va_end(copy);
  va_end(args);
  r.ours.assign(a, sizeof a);
  r.platform.assign(b, sizeof b);
  return r;
}

#define EXPECT_LIKE_PLATFORM(...)                                         \
  do {                                                                    \
    const Both both = FormatBoth(256, __VA_ARGS__);                       \
    EXPECT_STREQ(both.ours.c_str(), both.platform.c_str()) << #__VA_ARGS__; \
    EXPECT_EQ(both.ours_length, both.platform_length) << #__VA_ARGS__;    \
  } while (0)

// Every conversion the runtime's own texts and the authors' messages use, with the flags, widths and
// precisions around them; the platform's printf is the reference.
TEST(FormatText, IntegersAndTextsLikeThePlatform) {
  EXPECT_LIKE_PLATFORM("plain text, no conversion");
  EXPECT_LIKE_PLATFORM("%d|%d|%d|%d", 0, -1, INT32_MAX, INT32_MIN);
  EXPECT_LIKE_PLATFORM("%i|%u|%u|%o|%x|%X", -42, 0u, UINT32_MAX, 8u, 0xdeadbeefu, 0xdeadbeefu);
  EXPECT_LIKE_PLATFORM("%02d:%02d|%04d|%04X|%08X|%08X", 5, 59, 7, 0xabcu, 0u, 0x89abcdefu);
  EXPECT_LIKE_PLATFORM("%-5d|%5d|%-05d|%+d|%+d|% d|% d|%+u", 42, 42, 42, 3, -3, 3, -3, 7u);
  EXPECT_LIKE_PLATFORM("%+06d|% 06d|%06d|%.3d|%.0d|%5.0d|%.3x|%8.3d", 3, 3, -3, 7, 0, 0, 10, -5);
  EXPECT_LIKE_PLATFORM("%#o|%#o|%#.0o|%#.3o|%#x|%#x|%#5X|%#08x", 0u, 8u, 0u, 8u, 0u, 255u, 0xabu, 0xabu);
  EXPECT_LIKE_PLATFORM("%*d|%-*d|%*d|%.*d|%.*d", 6, 1, 6, 2, -6, 3, 4, 5, -1, 6);
  EXPECT_LIKE_PLATFORM("%hhd|%hhu|%hd|%hu", 300, 511, 70000, 70000);
  EXPECT_LIKE_PLATFORM("%ld|%lu|%lX|%08lX", -5L, 4000000000UL, 0xfeedUL, 0x8007000eUL);
  EXPECT_LIKE_PLATFORM("%lld|%lld|%llu|%llx|%llo", static_cast<long long>(INT64_MIN), 12345678901234LL,
                       static_cast<unsigned long long>(UINT64_MAX), 0xfedcba9876543210ULL, 01777ULL);
  EXPECT_LIKE_PLATFORM("%jd|%zu|%td", static_cast<intmax_t>(-9), sizeof(int), static_cast<ptrdiff_t>(-2));
  EXPECT_LIKE_PLATFORM("%c%c|%3c|%-3c|%05c", 'a', 0xe9, 'b', 'c', 'd');
  EXPECT_LIKE_PLATFORM("%s|%10s|%-10s|%.2s|%8.3s|%05s|%s", "text", "right", "left", "cut", "field", "ab", "");
  EXPECT_LIKE_PLATFORM("100%%|%5%|%d%%", 50);
  EXPECT_LIKE_PLATFORM("%y|%1.2.3d|%", 5);  // not conversions: copied as they stand
}

TEST(FormatText, RealsLikeThePlatform) {
  // The version message, the size texts and the real variables ("%.6f"), on values without an exact tie
  // (0.35 and 1.005 are stored a little below, 1023.995 and 0.05 a little above).
  EXPECT_LIKE_PLATFORM("%.1f|%.1f|%.1f|%.1f", 1.0, 2.25 + 0.01, 0.35, 0.05);
  EXPECT_LIKE_PLATFORM("%.2f KB|%.2f MB|%.2f|%.2f", 1.5, 1023.995, 1.005, 2.675);
  EXPECT_LIKE_PLATFORM("%.0f|%.0f|%#.0f|%+.0f", 0.4, 1.6, 3.0, -2.7);
  EXPECT_LIKE_PLATFORM("%.6f|%.6f|%.6f|%f|%f|%f", 1e-7, 5e-7, 5.0000001e-7, -0.0, 123456.789, -2.5);
  EXPECT_LIKE_PLATFORM("%08.3f|%-8.1f|%+8.2f|% f|%5.1f|%.*f", -3.14159, 2.0, 2.0, 1.0, 99.96, 3, 2.0 / 3);
  EXPECT_LIKE_PLATFORM("%.20f|%.17f|%.3f|%.0f", 0.1, 1.0 / 3, 1e-320, 4503599627370495.5);
  EXPECT_LIKE_PLATFORM("%.0f|%f", 1e300, -DBL_MAX);
  EXPECT_LIKE_PLATFORM("%.1f|%f|%.0f", 9.95, 999999.9999995, 9.5);
  const double inf = HUGE_VAL;
  EXPECT_LIKE_PLATFORM("%f|%F|%5f|%-6f|%+f|%08f", inf, inf, -inf, inf, inf, inf);
  EXPECT_LIKE_PLATFORM("%f|%F|%6f", NAN, NAN, NAN);
}

// Exact ties round away from zero, as in msvcrt.dll, the C library of the Windows the program runs on; the
// texts are those it printed under Wine. glibc rounds these to even.
TEST(FormatText, TiesRoundAwayFromZeroAsOnWindows) {
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%.2f KB", 1152 / 1024.0, "1.13 KB"}, {"%.2f MB", 1664 / 1024.0, "1.63 MB"}, {"%.2f", 0.125, "0.13"},
      {"%.2f", 0.375, "0.38"},               {"%.1f", 0.25, "0.3"},                 {"%.1f", 2.5, "2.5"},
      {"%.0f", 0.5, "1"},                    {"%.0f", 2.5, "3"},                    {"%.0f", -0.5, "-1"},
      {"%+.0f", 1.5, "+2"},                  {"%.0f", 9.5, "10"},                   {"%.2f", 9.995, "9.99"},
      {"%.0f", 4503599627370495.5, "4503599627370496"},
  };
  for (const auto& c : cases) {
    char text[64];
    FormatText(text, sizeof text, c.format, c.value);
    EXPECT_STREQ(text, c.text) << c.format << " of " << c.value;
  }
}

// Subnormals and the smallest double have the longest expansions: 1074 fraction digits.
TEST(FormatText, LongestRealsLikeThePlatform) {
  char ours[1200], platform[1200];
  for (double value : {DBL_MIN, DBL_TRUE_MIN, 3 * DBL_TRUE_MIN, 0.1, 1e-5}) {
    const int n = FormatText(ours, sizeof ours, "%.1100f", value);
    EXPECT_EQ(n, std::snprintf(platform, sizeof platform, "%.1100f", value));
    EXPECT_STREQ(ours, platform) << value;
  }
}

TEST(FormatText, CutsAtTheBufferAndCountsTheWhole) {
  const struct {
    int size;
    const char* format;
  } cases[] = {{1, "%s"}, {2, "%s"}, {5, "%s"}, {6, "%s"}, {7, "%s"}, {4, "%8s"}, {4, "%-8s|"}, {3, "%.2f"}};
  for (const auto& c : cases) {
    const bool real = c.format[1] == '.';
    const Both both = real ? FormatBoth(c.size, c.format, 12.345) : FormatBoth(c.size, c.format, "abcdef");
    // The same bytes: the text, the NUL and the untouched rest of the buffer.
    EXPECT_EQ(both.ours, both.platform) << c.size << " " << c.format;
    EXPECT_EQ(both.ours_length, both.platform_length) << c.size << " " << c.format;
  }
  char untouched = '#';
  EXPECT_EQ(FormatText(&untouched, 0, "%d", 12345), 5);
  EXPECT_EQ(untouched, '#');
  char text[8];
  EXPECT_EQ(FormatText(text, sizeof text, "%100000000d", 1), 100000000);  // counted, not written
  EXPECT_STREQ(text, "       ");
}

// Where the runtime keeps its own forms: a null text is "(null)" cut by the precision like any other, and
// the Windows length modifier I64.
TEST(FormatText, OwnForms) {
  const struct {
    const char* format;
    const char* text;
  } texts[] = {{"%s", "(null)"}, {"%.3s", "(nu"}, {"%8s", "  (null)"}, {"%-7s|", "(null) |"}};
  char out[64];
  for (const auto& c : texts) {
    FormatText(out, sizeof out, c.format, static_cast<const char*>(nullptr));
    EXPECT_STREQ(out, c.text) << c.format;
  }
  const char* wide = "%I64d|%I64u|%I64X";  // not a literal: the compiler's format check does not know I64
  FormatText(out, sizeof out, wide, static_cast<long long>(-12345678901LL), 1ULL << 63, 0xABCULL);
  EXPECT_STREQ(out, "-12345678901|9223372036854775808|ABC");
}

}  // namespace
