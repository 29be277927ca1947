// RoundRect: a rectangle with elliptic corners, filled with the brush and outlined with the pen, right
// and bottom exclusive as the other shapes.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

// The outline through pixel centres: columns left..right-1, rows top..bottom-1.
void RoundedPath(cairo_t* cr, double left, double top, double right, double bottom, double rx, double ry) {
    cairo_new_path(cr);
    // Scaling by zero would put the cairo context into an error state, so a zero radius takes the
    // plain rectangle.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        return;
    }
    // A unit circle under a scaled matrix gives the ellipse; restoring the matrix keeps the pen
    // evenly wide.
    auto corner = [&](double cx, double cy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    // Clockwise from the top right. cairo_arc joins each arc to the last point with a line, which
    // makes the sides.
    corner(right - rx, top + ry, -M_PI / 2, 0);
    corner(right - rx, bottom - ry, 0, M_PI / 2);
    corner(left + rx, bottom - ry, M_PI / 2, M_PI);
    corner(left + rx, top + ry, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

}  // namespace

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return TRUE;
    cairo_t* cr = BeginCairo(*dc);
    if (!cr) return TRUE;
    // With left 10 and right 20 the path runs from 10.5 to 19.5, so a one-pixel pen fills columns
    // 10 to 19.
    double l = left + 0.5, t = top + 0.5, r = right - 0.5, b = bottom - 0.5;
    // Radii stop at half the side: a width of 30 there gives 4.5, not 15.
    double rx = std::min(std::abs(width) / 2.0, (r - l) / 2), ry = std::min(std::abs(height) / 2.0, (b - t) / 2);
    RoundedPath(cr, l, t, r, b, rx, ry);
    if (cairo_pattern_t* pattern = BrushPattern(*dc, dc->state.brush)) {
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
        // Keeps the path for the stroke.
        cairo_fill_preserve(cr);
    }
    Pen* pen = dc->state.pen;
    if (pen && pen->style != PS_NULL) {
        cairo_set_line_width(cr, std::max(1, pen->width));
        SetSourceColor(cr, *dc, pen->color);
        cairo_stroke(cr);
    }
    EndCairo(*dc, cr, DeviceBounds(*dc, left - 1, top - 1, right + 1, bottom + 1));
    return TRUE;
}
