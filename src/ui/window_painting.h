// ui/window_painting.h
// Painting of the installer window from the process-wide WindowAppearance: the background (plain colour or
// vertical gradient, then the bitmap) on WM_ERASEBKGND and the title with its shadow on WM_PAINT.
#pragma once

#include <windows.h>

// Fills the client rectangle of `window` through `dc`; nothing when the device context is null.
void PaintBackground(HWND window, HDC dc);

// Draws the title between BeginPaint and EndPaint.
void PaintTitle(HWND window);
