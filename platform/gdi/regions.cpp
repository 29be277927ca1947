// Region handles.
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"

using namespace gdi;

namespace {

// An empty region still gets a real handle, so null is left to mean failure. The caller ends it
// with DeleteObject.
HRGN NewRegion(Region region) {
    Rgn* rgn = new Rgn;
    rgn->region = std::move(region);
    return static_cast<HRGN>(Register(rgn));
}

Rgn* LookupRgn(HRGN handle) {
    return LookupAs<Rgn>(handle, Kind::Region);
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(Region::FromRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // A count from 0 to 2 passes this check, and FromPolygon turns it into an empty region with a
    // valid handle.
    if (!points || count < 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    return NewRegion(Region::FromPolygon(points, count, fillMode == WINDING));
}

// The destination must already exist, and its old contents are replaced. On ERROR it is left
// unchanged.
int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
    Rgn* d = LookupRgn(dest);
    Rgn* a = LookupRgn(source1);
    if (!d || !a) return ERROR;
    // Handled before the second source is looked up, because a copy does not need one.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.Type();
    }
    Rgn* b = LookupRgn(source2);
    if (!b) return ERROR;
    Region::Op op;
    switch (mode) {
        case RGN_AND:
            op = Region::Op::And;
            break;
        case RGN_OR:
            op = Region::Op::Or;
            break;
        case RGN_XOR:
            op = Region::Op::Xor;
            break;
        case RGN_DIFF:
            op = Region::Op::Diff;
            break;
        default:
            return ERROR;
    }
    // Combine builds a new region before the assignment, so the destination may also be one of the
    // sources.
    d->region = Region::Combine(a->region, b->region, op);
    return d->region.Type();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    Rgn* rgn = LookupRgn(region);
    if (!rgn) return FALSE;
    rgn->region = Region::FromRect(left, top, right, bottom);
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    Rgn* rgn = LookupRgn(region);
    if (!rgn) return ERROR;
    rgn->region.Offset(dx, dy);
    return rgn->region.Type();
}

// Right and bottom edges are outside: a region from (0, 0) to (10, 10) contains (9, 9) but not
// (10, 10).
BOOL PtInRegion(HRGN region, int x, int y) {
    Rgn* rgn = LookupRgn(region);
    return rgn && rgn->region.Contains(x, y) ? TRUE : FALSE;
}

// An empty region gives a zero box and NULLREGION, which is different from ERROR.
int GetRgnBox(HRGN region, RECT* box) {
    Rgn* rgn = LookupRgn(region);
    if (!rgn || !box) return ERROR;
    *box = rgn->region.Bounds();
    return rgn->region.Type();
}

// A bad handle equals nothing, not even itself.
BOOL EqualRgn(HRGN a, HRGN b) {
    Rgn* ra = LookupRgn(a);
    Rgn* rb = LookupRgn(b);
    return ra && rb && ra->region == rb->region ? TRUE : FALSE;
}

// Returns a copy, which later changes to the region do not touch. A bad handle and an empty region
// both give an empty list.
std::vector<RECT> GetRegionRects(HRGN region) {
    Rgn* rgn = LookupRgn(region);
    return rgn ? rgn->region.Rects() : std::vector<RECT>();
}
