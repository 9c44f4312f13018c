// ui/window_geometry.cpp
#include "ui/window_geometry.h"

namespace {

// Index 0 is red, 1 green and 2 blue, the order in which NextBandColor packs the channels again.
int Channel(uint32_t color, int index) { return static_cast<int>((color >> (8 * index)) & 0xFF); }

// Splits the way from one value to the other into whole steps plus a remainder; steps must not be
// 0. From 0 to 10 in 4 steps gives step 2 and remainder 2, and NextChannelValue then returns 2, 5,
// 7 and 10.
ChannelWalk StartChannel(int from, int to, int steps) {
  int difference = to - from;
  ChannelWalk walk{};
  walk.value = from;
  walk.step = difference / steps;
  walk.sign = difference < 0 ? -1 : 1;
  // The remainder of a C++ division takes the sign of the dividend, so the factor makes it zero or
  // positive and one accumulator test serves rising and falling channels.
  walk.remainder = (difference % steps) * walk.sign;
  walk.steps = steps;
  return walk;
}

int NextChannelValue(ChannelWalk& walk) {
  int step = walk.step;
  walk.accumulator += walk.remainder;
  // The remainder is smaller than steps, so one subtraction is enough and a step is corrected by
  // at most 1.
  if (walk.accumulator >= walk.steps) {
    walk.accumulator -= walk.steps;
    step += walk.sign;
  }
  walk.value += step;
  return walk.value;
}

// a * percent / 100, rounded half away from zero.
int ScaleRounded(int a, int percent) {
  int64_t product = static_cast<int64_t>(a) * percent;
  // Adding 50 to the magnitude, not to the signed product, rounds both signs alike: 5 at 50
  // percent gives 3, and -5 gives -3.
  int64_t magnitude = (product < 0 ? -product : product) + 50;
  int64_t scaled = magnitude / 100;
  return static_cast<int>(product < 0 ? -scaled : scaled);
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// A length centred in the inclusive span [a, b], rounding its start up.
int CentredStart(int a, int b, int length) { return (a + b - length + 1) >> 1; }

// Both rectangles have inclusive edges. For 0..100 at 50 percent the width is 51, so the result is
// 24..74; at 100 percent (0 + 100 - 101) / 2 truncates to 0 and the area comes back unchanged.
// Above 100 percent the edges lie outside the area.
PixelRect ScaleAboutCentre(const PixelRect& area, int percent) {
  int width = ScaleRounded(area.right - area.left + 1, percent);
  int height = ScaleRounded(area.bottom - area.top + 1, percent);
  PixelRect scaled;
  scaled.left = (area.left + area.right - width) / 2;
  scaled.top = (area.top + area.bottom - height) / 2;
  scaled.right = scaled.left + width - 1;
  scaled.bottom = scaled.top + height - 1;
  return scaled;
}

// The largest rectangle of the bitmap's proportions inside the area, centred across its short side.
// The sides are compared by cross-multiplication, so the result never overflows the area.
PixelRect FitBitmap(PixelRect area, int width, int height) {
  int64_t area_width = area.right - area.left + 1;
  int64_t area_height = area.bottom - area.top + 1;
  // True when the area is narrower in proportion than the bitmap, so the width is the limit. A 200
  // x 100 bitmap in a 100 x 100 area gets height 50 and rows 25..74.
  if (area_width * height < area_height * width) {
    int fitted = static_cast<int>(height * area_width / width);
    area.top = CentredStart(area.top, area.bottom, fitted);
    area.bottom = area.top + fitted - 1;
  } else {
    int fitted = static_cast<int>(width * area_height / height);
    area.left = CentredStart(area.left, area.right, fitted);
    area.right = area.left + fitted - 1;
  }
  return area;
}

PixelRect WholeMultipleBitmap(PixelRect area, int width, int height) {
  int by_width = (area.right - area.left + 1) / width;
  int by_height = (area.bottom - area.top + 1) / height;
  int factor = by_width < by_height ? by_width : by_height;
  // The factor is 0 when the bitmap is larger than the area in either direction; it is then shrunk
  // to fit, as an empty rectangle would draw nothing. A 200 x 150 bitmap in 640 x 480 has factor 3
  // and becomes 600 x 450.
  if (factor == 0) return FitBitmap(area, width, height);
  int scaled_width = width * factor;
  int scaled_height = height * factor;
  area.left = (area.left + area.right - scaled_width) / 2;
  area.top = (area.top + area.bottom - scaled_height) / 2;
  area.right = area.left + scaled_width - 1;
  area.bottom = area.top + scaled_height - 1;
  return area;
}

}  // namespace

GradientBands PlanGradientBands(int top, int bottom) {
  int span = bottom - top + 1;
  GradientBands bands;
  bands.height = span / 224;
  if (bands.height < 1) bands.height = 1;
  if (bands.height > 3) bands.height = 3;
  // Rounding up covers the rows left over by the division: a span of 481 has bands of 2 pixels and
  // needs 241 of them. An empty span gets no band.
  bands.count = span > 0 ? CeilDiv(span, bands.height) : 0;
  return bands;
}

GradientWalk StartGradientWalk(uint32_t top_color, uint32_t bottom_color, int steps) {
  GradientWalk walk;
  for (int i = 0; i < 3; ++i) {
    // An empty client area plans 0 bands, and StartChannel divides by the step count, so at least
    // 1 is passed.
    walk.channel[i] = StartChannel(Channel(top_color, i), Channel(bottom_color, i), steps < 1 ? 1 : steps);
  }
  return walk;
}

// Each channel moves before it is read, so the first band is already one step past the top colour,
// and the last of the planned steps gives the bottom colour.
uint32_t NextBandColor(GradientWalk& walk) {
  uint32_t color = 0;
  for (int i = 0; i < 3; ++i) {
    color |= static_cast<uint32_t>(NextChannelValue(walk.channel[i]) & 0xFF) << (8 * i);
  }
  return color;
}

BitmapLayout PlaceBitmap(const PixelRect& client, int width, int height, int stretch_mode, int size_percent) {
  BitmapLayout layout{};
  layout.columns = 1;
  layout.rows = 1;
  // Tiling starts at the client origin at the bitmap's own size and ignores size_percent. Rounding
  // up the copies lets the last column and row run past the edge rather than leave a gap.
  if (stretch_mode == kStretchTile) {
    layout.first = PixelRect{0, 0, width - 1, height - 1};
    layout.columns = CeilDiv(client.right - client.left + 1, width);
    layout.rows = CeilDiv(client.bottom - client.top + 1, height);
    layout.step_x = width;
    layout.step_y = height;
    return layout;
  }
  PixelRect area = ScaleAboutCentre(client, size_percent);
  if (stretch_mode == kStretchFit) {
    layout.first = FitBitmap(area, width, height);
  } else if (stretch_mode == kStretchWholeMultiple) {
    layout.first = WholeMultipleBitmap(area, width, height);
  } else {
    layout.first = area;
  }
  return layout;
}

TitleLayout PlaceTitle(int position, int shadow, int client_right, int client_bottom, int title_height) {
  TitleLayout layout;
  // PaintTitle starts the text at x = 2. With client_right 640 and shadow 1 the width is 634, so a
  // right-aligned line ends at 636 and its shadow at 637.
  layout.available = client_right - 2 * shadow - 4;
  layout.alignment = kAlignLeft;
  if (position == 2 || position == 5) layout.alignment = kAlignCentre;
  if (position == 3 || position == 6) layout.alignment = kAlignRight;
  bool bottom = position >= 4 && position <= 6;
  // At the bottom, room is left for the shadow and one more pixel: 480 - 1 - 40 - 1 puts a title
  // 40 pixels high at 438.
  layout.y = bottom ? client_bottom - shadow - title_height - 1 : 1;
  return layout;
}

int TitleLineOffset(const TitleLayout& layout, int line_width) {
  // The offset is negative for a line wider than the available width, which can happen at the
  // smallest font size; the line then hangs over on both sides.
  if (layout.alignment == kAlignCentre) return (layout.available - line_width) >> 1;
  if (layout.alignment == kAlignRight) return layout.available - line_width;
  return 0;
}

// A point is 1/72 inch; the result is cut to whole pixels, so 26 points at 96 pixels per inch give
// 34.
int TitleFontHeight(int pixels_per_inch, int points) { return pixels_per_inch * points / 72; }

bool TitleFits(int shadow, int text_width, int client_right) { return shadow + text_width + 2 < client_right; }

int NextTextLine(const char* text, int length, int pos, int& line_length) {
  int end = pos;
  while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
  line_length = end - pos;
  if (end >= length) return length;
  char first = text[end];
  ++end;
  // Only the opposite character completes a break, so two LFs in a row end two lines, the second
  // one empty. In "a\r\n\r\nb" the lines start at 0, 3 and 5.
  char pair = first == '\r' ? '\n' : '\r';
  if (end < length && text[end] == pair) ++end;
  return end;
}
