// Screen positions of dialogs: centring and the nine places of the progress dialog.
#include <gtest/gtest.h>

#include "ui/dialog_placement.h"

// The rectangle is given as left, top, right and bottom, so 6, 15, 306, 115 is 300 wide and 100
// high. Code 0 centres it: (1024 - 300) / 2 = 362 and (768 - 100) / 2 = 334. Codes outside 0 to 8,
// here 9 and -1, leave the window where it is.
TEST(PlacedPosition, NinePositionsOn1024x768) {
  // A 300 x 100 window at (6, 15); right and bottom exclusive.
  struct { int code; int x; int y; } cases[] = {
      {0, 362, 334}, {1, 0, 0},     {2, 362, 0},   {3, 724, 0},   {4, 0, 668},
      {5, 362, 668}, {6, 724, 668}, {7, 0, 334},   {8, 724, 334}, {9, 6, 15}, {-1, 6, 15},
  };
  for (auto& c : cases) {
    ScreenPoint point = PlacedPosition(1024, 768, 6, 15, 306, 115, c.code);
    EXPECT_EQ(point.x, c.x) << c.code;
    EXPECT_EQ(point.y, c.y) << c.code;
  }
}

// Starting at (40, 40) shows that the size is right minus left, 293, and bottom minus top, 121,
// and not the right and bottom values themselves.
TEST(PlacedPosition, BottomRightTouchesTheScreenEdges) {
  ScreenPoint point = PlacedPosition(800, 600, 40, 40, 333, 161, 6);
  EXPECT_EQ(point.x + 293, 800);
  EXPECT_EQ(point.y + 121, 600);
}

TEST(CentredPosition, LimitsToTheScreen) {
  // A window larger than the screen would start at a negative position, (1024 - 2000) / 2 = -488,
  // and is held at 0. Odd remainders round down: 723 / 2 = 361.
  struct { int width; int height; int x; int y; } cases[] = {
      {300, 100, 362, 334}, {2000, 100, 0, 334}, {301, 101, 361, 333}, {1024, 2000, 0, 0},
  };
  for (auto& c : cases) {
    ScreenPoint point = CentredPosition(1024, 768, c.width, c.height);
    EXPECT_EQ(point.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(point.y, c.y) << c.width << "x" << c.height;
  }
}
