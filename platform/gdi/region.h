// Regions as sets of pixels: disjoint rectangles in bands (rows of equal top and bottom), bands top to
// bottom, rectangles left to right, touching rectangles of a band merged and equal neighbouring bands
// joined.
#pragma once

#include <vector>

#include "platform/gdi/geometry.h"

namespace gdi {

class Region {
public:
    Region() = default;
    static Region FromRect(LONG left, LONG top, LONG right, LONG bottom);
    static Region FromPolygon(const POINT* points, int count, bool winding);

    enum class Op { And, Or, Xor, Diff };
    static Region Combine(const Region& a, const Region& b, Op op);

    const std::vector<RECT>& Rects() const { return m_rects; }
    bool Empty() const { return m_rects.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Type() const;
    RECT Bounds() const;
    bool Contains(LONG x, LONG y) const;
    void Offset(LONG dx, LONG dy);
    bool operator==(const Region& other) const;

    Region Intersect(const RECT& rect) const {
        return Combine(*this, FromRect(rect.left, rect.top, rect.right, rect.bottom), Op::And);
    }

private:
    struct Band {
        LONG top;
        LONG bottom;
        std::vector<std::pair<LONG, LONG>> spans;
    };
    static Region FromBands(std::vector<Band>& bands);

    std::vector<RECT> m_rects;
};

}  // namespace gdi
