// The conditions of the deletion list on a matched file's date and size.
#include "actions/deletion_condition.h"

#include <gtest/gtest.h>

namespace {

ExistingFileFacts FileOf(int64_t size) {  // last written 5 January 2007, 15:04:09 local time
  ExistingFileFacts file;
  file.last_write.date = MakeDate(1, 5, 2007, 2007);
  file.last_write.hour = 15;
  file.last_write.minute = 4;
  file.last_write.second = 9;
  file.size = size;
  return file;
}

const DateClock kClock{2007, 0};

TEST(DeletionCondition, Table) {
  constexpr DeletionVerdict D = kDeletionDelete, K = kDeletionKeep, X = kDeletionInvalidDate;
  struct {
    int condition;
    const char* value;
    int64_t size;
    DeletionVerdict verdict;
  } cases[] = {
      {0, "anything", 1000, D}, {7, "", 1000, D}, {255, "x", 1000, D},
      // equal: to the second with a time, the day alone without one
      {1, "1/5/2007 3:04:09 pm", 1000, D}, {1, "1/5/2007 3:04:10 pm", 1000, K}, {1, "1/5/2007", 1000, D},
      {1, "January 6th, 2007", 1000, K},
      // same or later
      {2, "1/5/2007 15:04:09", 1000, D}, {2, "1/5/2007 15:04:10", 1000, K}, {2, "1/4/2007 23:59", 1000, D},
      {2, "1/5/2007", 1000, D}, {2, "1/6/2007", 1000, K},
      // same or earlier: a date without a time compares the days, not midnight
      {3, "1/5/2007 15:04:08", 1000, K}, {3, "1/5/2007 15:04:09", 1000, D}, {3, "1/5/2007", 1000, D},
      {3, "5-Jan-07", 1000, D}, {3, "1/4/2007", 1000, K},
      // no valid date: reported, whatever the file
      {1, "not a date", 1000, X}, {2, "", 1000, X}, {3, "10:30", 1000, X}, {2, "0/5/2007", 1000, X},
      {3, "2/30/2007", 1000, X},
      // sizes, the value from its first digit, sign or point
      {4, "1000", 1000, D}, {4, "999", 1000, K}, {4, "size 1000 bytes", 1000, D}, {4, "+1000", 1000, D},
      {4, "", 0, D}, {4, "", 1, K},
      {5, "1000", 1000, D}, {5, "1001", 1000, K}, {5, "-5", 0, D}, {5, ".5", 0, D},
      {6, "1000", 1000, D}, {6, "999", 1000, K}, {6, ".5", 1, K},
      // the 64-bit size against the 32-bit value
      {5, "2147483647", 5000000000LL, D}, {6, "2147483647", 5000000000LL, K},
  };
  for (auto& c : cases) {
    EXPECT_EQ(EvaluateDeletionCondition(c.condition, c.value, FileOf(c.size), kClock), c.verdict)
        << c.condition << " " << c.value << " " << c.size;
  }
}

TEST(DeletionCondition, SizeValue) {
  struct {
    const char* in;
    int32_t out;
  } cases[] = {
      {"abc-12", -12}, {"x", 0}, {"", 0}, {".5", 0}, {"12.7", 12}, {"  +7k", 7},
      {"2147483647", 2147483647}, {"4294968296", 1000},  // a signed 32-bit number: the digits wrap
  };
  for (auto& c : cases) EXPECT_EQ(DeletionSizeValue(c.in), c.out) << c.in;
}

}  // namespace
