#include "core/fatal.h"

#include <gtest/gtest.h>

#include "core/string.h"

TEST(Fatal, FormattedTexts) {
  EXPECT_EXIT(InternalFatalError("string.cpp", 42), ::testing::ExitedWithCode(1),
              "Internal Fatal Error\r\nModule: string\\.cpp\r\nLine: 42");
  EXPECT_EXIT(FatalErrorFormat("Error code %d: %s", 1, "x"), ::testing::ExitedWithCode(1), "Error code 1: x");
  // A text longer than the fixed buffer is cut, never written beyond it.
  String long_text;
  for (int i = 0; i < 1000; ++i) long_text += "0123456789";
  EXPECT_EXIT(FatalErrorFormat("%s|end", long_text.c_str()), ::testing::ExitedWithCode(1), "^0123456789");
}
