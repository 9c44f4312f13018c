// ui/bitmap_file.h
// The background bitmap as a .BMP file: the uninstaller reads "Installer Background.BMP" that the installer
// left beside it. The layout is in ui/packed_bitmap.h.
#pragma once

#include "core/string.h"

// Reads a .BMP file into the background bitmap. A relative path is taken in the running program's folder,
// and ".bmp" is added when the name has no extension. False, and no bitmap, for a missing, short or
// malformed file.
bool LoadBitmapFile(const String& path);

// Writes the background bitmap as a .BMP file; false when there is none or the file cannot be written.
bool SaveBitmapFile(const String& path);
