// Device contexts: creation, state, coordinates, clipping and the screen's metrics.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"

namespace gdi {

bool SelectBitmap(Dc& dc, Bitmap* bitmap);  // objects.cpp

// Inverts the 2x2 part, then runs the negated offset through it. For a scale of 2 with offset 10
// that gives 0.5 and -5, so 30 goes back to 10. With a zero determinant the result is all zeros,
// which sends every point to the origin instead of dividing by zero.
Affine Affine::Inverse() const {
    double det = xx * yy - xy * yx;
    if (det == 0) return Affine{0, 0, 0, 0, 0, 0};
    Affine inv;
    inv.xx = yy / det;
    inv.xy = -xy / det;
    inv.yx = -yx / det;
    inv.yy = xx / det;
    inv.x0 = -(inv.xx * x0 + inv.xy * y0);
    inv.y0 = -(inv.yx * x0 + inv.yy * y0);
    return inv;
}

// Composes so that `first` acts on the point and this transform acts on the result. The order
// matters: a scale of 2 after a shift of 5 takes 1 to 12, while the shift after the scale takes it
// to 7.
Affine Affine::After(const Affine& first) const {
    Affine r;
    r.xx = xx * first.xx + xy * first.yx;
    r.xy = xx * first.xy + xy * first.yy;
    r.yx = yx * first.xx + yy * first.yx;
    r.yy = yx * first.xy + yy * first.yy;
    r.x0 = xx * first.x0 + xy * first.y0 + x0;
    r.y0 = yx * first.x0 + yy * first.y0 + y0;
    return r;
}

// The world transform acts first, then the shift from window to viewport origin. With an identity
// world, window origin 10 and viewport origin 30, logical x 5 lands on device x 25.
Affine DeviceTransform(const Dc& dc) {
    const DcState& s = dc.state;
    Affine page{1,
                0,
                0,
                1,
                static_cast<double>(s.viewportOrg.x - s.windowOrg.x),
                static_cast<double>(s.viewportOrg.y - s.windowOrg.y)};
    return page.After(Affine::FromXform(s.world));
}

// What may be painted, in device coordinates relative to the context's origin: its own area, cut
// by the visible region and by the selected clip. The flags are tested because an absent region
// means no limit, whereas a present but empty one blocks all painting.
Region DrawableRegion(const Dc& dc) {
    Region region = Region::FromRect(0, 0, dc.width, dc.height);
    if (dc.hasVisible) region = Region::Combine(region, dc.visible, Region::Op::And);
    if (dc.state.hasClip) region = Region::Combine(region, dc.state.clip, Region::Op::And);
    return region;
}

bool IsMono(const Dc& dc) {
    return dc.memory && dc.state.bitmap && dc.state.bitmap->mono;
}

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Disjoint or merely touching rectangles would give crossed or zero-width edges, so they
    // become one plain empty rectangle.
    if (r.left >= r.right || r.top >= r.bottom) return {0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

}  // namespace

// Takes a rectangle relative to the context and records it in surface coordinates: with origin
// (100, 50), a change at (0, 0, 10, 10) is listed as (100, 50, 110, 60). It reads the clip in
// force at the time of the call, so call it before changing the clip.
void NoteChanged(Dc& dc, RECT rect) {
    // Each part of the drawable area on its own: a paint of two separate update rectangles changes two
    // small areas, not the box around them.
    Region drawable = DrawableRegion(dc);
    for (const RECT& part : drawable.Rects()) {
        RECT r = Intersect(rect, part);
        if (IsEmpty(r)) continue;
        dc.changed.Add(RECT{r.left + dc.originX, r.top + dc.originY, r.right + dc.originX, r.bottom + dc.originY});
    }
}

// All four corners are mapped because a rotation or shear can make any of them the extreme one.
// Edges are rounded outwards so that partly covered pixels count: at a scale of 1.5, 0..5 becomes
// 0..8.
RECT DeviceBounds(const Dc& dc, double left, double top, double right, double bottom) {
    Affine m = DeviceTransform(dc);
    double xs[4], ys[4];
    m.Apply(left, top, &xs[0], &ys[0]);
    m.Apply(right, top, &xs[1], &ys[1]);
    m.Apply(left, bottom, &xs[2], &ys[2]);
    m.Apply(right, bottom, &xs[3], &ys[3]);
    double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    // Limits the value to what a 32-bit LONG can hold, since converting an out-of-range double is
    // undefined.
    auto clampLong = [](double v) { return static_cast<LONG>(std::clamp(v, -1e9, 1e9)); };
    return {clampLong(std::floor(x0)), clampLong(std::floor(y0)), clampLong(std::ceil(x1)),
            clampLong(std::ceil(y1))};
}

PixelView ViewOf(Dc& dc) {
    PixelView view;
    if (!dc.surface) return view;
    // Cairo must finish its pending drawing before the pixels are touched directly. Code that
    // writes through the view has to call MarkDirty afterwards, so that cairo notices the change
    // and it enters the damage list.
    cairo_surface_flush(dc.surface);
    unsigned char* data = cairo_image_surface_get_data(dc.surface);
    int stride = cairo_image_surface_get_stride(dc.surface);
    if (!data) return view;
    // Cairo gives the stride in bytes, while the view steps in 32-bit pixels.
    view.stride = stride / 4;
    view.origin = reinterpret_cast<uint32_t*>(data) + view.stride * dc.originY + dc.originX;
    view.width = dc.width;
    view.height = dc.height;
    // RGB24 leaves the top byte of each pixel unused, so only ARGB32 gets a mask for it.
    view.alpha = cairo_image_surface_get_format(dc.surface) == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : 0u;
    return view;
}

void MarkDirty(Dc& dc, RECT rect) {
    rect = Intersect(rect, {0, 0, dc.width, dc.height});
    if (IsEmpty(rect)) return;
    // Cairo wants surface coordinates here, but NoteChanged adds the origin itself and so gets the
    // rectangle without it.
    cairo_surface_mark_dirty_rectangle(dc.surface, rect.left + dc.originX, rect.top + dc.originY,
                                       rect.right - rect.left, rect.bottom - rect.top);
    NoteChanged(dc, rect);
}

// Returns null when there is no surface or nothing can be painted, so callers must check before
// drawing. A non-null context is to be handed to EndCairo, which destroys it and records the
// change.
cairo_t* BeginCairo(Dc& dc) {
    if (!dc.surface) return nullptr;
    Region drawable = DrawableRegion(dc);
    if (drawable.Empty()) return nullptr;
    cairo_t* cr = cairo_create(dc.surface);
    cairo_translate(cr, dc.originX, dc.originY);
    for (const RECT& r : drawable.Rects())
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The clip is set while only the origin shift is in force, because the region is in device
    // pixels. Set after the logical transform, it would be scaled and moved along with the
    // drawing.
    cairo_clip(cr);
    Affine m = DeviceTransform(dc);
    cairo_matrix_t matrix;
    // Cairo takes the matrix column by column, hence yx before xy.
    cairo_matrix_init(&matrix, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    cairo_transform(cr, &matrix);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    return cr;
}

// deviceRect is in device coordinates without the surface origin. It is cut to the drawable region
// as it stands now, so the clip should stay unchanged between BeginCairo and this call.
void EndCairo(Dc& dc, cairo_t* cr, RECT deviceRect) {
    cairo_destroy(cr);
    NoteChanged(dc, deviceRect);
}

namespace {

// One set of metrics for the whole process. The reference is unguarded, so hold ScreenMutex for as
// long as it is used.
ScreenMetrics& Screen() {
    static ScreenMetrics metrics;
    return metrics;
}
std::mutex& ScreenMutex() {
    static std::mutex mutex;
    return mutex;
}

void InitState(DcState& state) {
    state.pen = static_cast<Pen*>(GetStockObject(BLACK_PEN));
    state.brush = static_cast<Brush*>(GetStockObject(WHITE_BRUSH));
    state.font = static_cast<Font*>(GetStockObject(SYSTEM_FONT));
    // The state counts as a user of each selected object, stock ones included, which balances the
    // ReleaseState call made when RestoreDC replaces the state.
    Hold(state.pen);
    Hold(state.brush);
    Hold(state.font);
}

// Describes everything that limits painting, including the visible region and the context's edges,
// not the selected clip alone.
int ClipType(const Dc& dc) {
    return DrawableRegion(dc).Type();
}

void SetClip(Dc& dc, Region region) {
    dc.state.hasClip = true;
    dc.state.clip = std::move(region);
}

// The current clip region, or the whole area when there is none.
Region CurrentClip(const Dc& dc) {
    return dc.state.hasClip ? dc.state.clip : Region::FromRect(0, 0, dc.width, dc.height);
}

// A logical rectangle in device coordinates: exact for translations, the bounds otherwise.
RECT DeviceRect(const Dc& dc, int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return DeviceBounds(dc, left, top, right, bottom);
}

}  // namespace

}  // namespace gdi

using namespace gdi;

void SetScreenMetrics(const ScreenMetrics& metrics) {
    std::lock_guard<std::mutex> lock(ScreenMutex());
    Screen() = metrics;
}

ScreenMetrics GetScreenMetrics() {
    std::lock_guard<std::mutex> lock(ScreenMutex());
    // Returned by value, so the caller's copy stays consistent after the lock is released.
    return Screen();
}

// The reference context is ignored. The new context starts with the stock bitmap selected.
HDC CreateCompatibleDC(HDC) {
    Dc* dc = new Dc;
    dc->memory = true;
    InitState(dc->state);
    SelectBitmap(*dc, StockBitmap());
    return static_cast<HDC>(Register(dc));
}

HDC CreateSurfaceDC(cairo_surface_t* surface, int originX, int originY, int width, int height) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    // Both accepted formats use 32 bits a pixel, which ViewOf relies on when it addresses the data
    // as uint32_t.
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return nullptr;
    int surfaceWidth = cairo_image_surface_get_width(surface);
    int surfaceHeight = cairo_image_surface_get_height(surface);
    // The area must lie wholly inside the surface, since ViewOf hands out raw pointers into it. On
    // a surface 800 wide, origin 700 allows a width of 100 but not 101. A zero width or height is
    // accepted and leaves nothing to draw on.
    if (width < 0 || height < 0 || originX < 0 || originY < 0 || originX + width > surfaceWidth ||
        originY + height > surfaceHeight)
        return nullptr;
    Dc* dc = new Dc;
    dc->memory = false;
    // Takes a reference of its own, so the caller may drop its own one while the context lives.
    dc->surface = cairo_surface_reference(surface);
    dc->originX = originX;
    dc->originY = originY;
    dc->width = width;
    dc->height = height;
    InitState(dc->state);
    return static_cast<HDC>(Register(dc));
}

// The visible region belongs to the context and not to its saved state, so SaveDC and RestoreDC
// leave it alone. A null handle lifts the limit; a handle that is not a region fails and keeps the
// old one.
BOOL SetSurfaceDCVisibleRegion(HDC hdc, HRGN region) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (!region) {
        dc->hasVisible = false;
        dc->visible = Region();
        return TRUE;
    }
    Rgn* rgn = LookupAs<Rgn>(region, Kind::Region);
    if (!rgn) return FALSE;
    dc->hasVisible = true;
    dc->visible = rgn->region;
    return TRUE;
}

// Gives one box around all changes, in surface coordinates, and forgets them. It drains the same
// list as TakeDCChangedRects, so a change is reported by whichever of the two is called first.
RECT TakeDCChangedRect(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return {0, 0, 0, 0};
    RECT changed = dc->changed.Bounds();
    dc->changed.Clear();
    return changed;
}

std::vector<RECT> TakeDCChangedRects(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return {};
    return dc->changed.Take();
}

int SaveDC(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return 0;
    // The saved copy needs holds of its own, or an object deselected later could go away while the
    // stack still refers to it.
    HoldState(dc->state);
    dc->saved.push_back(dc->state);
    // The new depth doubles as the identifier for RestoreDC, counted from 1, which leaves 0 free
    // to mean failure.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDc) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    int depth = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest save: at depth 3, -1 means level 3 and -3 means
    // level 1, while -4 gives 0 and is refused.
    int target = savedDc < 0 ? depth + savedDc + 1 : savedDc;
    if (target < 1 || target > depth || savedDc == 0) return FALSE;
    DcState restored = dc->saved[static_cast<size_t>(target - 1)];
    for (size_t i = static_cast<size_t>(target - 1); i < dc->saved.size(); ++i) {
        // The state taken back keeps its holds; the others let go.
        if (i != static_cast<size_t>(target - 1)) ReleaseState(dc->saved[i]);
    }
    // Drops the restored level and those above it. Restoring level 2 of 3 leaves one saved state.
    dc->saved.resize(static_cast<size_t>(target - 1));
    if (dc->memory && restored.bitmap && restored.bitmap != dc->state.bitmap)
        SelectBitmap(*dc, restored.bitmap);
    Bitmap* bitmap = dc->state.bitmap;
    // An extra hold keeps the selected bitmap alive through ReleaseState, which lets go of the
    // outgoing state. It then serves as the selection's hold once the bitmap is put back below.
    Hold(bitmap);
    ReleaseState(dc->state);
    dc->state = restored;
    // The selection holds the bitmap once; the restored state's hold is the one it had when saved.
    Release(dc->state.bitmap);
    dc->state.bitmap = bitmap;
    return TRUE;
}

int GetDeviceCaps(HDC, int index) {
    // The context is not consulted: the answers come from one snapshot of the screen metrics, also
    // for memory contexts.
    ScreenMetrics screen = GetScreenMetrics();
    switch (index) {
        case HORZRES:
            return screen.width;
        case VERTRES:
            return screen.height;
        case BITSPIXEL:
            return screen.bitsPerPixel;
        case PLANES:
            return 1;
        case NUMCOLORS:
            // The conventional answer for devices with more than 256 colours.
            return -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_STRETCHBLT;
        case LOGPIXELSX:
            return screen.dpiX;
        case LOGPIXELSY:
            return screen.dpiY;
        case SIZEPALETTE:
            return 0;
        default:
            return 0;
    }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->state.textColor;
    // Clearing the top byte also keeps a stored colour from being equal to CLR_INVALID, the
    // failure result.
    dc->state.textColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetTextColor(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    return dc ? dc->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->state.bkColor;
    dc->state.bkColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetBkColor(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    return dc ? dc->state.bkColor : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
    Dc* dc = LookupDc(hdc);
    // An unknown mode changes nothing. Zero is neither of the two modes, so it clearly marks
    // failure.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}

int GetBkMode(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    return dc ? dc->state.bkMode : 0;
}

int SetPolyFillMode(HDC hdc, int mode) {
    Dc* dc = LookupDc(hdc);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    int old = dc->state.polyFillMode;
    dc->state.polyFillMode = mode;
    return old;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.brushOrg;
    dc->state.brushOrg = {x, y};
    return TRUE;
}

namespace {

// Shared by the window and viewport setters; the member pointer picks the origin. The old value
// goes to `previous`, which may be null, before the change. Offsetting (5, 5) by (3, -2) gives (8,
// 3).
BOOL SetPoint(HDC hdc, POINT DcState::*field, int x, int y, POINT* previous, bool offset) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    POINT& p = dc->state.*field;
    if (previous) *previous = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL GetPoint(HDC hdc, POINT DcState::*field, POINT* out) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

// Compares exactly, so a transform multiplied back to nearly identity may not count as one.
// MWT_IDENTITY stores the exact values.
bool IsIdentity(const XFORM& x) {
    return x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1 && x.eDx == 0 && x.eDy == 0;
}

XFORM ToXform(const Affine& a) {
    // XFORM names its cells the other way round: eM12 takes yx and eM21 takes xy. Values narrow
    // from double to float here.
    return {static_cast<float>(a.xx), static_cast<float>(a.yx), static_cast<float>(a.xy),
            static_cast<float>(a.yy), static_cast<float>(a.x0), static_cast<float>(a.y0)};
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) {
    return SetPoint(hdc, &DcState::windowOrg, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* origin) {
    return GetPoint(hdc, &DcState::windowOrg, origin);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    return SetPoint(hdc, &DcState::windowOrg, dx, dy, previous, true);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
    return SetPoint(hdc, &DcState::viewportOrg, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* origin) {
    return GetPoint(hdc, &DcState::viewportOrg, origin);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    return SetPoint(hdc, &DcState::viewportOrg, dx, dy, previous, true);
}

int SetGraphicsMode(HDC hdc, int mode) {
    Dc* dc = LookupDc(hdc);
    if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
    // Compatible mode goes with an identity world transform, so callers must reset the transform
    // first. The setters below likewise refuse to change it outside advanced mode.
    if (mode == GM_COMPATIBLE && !IsIdentity(dc->state.world)) return 0;
    int old = dc->state.graphicsMode;
    dc->state.graphicsMode = mode;
    return old;
}

int GetGraphicsMode(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    return dc ? dc->state.graphicsMode : 0;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xform) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !xform || dc->state.graphicsMode != GM_ADVANCED) return FALSE;
    // A transform that flattens the plane has no inverse, and DPtoLP and GetClipBox need one.
    if (xform->eM11 * xform->eM22 - xform->eM12 * xform->eM21 == 0) return FALSE;
    dc->state.world = *xform;
    return TRUE;
}

BOOL GetWorldTransform(HDC hdc, XFORM* xform) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !xform) return FALSE;
    *xform = dc->state.world;
    return TRUE;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xform, DWORD mode) {
    Dc* dc = LookupDc(hdc);
    if (!dc || dc->state.graphicsMode != GM_ADVANCED) return FALSE;
    Affine world = Affine::FromXform(dc->state.world);
    switch (mode) {
        case MWT_IDENTITY:
            dc->state.world = {1, 0, 0, 1, 0, 0};
            return TRUE;
        case MWT_LEFTMULTIPLY:
            if (!xform) return FALSE;
            // Left multiply applies the new transform before the current one; right multiply
            // applies it after.
            dc->state.world = ToXform(world.After(Affine::FromXform(*xform)));
            return TRUE;
        case MWT_RIGHTMULTIPLY:
            if (!xform) return FALSE;
            dc->state.world = ToXform(Affine::FromXform(*xform).After(world));
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
    Dc* dc = LookupDc(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    Affine m = DeviceTransform(*dc);
    for (int i = 0; i < count; ++i) {
        double x, y;
        m.Apply(points[i].x, points[i].y, &x, &y);
        // Rounds to the nearest integer with halves away from zero, so 2.5 becomes 3 and -2.5
        // becomes -3.
        points[i] = {static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
    Dc* dc = LookupDc(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    Affine m = DeviceTransform(*dc).Inverse();
    for (int i = 0; i < count; ++i) {
        double x, y;
        m.Apply(points[i].x, points[i].y, &x, &y);
        points[i] = {static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    }
    return TRUE;
}

// The region is taken as device coordinates, without the logical transform that the rectangle
// calls below apply. A null handle removes the clip, while an invalid one returns ERROR and keeps
// it.
int SelectClipRgn(HDC hdc, HRGN region) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return ERROR;
    if (!region) {
        dc->state.hasClip = false;
        dc->state.clip = Region();
        return ClipType(*dc);
    }
    Rgn* rgn = LookupAs<Rgn>(region, Kind::Region);
    if (!rgn) return ERROR;
    SetClip(*dc, rgn->region);
    return ClipType(*dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return ERROR;
    RECT r = DeviceRect(*dc, left, top, right, bottom);
    // With no clip set, CurrentClip supplies the whole area, so the first call simply limits
    // painting to the rectangle.
    SetClip(*dc, CurrentClip(*dc).Intersect(r));
    return ClipType(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return ERROR;
    RECT r = DeviceRect(*dc, left, top, right, bottom);
    SetClip(*dc, Region::Combine(CurrentClip(*dc), Region::FromRect(r.left, r.top, r.right, r.bottom),
                                 Region::Op::Diff));
    return ClipType(*dc);
}

// Reports the bounds of the drawable region in logical units. All four corners go through the
// inverse because the box may be turned or mirrored.
int GetClipBox(HDC hdc, RECT* box) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !box) return ERROR;
    Region drawable = DrawableRegion(*dc);
    RECT device = drawable.Bounds();
    Affine inv = DeviceTransform(*dc).Inverse();
    double xs[4], ys[4];
    inv.Apply(device.left, device.top, &xs[0], &ys[0]);
    inv.Apply(device.right, device.top, &xs[1], &ys[1]);
    inv.Apply(device.left, device.bottom, &xs[2], &ys[2]);
    inv.Apply(device.right, device.bottom, &xs[3], &ys[3]);
    // The small tolerance absorbs rounding noise from the inverse: a right edge computed as
    // 10.0000000001 stays 10 instead of being raised to 11.
    box->left = static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4) + 1e-9));
    box->top = static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4) + 1e-9));
    box->right = static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4) - 1e-9));
    box->bottom = static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4) - 1e-9));
    return drawable.Type();
}

// Returns only the selected clip, without the visible region or the context's edges. The result is
// 1 when a clip was stored in the region, 0 when none is set and the region is left untouched, and
// -1 for a bad handle.
int GetClipRgn(HDC hdc, HRGN region) {
    Dc* dc = LookupDc(hdc);
    Rgn* rgn = LookupAs<Rgn>(region, Kind::Region);
    if (!dc || !rgn) return -1;
    if (!dc->state.hasClip) return 0;
    rgn->region = dc->state.clip;
    return 1;
}
