// ui/dialog_placement.cpp
#include "ui/dialog_placement.h"

// Limiting the size first puts an oversized window at the edge: a width of 1024 on a screen of 800
// counts as 800 and gives x = 0.
ScreenPoint CentredPosition(int screen_width, int screen_height, int width, int height) {
  if (width > screen_width) width = screen_width;
  if (height > screen_height) height = screen_height;
  ScreenPoint point{(screen_width - width) >> 1, (screen_height - height) >> 1};
  if (point.x < 0) point.x = 0;
  if (point.y < 0) point.y = 0;
  return point;
}

// On a screen 1024 wide, a window from 0 to 300 has width 299; centred it starts at 511 - 149 =
// 362, and at the right at 1023 - 299 = 724, so its last column is 1023. The size is not limited
// here, so a window larger than the screen can get a negative corner.
ScreenPoint PlacedPosition(int screen_width, int screen_height, int left, int top, int right, int bottom,
                           int code) {
  // Both rectangles with inclusive edges; a size is the distance between the edges.
  int last_column = screen_width - 1;
  int last_row = screen_height - 1;
  int width = (right - 1) - left;
  int height = (bottom - 1) - top;
  int centre_x = last_column >> 1;
  int centre_y = last_row >> 1;
  int centred_left = centre_x - (width >> 1);
  int centred_top = centre_y - (height >> 1);
  switch (code) {
    case 0: return {centred_left, centred_top};
    case 1: return {0, 0};
    case 2: return {centred_left, 0};
    case 3: return {last_column - width, 0};
    case 4: return {0, last_row - height};
    case 5: return {centred_left, last_row - height};
    case 6: return {last_column - width, last_row - height};
    case 7: return {0, centred_top};
    case 8: return {last_column - width, centred_top};
    default: return {left, top};
  }
}
