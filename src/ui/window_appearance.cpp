// ui/window_appearance.cpp
#include "ui/window_appearance.h"

WindowAppearance Appearance;

bool SetBitmapFromMemory(const void* bytes, int length) {
  // TakeBitmapBlock works on the shared record's own field, which PaintBitmap later reads.
  return TakeBitmapBlock(Appearance.background_bitmap, bytes, length);
}
