/*
 * Checks that a failed allocation either ends the process with a formatted report or, through the
 * tentative calls, comes back as null.
 */
#include "core/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/string.h"

// Let the sanitizer's allocator return null for impossible sizes, as the system allocator does, so that
// TryReserve can be seen reporting failure.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

TEST(Memory, OutOfMemoryText) {
  uint32_t words[kOutOfMemoryWords] = {};
  for (int i = 0; i < kOutOfMemoryWords; ++i) words[i] = static_cast<uint32_t>(i);
  words[0] = 0x11223344u;
  words[1] = 0x55667788u;
  char text[kOutOfMemoryTextSize];
  FormatOutOfMemoryText(text, 1000, words);
  String expected =
      "Out Of Memory.  Make sure the hard drive is not full.\r\nRequested size = 1000 (0x000003E8)\r\n\r\n"
      "Stack contents:";
  // A carriage return without a line feed precedes words 0, 8, 16 and so on, and a space precedes
  // the others, giving rows of eight.
  for (int i = 0; i < kOutOfMemoryWords; ++i) expected.AppendFormat("%s%08X", i % 8 ? " " : "\r", words[i]);
  EXPECT_STREQ(text, expected.c_str());
  EXPECT_NE(std::strstr(text, "\r11223344 55667788 00000002 "), nullptr);
  EXPECT_NE(std::strstr(text, "00000007\r00000008 "), nullptr);
}

TEST(Memory, ReportIsFatal) {
  // The expected text is a regular expression matched against the child process's standard error,
  // so the parentheses are escaped. 0x12345 is 74565, and it must turn up again as the third stack
  // word.
  EXPECT_EXIT(ReportOutOfMemory(0x12345), ::testing::ExitedWithCode(1),
              "Out Of Memory.  Make sure the hard drive is not full.\r\nRequested size = 74565 \\(0x00012345\\)"
              "\r\n\r\nStack contents:\r11223344 55667788 00012345 ");
}

TEST(Memory, TentativeReservationReportsFailure) {
  EXPECT_EQ(TryReserve(static_cast<size_t>(-1) / 2), nullptr);
  void* small = TryReserve(16);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(TryReallocate(small, static_cast<size_t>(-1) / 2), nullptr);
  MemoryFree(small);  // still ours after the failed reallocation
}
