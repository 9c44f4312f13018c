// ui/dialog_placement.h
// Where a dialog goes on the screen, free of Windows calls: centred (modal dialogs) or at one of nine
// positions (the progress dialog).
#pragma once

struct ScreenPoint {
  int x;
  int y;
};

// Top-left corner that centres a window of the given size on the screen; the size is first limited to
// the screen's and the corner is never negative.
ScreenPoint CentredPosition(int screen_width, int screen_height, int width, int height);

// Top-left corner for a window whose rectangle (right and bottom exclusive, as windows report it) goes
// to position `code`: 0 centre, 1 top left, 2 top centre, 3 top right, 4 bottom left, 5 bottom centre,
// 6 bottom right, 7 left centre, 8 right centre; any other code leaves it where it is.
ScreenPoint PlacedPosition(int screen_width, int screen_height, int left, int top, int right, int bottom,
                           int code);
