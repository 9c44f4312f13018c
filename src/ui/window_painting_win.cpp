// ui/window_painting_win.cpp
#include "ui/window_painting.h"

#include "core/system_folder.h"

#include "ui/window_appearance.h"
#include "ui/window_geometry.h"

namespace {

using GradientFillProc = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// GradientFill is looked up once per process; msimg32 stays loaded until the process ends.
GradientFillProc GradientFillEntry() {
  static bool looked_up = false;
  static GradientFillProc entry = nullptr;
  if (looked_up) return entry;
  // Set before the lookup, so a failed one is remembered too and not repeated at each repaint.
  looked_up = true;
  HMODULE library = LoadSystemLibrary("msimg32.dll");
  if (library) entry = reinterpret_cast<GradientFillProc>(reinterpret_cast<void*>(GetProcAddress(library, "GradientFill")));
  return entry;
}

// FillRect leaves out the right and bottom edges, so a caller with inclusive coordinates must add
// 1 to both. The brush lives for this call only; without the delete, each band of a gradient would
// leak a GDI object.
void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

TRIVERTEX Vertex(LONG x, LONG y, COLORREF color) {
  TRIVERTEX vertex;
  vertex.x = x;
  vertex.y = y;
  // TRIVERTEX channels have 16 bits, so the 8-bit value goes into the high byte: 0xFF becomes
  // 0xFF00.
  vertex.Red = static_cast<COLOR16>(GetRValue(color) << 8);
  vertex.Green = static_cast<COLOR16>(GetGValue(color) << 8);
  vertex.Blue = static_cast<COLOR16>(GetBValue(color) << 8);
  vertex.Alpha = 0;
  return vertex;
}

// Bands of a few pixels, each one step nearer the bottom colour, for systems without GradientFill.
void FillBands(HDC dc, const RECT& client, COLORREF top, COLORREF bottom) {
  GradientBands bands = PlanGradientBands(client.top, client.bottom);
  GradientWalk walk = StartGradientWalk(top, bottom, bands.count);
  for (int i = 0; i < bands.count; ++i) {
    int y = client.top + i * bands.height;
    int band_bottom = y + bands.height;
    // The planned bands may reach below the client area. With top 0, bottom 480 and bands of 2
    // pixels, the last one would span 480 to 482 and is cut at 481.
    if (band_bottom > client.bottom + 1) band_bottom = client.bottom + 1;
    RECT band = {client.left, y, client.right + 1, band_bottom};
    // NextBandColor advances the walk, so it must be called once per band, from top to bottom.
    FillSolid(dc, band, NextBandColor(walk));
  }
}

void FillGradient(HDC dc, const RECT& client, COLORREF top, COLORREF bottom) {
  GradientFillProc gradient_fill = GradientFillEntry();
  if (!gradient_fill) {
    FillBands(dc, client, top, bottom);
    return;
  }
  TRIVERTEX vertices[2] = {Vertex(client.left, client.top, top), Vertex(client.right, client.bottom, bottom)};
  // The two numbers are indexes into vertices, the upper left and the lower right corner; the
  // vertical mode blends their colours from top to bottom.
  GRADIENT_RECT rect = {0, 1};
  gradient_fill(dc, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_V);
}

// Draws the bitmap into a rectangle with inclusive edges.
void DrawBitmap(HDC dc, const PackedBitmap& bitmap, const PixelRect& rect) {
  const char* block = bitmap.block.c_str();
  // The whole bitmap is the source. The block starts with its info header, so the same pointer
  // serves as BITMAPINFO, and bits_offset counts from there to the pixels. Adding 1 turns the
  // inclusive edges into a width and height.
  StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1, 0, 0,
                bitmap.width, BitmapRows(bitmap), block + bitmap.bits_offset,
                reinterpret_cast<const BITMAPINFO*>(block), DIB_RGB_COLORS, SRCCOPY);
}

void PaintBitmap(HDC dc, const RECT& client) {
  const PackedBitmap& bitmap = Appearance.background_bitmap;
  // Returning here also keeps PlaceBitmap to its precondition of a size above 0 percent.
  if (!HasBitmap(bitmap) || Appearance.bitmap_size <= 0) return;
  PixelRect area = {client.left, client.top, client.right, client.bottom};
  BitmapLayout layout =
      PlaceBitmap(area, bitmap.width, BitmapRows(bitmap), Appearance.stretch_mode, Appearance.bitmap_size);
  // The other modes have one column and one row, so the loops run once with no shift. Tiles that
  // reach past the window are clipped by the device context.
  for (int column = 0; column < layout.columns; ++column) {
    for (int row = 0; row < layout.rows; ++row) {
      PixelRect tile = layout.first;
      tile.left += column * layout.step_x;
      tile.right += column * layout.step_x;
      tile.top += row * layout.step_y;
      tile.bottom += row * layout.step_y;
      DrawBitmap(dc, bitmap, tile);
    }
  }
}

// Measures the title's lines, and draws them too when a layout is given: each line at x plus its offset
// in the layout, the next one line_height lower. Returns the widest line and the summed line heights.
SIZE TitleLines(HDC dc, const String& text, const TitleLayout* layout, int x, int y, int line_height) {
  SIZE total = {0, 0};
  const char* chars = text.c_str();
  int length = text.Length();
  for (int pos = 0; pos < length;) {
    int line_length = 0;
    int next = NextTextLine(chars, length, pos, line_length);
    // GDI carries a justification error from one text call to the next; clearing it keeps one line
    // from changing the width of the following one.
    SetTextJustification(dc, 0, 0);
    SIZE size;
    // A line that cannot be measured is neither counted nor drawn, but when drawing it still takes
    // up its row, since y moves on below.
    if (GetTextExtentPoint32A(dc, chars + pos, line_length, &size)) {
      if (size.cx > total.cx) total.cx = size.cx;
      total.cy += size.cy;
      if (layout) TextOutA(dc, x + TitleLineOffset(*layout, size.cx), y, chars + pos, line_length);
    }
    if (layout) y += line_height;
    pos = next;
  }
  return total;
}

HFONT CreateTitleFont(int height) {
  // A positive height asks GDI for that cell height, not character height; width 0 lets it choose
  // the matching width.
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                     CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     Appearance.title_font.c_str());
}

// A candidate from ChooseTitleFont. Whoever receives it owns the font and must delete it.
struct TitleFont {
  HFONT font;
  int height;  // given to CreateFontA; the distance between lines
  SIZE measured;
};

// The largest size from 26 points down whose title fits the client width; 6 points when none does.
TitleFont ChooseTitleFont(HDC dc, const RECT& client) {
  int pixels_per_inch = GetDeviceCaps(dc, LOGPIXELSY);
  // The loop has no condition of its own: the test for 6 points ends it, even with a title that is
  // still too wide.
  for (int points = 26;; --points) {
    TitleFont title;
    title.height = TitleFontHeight(pixels_per_inch, points);
    title.font = CreateTitleFont(title.height);
    HGDIOBJ previous = SelectObject(dc, title.font);
    title.measured = TitleLines(dc, Appearance.display_title, nullptr, 0, 0, 0);
    // The old font goes back before the candidate is deleted or returned, since a GDI object must
    // not be deleted while it is selected.
    SelectObject(dc, previous);
    if (points <= 6 || TitleFits(Appearance.title_shadow, title.measured.cx, client.right)) return title;
    DeleteObject(title.font);
  }
}

}  // namespace

void PaintBackground(HWND window, HDC dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(window, &client);
  if (Appearance.mono_color) {
    FillSolid(dc, client, Appearance.top_color);
  } else {
    FillGradient(dc, client, Appearance.top_color, Appearance.bottom_color);
  }
  // Comes after the fill, so the colours stay visible wherever the bitmap does not reach.
  PaintBitmap(dc, client);
}

void PaintTitle(HWND window) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even when there is no title to draw: BeginPaint validates the
  // update region, and without that Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(window, &paint);
  if (dc && !Appearance.display_title.IsBlank() && Appearance.title_position != 0) {
    RECT client;
    GetClientRect(window, &client);
    // The font is chosen anew at each paint, so a changed title or window size needs no more than
    // a repaint.
    TitleFont title = ChooseTitleFont(dc, client);
    int shadow = Appearance.title_shadow;
    TitleLayout layout =
        PlaceTitle(Appearance.title_position, shadow, client.right, client.bottom, title.measured.cy);
    HGDIOBJ previous = SelectObject(dc, title.font);
    // Without this, each line would fill its text box with the background colour, over the bitmap
    // and over the shadow.
    SetBkMode(dc, TRANSPARENT);
    // The shadow is the same text in black, moved right and down by the shadow width. It has to be
    // drawn first so that the title covers it.
    if (shadow > 0) {
      SetTextColor(dc, 0);
      TitleLines(dc, Appearance.display_title, &layout, shadow + 2, layout.y + shadow, title.height);
    }
    SetTextColor(dc, Appearance.title_color);
    TitleLines(dc, Appearance.display_title, &layout, 2, layout.y, title.height);
    SelectObject(dc, previous);
    DeleteObject(title.font);
  }
  EndPaint(window, &paint);
}
