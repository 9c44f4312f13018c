/*
 * Judges one file's facts against one condition and touches no file itself.
 * EvaluateDeletionCondition sends the date conditions to DateVerdict, which parses the value with
 * the caller's clock, and compares sizes directly with DeletionSizeValue. A bad date gets its own
 * verdict, so that it is not mistaken for a condition that failed.
 */
#include "actions/deletion_condition.h"

namespace {

enum DeletionCondition : int {
  kDateEqual = 1,
  kDateSameOrLater = 2,
  kDateSameOrEarlier = 3,
  kSizeEqual = 4,
  kSizeAtLeast = 5,
  kSizeAtMost = 6,
};

DeletionVerdict Verdict(bool holds) { return holds ? kDeletionDelete : kDeletionKeep; }

DeletionVerdict DateVerdict(int condition, const String& value, const DateTime& last_write,
                            const DateClock& clock) {
  DateTime wanted;
  ParseDateTime(value.c_str(), clock, wanted);
  // The parser's outcome is read from the date it leaves in wanted.
  if (IsMissing(wanted.date)) return kDeletionInvalidDate;
  // With a date alone, a file written at 14:30 on that day counts as equal; with a time, it must
  // match that too.
  const int order = HasTimeOfDay(wanted) ? CompareDateTimes(last_write, wanted)
                                         : CompareDates(last_write.date, wanted.date);
  if (condition == kDateEqual) return Verdict(order == 0);
  if (condition == kDateSameOrLater) return Verdict(order >= 0);
  return Verdict(order <= 0);
}

}  // namespace

int32_t DeletionSizeValue(const String& value) {
  const int start = value.FindAnyOf("0123456789+-.");
  if (start < 0) return 0;
  // The low 32 bits are kept, so "4294967297" gives 1.
  return static_cast<int32_t>(static_cast<uint32_t>(TextToInt64(value.c_str() + start)));
}

DeletionVerdict EvaluateDeletionCondition(int condition, const String& value, const ExistingFileFacts& file,
                                          const DateClock& clock) {
  switch (condition) {
    case kDateEqual:
    case kDateSameOrLater:
    case kDateSameOrEarlier:
      return DateVerdict(condition, value, file.last_write, clock);
    case kSizeEqual: return Verdict(file.size == DeletionSizeValue(value));
    case kSizeAtLeast: return Verdict(file.size >= DeletionSizeValue(value));
    case kSizeAtMost: return Verdict(file.size <= DeletionSizeValue(value));
    default: return kDeletionDelete;  // kAlways and every number above 6
  }
}
