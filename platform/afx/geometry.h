// CPoint, CSize and CRect: the plain structs with the framework's operators. They are the structs
// themselves (derived, no added members), so a CRect* passes where a RECT* is expected.
#pragma once

#include <algorithm>

#include "platform/gdi/geometry.h"

// CPoint names both types before they are defined, so its operators that return them are only
// declared in the class and get their bodies once all three classes are complete.
class CSize;
class CRect;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    // A POINT converts silently, but a SIZE needs an explicit cast, so a size is not taken for a
    // position by accident.
    CPoint(POINT p) : POINT(p) {}
    explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
    // A packed lParam: x in the low word, y in the high word, both signed.
    explicit CPoint(LPARAM packed)
        : POINT{static_cast<short>(packed & 0xFFFF), static_cast<short>((packed >> 16) & 0xFFFF)} {}

    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void SetPoint(int x0, int y0) {
        x = x0;
        y = y0;
    }

    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    CPoint& operator+=(POINT p) {
        Offset(p);
        return *this;
    }
    CPoint& operator-=(POINT p) {
        Offset(-p.x, -p.y);
        return *this;
    }
    inline CPoint& operator+=(SIZE s);
    inline CPoint& operator-=(SIZE s);
    CPoint operator-() const { return CPoint(-x, -y); }
    inline CPoint operator+(SIZE s) const;
    inline CPoint operator-(SIZE s) const;
    // The difference of two points is a size: (10,7) - (4,2) gives 6 by 5. Subtracting a SIZE
    // instead gives a point.
    inline CSize operator-(POINT p) const;
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    inline CRect operator+(const RECT& r) const;
    // Despite the operand order, this is the rectangle moved back by the point: CPoint(2,3) -
    // (10,10,20,20) gives (8,7,18,17).
    inline CRect operator-(const RECT& r) const;
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    CSize(SIZE s) : SIZE(s) {}
    explicit CSize(POINT p) : SIZE{p.x, p.y} {}

    void SetSize(int cx0, int cy0) {
        cx = cx0;
        cy = cy0;
    }
    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
    CSize& operator+=(SIZE s) {
        cx += s.cx;
        cy += s.cy;
        return *this;
    }
    CSize& operator-=(SIZE s) {
        cx -= s.cx;
        cy -= s.cy;
        return *this;
    }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    // With a point on the right the result is a point, not a size.
    CPoint operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
    CPoint operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }
};

inline CPoint& CPoint::operator+=(SIZE s) {
    Offset(s.cx, s.cy);
    return *this;
}
inline CPoint& CPoint::operator-=(SIZE s) {
    Offset(-s.cx, -s.cy);
    return *this;
}
inline CPoint CPoint::operator+(SIZE s) const {
    return CPoint(x + s.cx, y + s.cy);
}
inline CPoint CPoint::operator-(SIZE s) const {
    return CPoint(x - s.cx, y - s.cy);
}
inline CSize CPoint::operator-(POINT p) const {
    return CSize(x - p.x, y - p.y);
}

// Four edges, stored as given: no constructor or setter orders them, so width and height can be
// negative until NormalizeRect is called.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the all-zero rectangle, which UnionRect relies on to count null as
    // empty.
    CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    // The size is added to the corner: (10,20) with 30 by 40 gives (10,20,40,60).
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction toward zero: edges 1 and 4 give 2, edges -4 and 1 give
    // -1. The sum of two opposite edges must not overflow.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // The pointer is to this object itself, so a function that fills a RECT* writes straight into
    // the CRect.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    // Empty: no area (width or height 0 or less). Null: all four values 0.
    BOOL IsRectEmpty() const { return (left >= right || top >= bottom) ? TRUE : FALSE; }
    // A null rectangle is also empty, but (5,5,5,5) is empty without being null.
    BOOL IsRectNull() const { return (left == 0 && right == 0 && top == 0 && bottom == 0) ? TRUE : FALSE; }
    // Right and bottom are outside.
    BOOL PtInRect(POINT p) const {
        // (0,0,10,10) holds (9,9) but not (10,0). With reversed edges no point can pass, so
        // normalize first.
        return (p.x >= left && p.x < right && p.y >= top && p.y < bottom) ? TRUE : FALSE;
    }

    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(const RECT* r) {
        // Null leaves the rectangle as it was.
        if (r) *static_cast<RECT*>(this) = *r;
    }
    BOOL EqualRect(const RECT* r) const {
        return (r && left == r->left && top == r->top && right == r->right && bottom == r->bottom) ? TRUE
                                                                                                   : FALSE;
    }

    void InflateRect(int x, int y) {
        // Both sides move, so the width grows by twice x: (10,10,20,20) inflated by 2 and 3
        // becomes (8,7,22,23).
        left -= x;
        top -= y;
        right += x;
        bottom += y;
    }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    void InflateRect(const RECT* r) {
        // The four values of r are margins for the matching sides, not a position; r must not be
        // null.
        left -= r->left;
        top -= r->top;
        right += r->right;
        bottom += r->bottom;
    }
    void InflateRect(int l, int t, int r, int b) {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Nothing stops the edges from crossing: a width of 10 deflated by 6 becomes -2.
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(const RECT* r) {
        left += r->left;
        top += r->top;
        right -= r->right;
        bottom -= r->bottom;
    }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int dx, int dy) {
        // Opposite edges get the same shift, so the size stays the same.
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    void MoveToX(int x) {
        // The right edge must be set first, because Width() still needs the old left: edges 10 and
        // 30 moved to 50 give 50 + 20 = 70.
        right = x + Width();
        left = x;
    }
    void MoveToY(int y) {
        // The bottom comes first for the same reason: Height() reads the old top.
        bottom = y + Height();
        top = y;
    }
    void MoveToXY(int x, int y) {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
    void NormalizeRect() {
        // Each axis is put right by itself: (30,5,10,20) becomes (10,5,30,20).
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }

    // As Win32: an empty result is set to all zeros and gives FALSE.
    BOOL IntersectRect(const RECT* a, const RECT* b) {
        // The result is built in a local, so a or b may point to this rectangle. (0,0,10,10) with
        // (5,5,20,20) gives (5,5,10,10); rectangles that only touch give zero width or height and
        // count as empty.
        CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }
    // Empty rectangles do not count; both empty gives an empty result and FALSE.
    BOOL UnionRect(const RECT* a, const RECT* b) {
        // Null counts as empty here, and an empty operand is not read below, so either pointer may
        // be null.
        bool ea = CRect(a).IsRectEmpty(), eb = CRect(b).IsRectEmpty();
        if (ea && eb) {
            SetRectEmpty();
            return FALSE;
        }
        if (ea) {
            *this = *b;
            return TRUE;
        }
        if (eb) {
            *this = *a;
            return TRUE;
        }
        // This is the smallest rectangle around both, including area that lies in neither:
        // (0,0,10,10) and (20,20,30,30) give (0,0,30,30). All four arguments are computed before
        // an edge is written, so a or b may be this rectangle.
        SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom));
        return TRUE;
    }
    // What of `a` is left without `b`, when that is a rectangle; else `a` itself.
    BOOL SubtractRect(const RECT* a, const RECT* b) {
        // Work on copies, so that the result may overwrite a or b.
        CRect r(a);
        CRect i;
        // Without an overlap a is kept whole, and FALSE means that a itself was empty.
        if (!i.IntersectRect(a, b)) {
            *this = r;
            return r.IsRectEmpty() ? FALSE : TRUE;
        }
        // The overlap spans the full width, so a band can be cut off the top or bottom:
        // (0,0,10,10) without (0,0,10,4) leaves (0,4,10,10). A band in the middle touches neither
        // edge and leaves a unchanged.
        if (i.left == r.left && i.right == r.right) {
            if (i.top == r.top) r.top = i.bottom;
            else if (i.bottom == r.bottom) r.bottom = i.top;
        } else if (i.top == r.top && i.bottom == r.bottom) {
            // The same cut for a full-height overlap, at the left or right side.
            if (i.left == r.left) r.left = i.right;
            else if (i.right == r.right) r.right = i.left;
        }
        // This happens when b covers a: the cut moves the top down to the bottom edge and leaves
        // no height.
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = r;
        return TRUE;
    }

    CRect& operator=(const RECT& r) {
        *static_cast<RECT*>(this) = r;
        return *this;
    }
    bool operator==(const RECT& r) const { return EqualRect(&r) != FALSE; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    // Adding a point or a size moves the rectangle, while adding a RECT pointer grows it by
    // margins.
    CRect& operator+=(POINT p) {
        OffsetRect(p);
        return *this;
    }
    CRect& operator+=(SIZE s) {
        OffsetRect(s);
        return *this;
    }
    CRect& operator+=(const RECT* r) {
        InflateRect(r);
        return *this;
    }
    CRect& operator-=(POINT p) {
        OffsetRect(-p.x, -p.y);
        return *this;
    }
    CRect& operator-=(SIZE s) {
        OffsetRect(-s.cx, -s.cy);
        return *this;
    }
    // Shrinks by margins, the reverse of += with a RECT pointer.
    CRect& operator-=(const RECT* r) {
        DeflateRect(r);
        return *this;
    }
    CRect& operator&=(const RECT& r) {
        // The copy keeps the old edges as an operand while the result is written here.
        CRect a(*this);
        IntersectRect(&a, &r);
        return *this;
    }
    CRect& operator|=(const RECT& r) {
        CRect a(*this);
        UnionRect(&a, &r);
        return *this;
    }
    CRect operator+(POINT p) const {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    CRect operator-(POINT p) const {
        CRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    CRect operator+(SIZE s) const {
        CRect r(*this);
        r.OffsetRect(s);
        return r;
    }
    CRect operator-(SIZE s) const {
        CRect r(*this);
        r.OffsetRect(-s.cx, -s.cy);
        return r;
    }
    CRect operator+(const RECT* rc) const {
        CRect r(*this);
        r.InflateRect(rc);
        return r;
    }
    CRect operator-(const RECT* rc) const {
        CRect r(*this);
        r.DeflateRect(rc);
        return r;
    }
    // Rectangles that do not overlap give all zeros, not a reversed rectangle.
    CRect operator&(const RECT& rc) const {
        CRect r;
        r.IntersectRect(this, &rc);
        return r;
    }
    // An empty operand is ignored, so a bounding box can be gathered with |= starting from a
    // default CRect.
    CRect operator|(const RECT& rc) const {
        CRect r;
        r.UnionRect(this, &rc);
        return r;
    }
};

// A point plus a rectangle is the rectangle moved by the point, the same as with the operands
// swapped.
inline CRect CPoint::operator+(const RECT& r) const {
    return CRect(r) + *this;
}
inline CRect CPoint::operator-(const RECT& r) const {
    return CRect(r) - *this;
}
