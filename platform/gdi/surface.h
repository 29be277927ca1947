// What the window manager and the display backends build on: DCs that draw into surfaces they own,
// the pixels of bitmaps, the rectangles of regions and the screen's metrics.
//
// A window's DC (GetDC, BeginPaint) is a surface DC on the window's retained surface: its device
// (0, 0) is the window's client origin inside that surface, its area the client size, its visible
// region what is not covered by clipped-out children (for a paint, also the update region). After
// drawing, TakeDCChangedRect tells which part of the surface to present.
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/gdi/gdi.h"

// `surface` must be a CAIRO_FORMAT_RGB24 image surface (the natural one for a window) or an ARGB32 one:
// there the raster operations write opaque pixels and the rest composites over what is there. The DC's device
// (0, 0) is the surface's (originX, originY); drawing stays inside the width x height area there. The DC
// keeps a reference to the surface until DeleteDC. Bitmaps cannot be selected into it. GetObjectType answers
// OBJ_DC.
HDC CreateSurfaceDC(cairo_surface_t* surface, int originX, int originY, int width, int height);
// Limits drawing further, to a region in the DC's device coordinates (copied); nullptr lifts the
// limit. The DC's own clip region (SelectClipRgn and friends) works inside it, and SaveDC does not
// save it.
BOOL SetSurfaceDCVisibleRegion(HDC dc, HRGN region);
// The bounds, in surface coordinates, of every pixel the DC may have changed since it was created or
// since the last call; empty when nothing changed. Works for memory DCs too (bitmap coordinates).
RECT TakeDCChangedRect(HDC dc);
// The same as a short list of rectangles (at most DamageList::kMaxRects), so that separate changes stay
// separate.
std::vector<RECT> TakeDCChangedRects(HDC dc);

// The surface that holds a bitmap's pixels (not referenced for the caller), nullptr for a bad handle.
// Call cairo_surface_flush before reading it and cairo_surface_mark_dirty after writing it directly.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);

// A region's rectangles, top to bottom and left to right, without overlaps.
std::vector<RECT> GetRegionRects(HRGN region);

struct ScreenMetrics {
    int width = 1024;
    int height = 768;
    int dpiX = 96;
    int dpiY = 96;
    int bitsPerPixel = 32;
};
// Set by the display backend (and by tests); GetDeviceCaps answers from it.
void SetScreenMetrics(const ScreenMetrics& metrics);
ScreenMetrics GetScreenMetrics();
