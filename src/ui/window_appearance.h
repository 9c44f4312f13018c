// ui/window_appearance.h
// WindowAppearance: how the installer window looks, one process-wide record. The installer fills it from the
// install script before the window is created, the uninstaller from the uninstall record; only display_title
// changes later (after the language step), followed by a repaint of the window.
#pragma once

#include <cstdint>

#include "core/string.h"
#include "ui/packed_bitmap.h"

struct WindowAppearance {
  String display_title;            // may hold several lines
  uint32_t title_color = 0;        // COLORREF, 0x00BBGGRR
  uint32_t top_color = 0;          // the only colour when mono_color
  uint32_t bottom_color = 0;
  bool mono_color = false;
  PackedBitmap background_bitmap;  // drawn over the background when it exists
  int32_t bitmap_size = 0;         // percent of the client area; 0 or less: no bitmap
  int32_t stretch_mode = 2;        // 1 fit, 2 whole multiple, 3 tile, other: stretch
  uint8_t title_shadow = 1;        // pixels; 0: no shadow
  uint8_t title_position = 0;      // 0 none, 1..6 (top left, centre, right; bottom left, centre, right)
  bool whole_screen = true;        // maximized over the whole screen, else the work area
  String title_font = "Times New Roman Bold Italic";
  String taskbar_text;
};

extern WindowAppearance Appearance;

// Takes a bitmap block (a .BMP file without its 14-byte file header) as the background bitmap.
bool SetBitmapFromMemory(const void* bytes, int length);
