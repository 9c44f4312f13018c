// ui/window_geometry.h
// The arithmetic of the installer window's painting, free of Windows calls: the bands of the gradient
// fall-back, where the background bitmap goes for each stretch mode, and where the title lines go.
#pragma once

#include <stdint.h>

// A rectangle in client pixels. Which edges are inclusive is said by each function that uses one.
struct PixelRect {
  int left;
  int top;
  int right;
  int bottom;
};

// The band fall-back of the gradient: `count` bands of `height` pixels from the top of the client area;
// the last one may be cut by the bottom edge.
struct GradientBands {
  int height;
  int count;
};

// Bands for a client area whose bottom coordinate is taken as inclusive (H = bottom - top + 1):
// H / 224 pixels per band, at least 1 and at most 3.
GradientBands PlanGradientBands(int top, int bottom);

// One colour channel walking from its top value to its bottom value in `steps` integer steps, the
// remainder spread by an error accumulator so that the last step lands on the bottom value exactly.
struct ChannelWalk {
  int value;
  int step;
  int sign;
  int remainder;
  int accumulator;
  int steps;
};

// The colour of each band of a gradient from `top_color` to `bottom_color` (0x00BBGGRR).
struct GradientWalk {
  ChannelWalk channel[3];
};

GradientWalk StartGradientWalk(uint32_t top_color, uint32_t bottom_color, int steps);
// Takes one step and returns the colour of the band that follows it.
uint32_t NextBandColor(GradientWalk& walk);

// Where the bitmap is drawn: `columns` x `rows` copies of `first` (all edges inclusive), each copy
// `step_x` / `step_y` pixels from its neighbour. Everything but tiling draws one copy.
struct BitmapLayout {
  PixelRect first;
  int columns;
  int rows;
  int step_x;
  int step_y;
};

// Stretch modes of the background bitmap.
enum BitmapStretchMode { kStretchFit = 1, kStretchWholeMultiple = 2, kStretchTile = 3 };

// Lays out a bitmap of `width` x `height` pixels (both > 0) in the client rectangle `client` (right and
// bottom taken as inclusive) for the stretch mode and the size in percent (> 0).
BitmapLayout PlaceBitmap(const PixelRect& client, int width, int height, int stretch_mode, int size_percent);

// The title's text alignment within its available width.
enum TitleAlignment { kAlignLeft, kAlignCentre, kAlignRight };

struct TitleLayout {
  int y;          // top of the first line
  int available;  // width the lines are aligned in
  TitleAlignment alignment;
};

// Places a title of `title_height` pixels for a title position 1..6 (other non-zero values: top left).
TitleLayout PlaceTitle(int position, int shadow, int client_right, int client_bottom, int title_height);

// Horizontal offset of a line of `line_width` pixels within the layout's available width.
int TitleLineOffset(const TitleLayout& layout, int line_width);

// Font height in pixels for a point size at the device's vertical resolution.
int TitleFontHeight(int pixels_per_inch, int points);

// True when a title `text_width` pixels wide, with its shadow, fits the client area.
bool TitleFits(int shadow, int text_width, int client_right);

// Splits text into lines at CR, LF, CR LF or LF CR. Starting at `pos`, sets `line_length` to the length
// of the line there (without its break) and returns where the next line starts; equal to `length` after
// the last line.
int NextTextLine(const char* text, int length, int pos, int& line_length);
