// actions/deletion_condition.h
// The condition of a FileDeletion record on a matched file's last-write time or size:
//   0, or above 6   always
//   1 / 2 / 3       last-write time equal to / the same as or later than / the same as or earlier than the value
//   4 / 5 / 6       size equal to / at least / at most the value
// A date value is read by the free-form date parser; without a valid time of day only the dates are compared.
// A size value is a signed decimal 32-bit number read from its first digit, "+", "-" or "." (0 when none).
#pragma once

#include <cstdint>

#include "actions/existing_file.h"
#include "core/date.h"
#include "core/string.h"

enum DeletionVerdict : int {
  kDeletionKeep,         // the condition does not hold
  kDeletionDelete,       // the condition holds
  kDeletionInvalidDate,  // a date condition whose value is not a valid date: the caller ends the run
};

DeletionVerdict EvaluateDeletionCondition(int condition, const String& value, const ExistingFileFacts& file,
                                          const DateClock& clock);

// The size value of conditions 4-6: "abc-12" gives -12, "x" gives 0, ".5" gives 0.
int32_t DeletionSizeValue(const String& value);
