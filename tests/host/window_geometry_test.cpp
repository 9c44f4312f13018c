// The installer window's painting arithmetic: gradient bands, bitmap placement, title placement, lines.
#include <gtest/gtest.h>

#include <string>

#include "ui/window_geometry.h"

// The bottom row is inclusive: 0 to 767 is 768 rows, or 256 bands of 3. The pair 446 and 447 pins
// the point where the height goes from 1 to 2, and -1 is an empty area, which gets no bands but
// keeps a height of 1.
TEST(GradientBands, HeightFollowsClientHeight) {
  struct { int bottom; int height; int count; } cases[] = {
      {767, 3, 256}, {400, 1, 401}, {447, 2, 224}, {446, 1, 447}, {1199, 3, 400}, {0, 1, 1}, {-1, 1, 0},
  };
  for (auto& c : cases) {
    GradientBands bands = PlanGradientBands(0, c.bottom);
    EXPECT_EQ(bands.height, c.height) << c.bottom;
    EXPECT_EQ(bands.count, c.count) << c.bottom;
  }
}

// Every band colour lies between its neighbours' and the walk ends on the bottom colour exactly, whatever
// the difference and the number of bands.
TEST(GradientBands, ColourWalkEndsOnBottomColour) {
  struct { uint32_t top; uint32_t bottom; int steps; } cases[] = {
      {0x000000, 0xFFFFFF, 256}, {0xFF8000, 0x0080FF, 401}, {0x123456, 0x123456, 10},
      {0xFFFFFF, 0x000000, 7},   {0x00FF00, 0x000001, 3},   {0x000000, 0x0000FF, 1},
  };
  for (auto& c : cases) {
    GradientWalk walk = StartGradientWalk(c.top, c.bottom, c.steps);
    uint32_t previous = c.top;
    uint32_t color = c.top;
    for (int i = 0; i < c.steps; ++i) {
      color = NextBandColor(walk);
      // The three colour bytes are checked separately, so a carry from one into the next shows up
      // as a jump.
      for (int shift = 0; shift < 24; shift += 8) {
        int from = (c.top >> shift) & 0xFF, to = (c.bottom >> shift) & 0xFF;
        int was = (previous >> shift) & 0xFF, now = (color >> shift) & 0xFF;
        int ideal_step = (to - from) / c.steps;
        // The ideal step is a truncated quotient, so a band may differ from it by one: 255 over 7
        // steps is 36 with 3 left over, and some steps must be 37.
        EXPECT_LE(abs(now - was - ideal_step), 1) << std::hex << c.top << " band " << i;
      }
      previous = color;
    }
    EXPECT_EQ(color, c.bottom) << std::hex << c.top << " -> " << c.bottom;
  }
}

// The top colour itself is not returned: the first call already gives 0 + 255 / 255 = 1.
TEST(GradientBands, FirstBandIsOneStepFromTop) {
  GradientWalk walk = StartGradientWalk(0x000000, 0x0000FF, 255);
  EXPECT_EQ(NextBandColor(walk), 0x000001u);
}

// Seven times 100 is the largest multiple within 768, so the first case leaves (1024 - 700) / 2 =
// 162 on the left and ends on pixel 162 + 699 = 861. Fitting 200x100 to the width gives a height
// of 512, placed from 128 to 639. Tiling ignores the size percentage and counts the partly visible
// tiles: 10 whole columns and one cut off make 11.
TEST(PlaceBitmap, ModesOnA1024x768Client) {
  const PixelRect client{0, 0, 1024, 768};
  struct { int width, height, mode, size; PixelRect first; int columns, rows; } cases[] = {
      // whole multiple: 7 times enlarged, centred
      {100, 100, 2, 100, {162, 34, 861, 733}, 1, 1},
      // tile: natural size from the top-left corner
      {100, 100, 3, 100, {0, 0, 99, 99}, 11, 8},
      {100, 100, 3, 50, {0, 0, 99, 99}, 11, 8},
      // stretch over the central half of the window
      {100, 100, 4, 50, {255, 191, 767, 575}, 1, 1},
      {100, 100, 0, 100, {0, 0, 1024, 768}, 1, 1},
      // fit: wide bitmap centred vertically, tall one centred horizontally
      {200, 100, 1, 100, {0, 128, 1024, 639}, 1, 1},
      {100, 200, 1, 100, {320, 0, 703, 768}, 1, 1},
      // whole multiple of a bitmap larger than the window falls back to fit
      {2000, 1000, 2, 100, {0, 128, 1024, 639}, 1, 1},
      // a bitmap nearly as wide as tall as the area still fits inside it
      {500, 300, 1, 100, {0, 77, 1024, 691}, 1, 1},
  };
  for (auto& c : cases) {
    BitmapLayout layout = PlaceBitmap(client, c.width, c.height, c.mode, c.size);
    std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " +
                        std::to_string(c.mode) + " at " + std::to_string(c.size) + "%";
    EXPECT_EQ(layout.first.left, c.first.left) << label;
    EXPECT_EQ(layout.first.top, c.first.top) << label;
    EXPECT_EQ(layout.first.right, c.first.right) << label;
    EXPECT_EQ(layout.first.bottom, c.first.bottom) << label;
    EXPECT_EQ(layout.columns, c.columns) << label;
    EXPECT_EQ(layout.rows, c.rows) << label;
  }
}

// Edges 639 and 479 are inclusive, so the area is 640 by 480 and holds exactly 10 by 10 tiles; no
// further row or column may be added.
TEST(PlaceBitmap, TilesStepByTheBitmapSize) {
  BitmapLayout layout = PlaceBitmap(PixelRect{0, 0, 639, 479}, 64, 48, 3, 100);
  EXPECT_EQ(layout.columns, 10);
  EXPECT_EQ(layout.rows, 10);
  EXPECT_EQ(layout.step_x, 64);
  EXPECT_EQ(layout.step_y, 48);
}

TEST(PlaceTitle, SixPositions) {
  struct { int position; int y; TitleAlignment alignment; int offset_of_100; } cases[] = {
      {1, 1, kAlignLeft, 0},      {2, 1, kAlignCentre, 458},   {3, 1, kAlignRight, 916},
      {4, 725, kAlignLeft, 0},    {5, 725, kAlignCentre, 458}, {6, 725, kAlignRight, 916},
      {9, 1, kAlignLeft, 0},      {255, 1, kAlignLeft, 0},
  };
  for (auto& c : cases) {
    TitleLayout layout = PlaceTitle(c.position, 2, 1024, 768, 40);
    EXPECT_EQ(layout.available, 1016) << c.position;
    EXPECT_EQ(layout.y, c.y) << c.position;
    EXPECT_EQ(layout.alignment, c.alignment) << c.position;
    EXPECT_EQ(TitleLineOffset(layout, 100), c.offset_of_100) << c.position;
  }
}

// The heights agree with points * dpi / 72 rounded down: 26 * 96 / 72 = 34.67 gives 34.
TEST(PlaceTitle, FontHeightAndFit) {
  EXPECT_EQ(TitleFontHeight(96, 26), 34);
  EXPECT_EQ(TitleFontHeight(96, 6), 8);
  EXPECT_EQ(TitleFontHeight(120, 7), 11);
  EXPECT_TRUE(TitleFits(1, 1020, 1024));
  EXPECT_FALSE(TitleFits(1, 1021, 1024));
  EXPECT_FALSE(TitleFits(0, 1022, 1024));
}

// CR LF and LF CR are each one break, while the same character twice is two. A break at the very
// end starts no further empty line.
TEST(NextTextLine, BreaksCountOnceEach) {
  struct { const char* text; std::string lines; } cases[] = {
      {"Title", "Title|"},          {"A\r\nB", "A|B|"},   {"A\n\rB", "A|B|"},  {"A\nB\rC", "A|B|C|"},
      {"A\r\rB", "A||B|"},          {"A\n\nB", "A||B|"},  {"A\r\n", "A|"},     {"", ""},
      {"\r\nA", "|A|"},             {"A\n\r\nB", "A||B|"},
  };
  for (auto& c : cases) {
    std::string text = c.text, lines;
    int length = static_cast<int>(text.size());
    for (int pos = 0; pos < length;) {
      int line_length = 0;
      int next = NextTextLine(text.data(), length, pos, line_length);
      lines += text.substr(pos, line_length) + "|";
      // An ASSERT, since a position that does not advance would keep this loop running forever.
      ASSERT_GT(next, pos);
      pos = next;
    }
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}
