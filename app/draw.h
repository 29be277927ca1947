// Drawing helpers shared by the panes: one-pixel lines, key-colour and masked transparent copies, tiled
// backgrounds and text measurement. They take plain device contexts; the framework's CDC hands its own.
#pragma once

#include "platform/gdi/gdi.h"

class CDC;
class CFont;
class CBitmap;

// A one-pixel solid line from (x1, y) towards (x2, y) in `color`, drawn as LineTo draws it (the end
// point is left out). The DC's pen and current position are kept.
void DrawHLine(HDC dc, COLORREF color, int x1, int x2, int y);

// Copies the source rectangle to (x, y), leaving every source pixel of `keyColor` transparent. Works
// through a monochrome mask of the key colour and a copy of the source whose key pixels are blackened:
// the destination is ANDed with the mask, then ORed with the copy. The DCs' colours are kept.
BOOL DrawTransparent(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                     COLORREF keyColor);

// The same with a ready monochrome mask (white = transparent) at the same position as the source.
// `color` is accepted for the callers' sake and has no effect.
BOOL DrawTransparentMasked(HDC dest, int x, int y, int width, int height, HDC source, HDC mask, int sourceX,
                           int sourceY, COLORREF color);

// Fills `rect` with `color` when the bitmap is missing or has no width; otherwise tiles the bitmap over
// it, the tiles anchored at (0, 0) of the DC, in the order PlanTiles gives, each clipped to the rectangle.
void TileBitmap(HDC dc, const RECT& rect, HBITMAP bitmap, COLORREF color);

// Width of the text on one line and the font's height, measured with `font` selected; the DC's previous
// font is put back. A null font measures with the DC's current one. `count` -1: up to the NUL.
SIZE GetTextExtent(HDC dc, HFONT font, LPCSTR text, int count = -1);

// The same for the framework's objects, as the panes hold them (null objects count as missing).
void TileBitmap(CDC* dc, const RECT& rect, CBitmap* bitmap, COLORREF color);
SIZE GetTextExtent(CDC* dc, CFont* font, LPCSTR text, int count = -1);
