// Pens, brushes, lines, shapes and fills.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

// Turns pen, brush and shape calls on a device context into pixels. Upright rectangles go to
// FillWithBrush, thin pens under a whole-pixel translation are stepped pixel by pixel in ThinLine,
// and other shapes are drawn by cairo between BeginCairo and EndCairo. The public calls resolve
// their handles first, then draw with the pen, brush, mix and colours held in the DC's state.
// StrokeSegments chooses the route for lines, while BrushPattern gives FillPath its cairo source:
// a new reference the caller must destroy, or null for a missing or hollow brush.
cairo_pattern_t* BrushPattern(const Dc& dc, const Brush* brush) {
    if (!brush || brush->style == BS_NULL) return nullptr;
    if (brush->style != BS_PATTERN || !brush->pattern) {
        uint32_t p = DevicePixel(dc, brush->color);
        return cairo_pattern_create_rgb(((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0,
                                        (p & 0xFF) / 255.0);
    }
    cairo_surface_t* tile = brush->pattern;
    bool mono = IsMono(dc);
    cairo_surface_t* converted = nullptr;
    if (brush->patternMono != mono) {
        // Monochrome patterns take the DC's colours; colour patterns become black and white.
        int w = cairo_image_surface_get_width(tile), h = cairo_image_surface_get_height(tile);
        converted = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        // Cairo may still hold drawing for the tile, so it is flushed before its memory is read
        // directly; the mark_dirty after the loop is the counterpart for the pixels written.
        cairo_surface_flush(tile);
        const unsigned char* in = cairo_image_surface_get_data(tile);
        unsigned char* out = cairo_image_surface_get_data(converted);
        int inStride = cairo_image_surface_get_stride(tile),
            outStride = cairo_image_surface_get_stride(converted);
        uint32_t text = DevicePixel(dc, dc.state.textColor), bk = DevicePixel(dc, dc.state.bkColor);
        uint32_t bkColour = PixelFromColor(dc.state.bkColor);
        for (int y = 0; y < h; ++y) {
            const uint32_t* src =
                reinterpret_cast<const uint32_t*>(in + static_cast<ptrdiff_t>(inStride) * y);
            uint32_t* dst = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(outStride) * y);
            for (int x = 0; x < w; ++x) {
                // The fourth byte of a pixel is unspecified and would upset both the zero test and
                // the comparison with the background.
                uint32_t p = src[x] & 0xFFFFFF;
                dst[x] = brush->patternMono ? (p ? bk : text) : (p == bkColour ? 0xFFFFFFu : 0u);
            }
        }
        cairo_surface_mark_dirty(converted);
        tile = converted;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    // The pattern keeps its own reference to the surface, so this gives up only the local one.
    if (converted) cairo_surface_destroy(converted);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    // Pattern space is device space shifted by the brush origin.
    Affine m = Affine{1, 0, 0, 1, -double(dc.state.brushOrg.x), -double(dc.state.brushOrg.y)}.After(
        DeviceTransform(dc));
    // A cairo pattern matrix maps from user space to the pattern, not the other way. With a brush
    // origin of x = 3 and a tile 8 wide, device columns 3 and 11 both sample tile column 0.
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    cairo_pattern_set_matrix(pattern, &matrix);
    return pattern;
}

// Splits the pixel value into channels from 0 to 1: 0x336699 becomes 0.2, 0.4, 0.6.
void SetSourceColor(cairo_t* cr, const Dc& dc, COLORREF color) {
    uint32_t p = DevicePixel(dc, color);
    cairo_set_source_rgb(cr, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0);
}

namespace {

// Dashed and dotted pens pass too; only PS_NULL and widths above 1 are refused. A caller that
// needs an unbroken line must also check for PS_SOLID, as Rectangle does.
bool IsThinSolid(const Pen* pen) {
    return pen && pen->width <= 1 && pen->style != PS_NULL;
}

// Dash lengths of one-pixel styled pens: on, off.
void DashOf(int style, int* on, int* off) {
    switch (style) {
        case PS_DASH:
            *on = 18;
            *off = 6;
            return;
        case PS_DOT:
            *on = 3;
            *off = 3;
            return;
        // An off length of 0 is what ThinLine takes to mean an unbroken line.
        default:
            *on = 1;
            *off = 0;
    }
}

// A one-pixel line from (x0, y0) up to, not including, (x1, y1), in device pixels.
void ThinLine(Dc& dc, const Pen* pen, int x0, int y0, int x1, int y1) {
    PixelView view = ViewOf(dc);
    if (!view.origin) return;
    Region drawable = DrawableRegion(dc);
    RECT box = drawable.Bounds();
    uint32_t ink = DevicePixel(dc, pen->color) | view.alpha;
    uint32_t gap = DevicePixel(dc, dc.state.bkColor) | view.alpha;
    bool fillGaps = dc.state.bkMode == OPAQUE;
    int rop2 = dc.state.rop2;
    bool copy = rop2 == R2_COPYPEN;
    int on, off;
    DashOf(pen->style, &on, &off);
    // With a single rectangle the bounds test is exact, so the Contains call for each pixel can be
    // skipped.
    bool simple = drawable.Rects().size() == 1;
    // Integer line stepping, with dy kept negative so that one error term serves both axes. From
    // (0, 0) to (3, 1), dx = 3, dy = -1 and error starts at 2; the pixels visited are (0, 0), (1,
    // 0) and (2, 1), and the loop stops on reaching (3, 1).
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int x = x0, y = y0;
    // Starts with no area and grows with each pixel written. Right and bottom are exclusive, hence
    // the x + 1 and y + 1 below.
    RECT touched{x0, y0, x0, y0};
    // n also counts clipped pixels, so clipping does not shift the dashes. It restarts at 0 on
    // each call, and equal end points draw nothing.
    for (int n = 0; x != x1 || y != y1; ++n) {
        // For PS_DASH the period is 24: steps 0 to 17 are ink, 18 to 23 are gap, and 24 is ink
        // again.
        bool inked = off == 0 || n % (on + off) < on;
        // The clip test must come before the pixel is addressed, because the line may run outside
        // the bitmap. Gaps are painted only in OPAQUE mode.
        if ((inked || fillGaps) && x >= box.left && x < box.right && y >= box.top && y < box.bottom &&
            (simple || drawable.Contains(x, y))) {
            uint32_t* px = view.Row(y) + x;
            *px = (copy ? (inked ? ink : gap) : Rop2Pixel(rop2, inked ? ink : gap, *px & 0xFFFFFF)) | view.alpha;
            touched = {std::min(touched.left, static_cast<LONG>(x)),
                       std::min(touched.top, static_cast<LONG>(y)),
                       std::max(touched.right, static_cast<LONG>(x + 1)),
                       std::max(touched.bottom, static_cast<LONG>(y + 1))};
        }
        // Both tests use the value from before either update, which is what allows a diagonal
        // step.
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += stepX;
        }
        if (e2 <= dx) {
            error += dx;
            y += stepY;
        }
    }
    MarkDirty(dc, touched);
}

void StrokeSegments(Dc& dc, const Pen* pen, const POINT* points, int count, bool closed) {
    if (!pen || pen->style == PS_NULL || count < 2) return;
    Affine m = DeviceTransform(dc);
    // ThinLine works in whole device pixels, so scaled or rotated DCs and wider pens take the
    // cairo route.
    if (IsThinSolid(pen) && m.IsIntegerTranslation()) {
        int ox = static_cast<int>(m.x0), oy = static_cast<int>(m.y0);
        // A closed figure has one more segment, from the last point back to the first through the
        // modulo. Each segment omits its end point and the next one starts there, so a shared
        // corner is not mixed twice, which would undo an inverting mix.
        int segments = closed ? count : count - 1;
        for (int i = 0; i < segments; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            ThinLine(dc, pen, a.x + ox, a.y + oy, b.x + ox, b.y + oy);
        }
        return;
    }
    cairo_t* cr = BeginCairo(dc);
    if (!cr) return;
    // Half a pixel moves the path onto pixel centres: a width 1 line at y = 10 then covers 10 to
    // 11 instead of straddling two rows.
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    if (closed) cairo_close_path(cr);
    cairo_set_line_width(cr, std::max(1, pen->width));
    SetSourceColor(cr, dc, pen->color);
    double x0, y0, x1, y1;
    // Must be measured before cairo_stroke, which clears the path.
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    cairo_stroke(cr);
    EndCairo(dc, cr, DeviceBounds(dc, x0, y0, x1, y1));
}

// Fills the current path of `cr` with the DC's brush.
void FillPath(Dc& dc, cairo_t* cr) {
    cairo_pattern_t* pattern = BrushPattern(dc, dc.state.brush);
    // A hollow brush paints nothing. Either way the path stays in the context, so a caller that
    // draws another must start afresh.
    if (!pattern) return;
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_fill_preserve(cr);
}

Pen* PenOf(const Dc& dc) {
    return dc.state.pen;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) return nullptr;
    Pen* pen = new Pen;
    pen->style = style;
    // Zero and negative widths become 1.
    pen->width = std::max(1, width);
    pen->color = color & 0xFFFFFF;
    return static_cast<HPEN>(Register(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    Brush* brush = new Brush;
    brush->style = BS_SOLID;
    brush->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(brush));
}

HBRUSH CreatePatternBrush(HBITMAP handle) {
    Bitmap* bitmap = LookupAs<Bitmap>(handle, Kind::Bitmap);
    if (!bitmap) return nullptr;
    Brush* brush = new Brush;
    brush->style = BS_PATTERN;
    brush->patternMono = bitmap->mono;
    // The brush gets its own copy of the pixels, so later drawing on the bitmap does not alter it.
    brush->pattern = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap->width, bitmap->height);
    cairo_t* cr = cairo_create(brush->pattern);
    cairo_set_source_surface(cr, bitmap->surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return static_cast<HBRUSH>(Register(brush));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.position;
    // Stored in logical coordinates; a transform changed before LineTo therefore moves the start
    // point as well.
    dc->state.position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    POINT points[2] = {dc->state.position, {x, y}};
    StrokeSegments(*dc, PenOf(*dc), points, 2, false);
    // The end pixel was left undrawn, and becomes the first pixel of the next LineTo.
    dc->state.position = {x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !points || count < 2) return FALSE;
    StrokeSegments(*dc, PenOf(*dc), points, count, false);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    Pen* pen = PenOf(*dc);
    uint8_t rop = TernaryOfRop2(dc->state.rop2);
    // A hollow brush leaves the inside alone whatever the mix (R2_NOT needs no brush to invert).
    Brush* brush = dc->state.brush && dc->state.brush->style != BS_NULL ? dc->state.brush : nullptr;
    bool noPen = !pen || pen->style == PS_NULL;
    if (noPen) {
        // From 0 to 10 this fills columns 0 to 8, whereas a pen outline would reach column 9.
        if (brush) FillWithBrush(*dc, left, top, right - 1, bottom - 1, dc->state.brush, rop);
        return TRUE;
    }
    if (right - left < 2 || bottom - top < 2) {
        // Too small for an inside: the pen alone.
        Brush ink;
        ink.color = pen->color;
        FillWithBrush(*dc, left, top, right, bottom, &ink, rop);
        return TRUE;
    }
    // The inside goes first, so that a wide pen's stroke lands on top of it.
    if (brush) FillWithBrush(*dc, left + 1, top + 1, right - 1, bottom - 1, brush, rop);
    if (IsThinSolid(pen) && pen->style == PS_SOLID) {
        Brush ink;
        ink.color = pen->color;
        // The side strips leave out the rows already drawn, so corners are mixed once. For 0, 0,
        // 10, 10 the top and bottom are rows 0 and 9, and the sides cover rows 1 to 8.
        FillWithBrush(*dc, left, top, right, top + 1, &ink, rop);
        FillWithBrush(*dc, left, bottom - 1, right, bottom, &ink, rop);
        FillWithBrush(*dc, left, top + 1, left + 1, bottom - 1, &ink, rop);
        FillWithBrush(*dc, right - 1, top + 1, right, bottom - 1, &ink, rop);
        return TRUE;
    }
    // Lines run through pixel centres, so the last column and row are right - 1 and bottom - 1.
    POINT corners[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    StrokeSegments(*dc, pen, corners, 4, true);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right == left || bottom == top) return TRUE;
    cairo_t* cr = BeginCairo(*dc);
    if (!cr) return TRUE;
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    // Builds a unit circle scaled to the box. The scale is undone before stroking, so the pen
    // width is not stretched, and the 0.1 floor keeps the matrix invertible when the inset exceeds
    // the radius.
    auto path = [&](double inset) {
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, std::max(0.1, (right - left) / 2.0 - inset),
                    std::max(0.1, (bottom - top) / 2.0 - inset));
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    path(0);
    FillPath(*dc, cr);
    Pen* pen = PenOf(*dc);
    if (pen && pen->style != PS_NULL) {
        double width = std::max(1, pen->width);
        // Insetting by half the width keeps the pen inside the box: with a radius of 10 and a pen
        // of 4, the path has radius 8 and the stroke covers 6 to 10.
        path(width / 2);
        cairo_set_line_width(cr, width);
        SetSourceColor(cr, *dc, pen->color);
        cairo_stroke(cr);
    }
    EndCairo(*dc, cr, DeviceBounds(*dc, left, top, right, bottom));
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !points || count < 2) return FALSE;
    cairo_t* cr = BeginCairo(*dc);
    if (cr) {
        cairo_move_to(cr, points[0].x, points[0].y);
        for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
        cairo_close_path(cr);
        cairo_set_fill_rule(
            cr, dc->state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        FillPath(*dc, cr);
        EndCairo(*dc, cr, DeviceBounds(*dc, x0, y0, x1 + 1, y1 + 1));
    }
    // Runs after EndCairo because StrokeSegments opens its own cairo context or writes pixels
    // directly. The outline is attempted even if the fill had no context.
    StrokeSegments(*dc, PenOf(*dc), points, count, true);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH handle) {
    Dc* dc = LookupDc(hdc);
    Brush* brush = LookupAs<Brush>(handle, Kind::Brush);
    if (!dc || !rect || !brush) return 0;
    // An empty or inverted rectangle counts as success with nothing drawn.
    if (rect->left >= rect->right || rect->top >= rect->bottom) return 1;
    // 0xF0 is the operation byte of PATCOPY, so the brush replaces the pixels whatever mix SetROP2
    // chose.
    return FillWithBrush(*dc, rect->left, rect->top, rect->right, rect->bottom, brush, 0xF0) ? 1 : 0;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH handle) {
    Dc* dc = LookupDc(hdc);
    Brush* brush = LookupAs<Brush>(handle, Kind::Brush);
    if (!dc || !rect || !brush) return 0;
    const RECT& r = *rect;
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    FillWithBrush(*dc, r.left, r.top, r.right, r.top + 1, brush, 0xF0);
    FillWithBrush(*dc, r.left, r.bottom - 1, r.right, r.bottom, brush, 0xF0);
    FillWithBrush(*dc, r.left, r.top + 1, r.left + 1, r.bottom - 1, brush, 0xF0);
    FillWithBrush(*dc, r.right - 1, r.top + 1, r.right, r.bottom - 1, brush, 0xF0);
    return 1;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH handle) {
    Dc* dc = LookupDc(hdc);
    Rgn* rgn = LookupAs<Rgn>(region, Kind::Region);
    Brush* brush = LookupAs<Brush>(handle, Kind::Brush);
    if (!dc || !rgn || !brush) return FALSE;
    // An empty region draws nothing and still returns TRUE.
    for (const RECT& r : rgn->region.Rects())
        FillWithBrush(*dc, r.left, r.top, r.right, r.bottom, brush, 0xF0);
    return TRUE;
}

int SetROP2(HDC hdc, int mode) {
    Dc* dc = LookupDc(hdc);
    // An invalid mode leaves the current one in place; 0 can signal failure because it is not a
    // valid mode.
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    int old = dc->state.rop2;
    dc->state.rop2 = mode;
    return old;
}

int GetROP2(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    return dc ? dc->state.rop2 : 0;
}
