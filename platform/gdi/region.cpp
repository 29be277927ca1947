/*
 * Builds, combines and queries sets of pixels kept as rectangles whose right and bottom edges are
 * exclusive. Polygons and combinations are both cut into horizontal bands, the covered spans of
 * each band are worked out from left to right, and the bands are then joined and flattened into
 * m_rects. Searches, bounds and comparison rely on the resulting order and merging, so new code
 * that fills m_rects has to keep that form.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"

namespace gdi {

namespace {

using Spans = std::vector<std::pair<LONG, LONG>>;

// The spans of the band [top, bottom) of a banded rectangle list; each rectangle either covers the
// whole band or none of it, since bands are cut at every edge.
Spans SpansIn(const std::vector<RECT>& rects, LONG top, LONG bottom) {
    Spans spans;
    for (const RECT& r : rects) {
        // The list is sorted by top, so no later rectangle can reach this band.
        if (r.top >= bottom) break;
        if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    }
    return spans;
}

bool Apply(Region::Op op, bool a, bool b) {
    switch (op) {
        case Region::Op::And:
            return a && b;
        case Region::Op::Or:
            return a || b;
        case Region::Op::Xor:
            return a != b;
        case Region::Op::Diff:
            return a && !b;
    }
    return false;
}

// Looking for one span that holds the whole interval is enough: the caller cuts at each span edge,
// so an interval is never partly covered, and touching spans are already merged.
bool Covers(const Spans& spans, LONG x0, LONG x1) {
    for (const auto& [l, r] : spans)
        if (l <= x0 && r >= x1) return true;
    return false;
}

// Spans must arrive from left to right. Empty ones are dropped and touching ones merged: [0, 5)
// followed by [5, 9) becomes [0, 9).
void AddSpan(Spans& spans, LONG l, LONG r) {
    if (l >= r) return;
    if (!spans.empty() && spans.back().second >= l)
        spans.back().second = std::max(spans.back().second, r);
    else
        spans.emplace_back(l, r);
}

// Cuts the line at each edge of both inputs and asks the operation about each piece. For Xor of
// [0, 10) and [5, 15) the cuts are 0, 5, 10 and 15, and [0, 5) and [10, 15) remain.
Spans CombineSpans(const Spans& a, const Spans& b, Region::Op op) {
    std::vector<LONG> xs;
    for (const auto& [l, r] : a) xs.insert(xs.end(), {l, r});
    for (const auto& [l, r] : b) xs.insert(xs.end(), {l, r});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans out;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        if (Apply(op, Covers(a, xs[i], xs[i + 1]), Covers(b, xs[i], xs[i + 1])))
            AddSpan(out, xs[i], xs[i + 1]);
    return out;
}

}  // namespace

Region Region::FromRect(LONG left, LONG top, LONG right, LONG bottom) {
    Region region;
    // Corners may come in either order; a rectangle without width or height gives the empty
    // region.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left < right && top < bottom) region.m_rects.push_back({left, top, right, bottom});
    return region;
}

Region Region::FromBands(std::vector<Band>& bands) {
    Region region;
    std::vector<Band> joined;
    for (Band& band : bands) {
        if (band.spans.empty()) continue;
        // Joins a band to the one above only when they touch and have the same spans. A dropped
        // empty band leaves a gap between `bottom` and `top`, so the bands around it stay apart.
        if (!joined.empty() && joined.back().bottom == band.top && joined.back().spans == band.spans)
            joined.back().bottom = band.bottom;
        else
            joined.push_back(std::move(band));
    }
    for (const Band& band : joined)
        for (const auto& [l, r] : band.spans) region.m_rects.push_back({l, band.top, r, band.bottom});
    return region;
}

Region Region::Combine(const Region& a, const Region& b, Op op) {
    std::vector<LONG> ys;
    for (const RECT& r : a.m_rects) ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b.m_rects) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Band> bands;
    // Written as `i + 1 <` because the size is unsigned: with no edges, size minus one would wrap
    // around.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        Band band{ys[i], ys[i + 1], {}};
        band.spans = CombineSpans(SpansIn(a.m_rects, band.top, band.bottom),
                                  SpansIn(b.m_rects, band.top, band.bottom), op);
        bands.push_back(std::move(band));
    }
    return FromBands(bands);
}

Region Region::FromPolygon(const POINT* points, int count, bool winding) {
    if (!points || count < 3) return Region();
    LONG top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    std::vector<Band> bands;
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    // One band per pixel row; FromBands joins the equal rows afterwards, so a straight-sided shape
    // ends up with few rectangles.
    for (LONG y = top; y < bottom; ++y) {
        // Pixels count when their centres are inside.
        double cy = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& p = points[i];
            const POINT& q = points[(i + 1) % count];
            // A level edge cannot cross a row of centres, and would divide by zero below.
            if (p.y == q.y) continue;
            double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
            if (cy < y0 || cy >= y1) continue;
            double x = p.x + (cy - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y);
            crossings.push_back({x, q.y > p.y ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        Band band{y, y + 1, {}};
        int inside = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Winding adds directions, alternate counts crossings. Inside two nested squares drawn
            // the same way, winding reaches 2 and fills, while alternate finds 2 even and leaves a
            // hole.
            inside += winding ? crossings[i].direction : 1;
            bool in = winding ? inside != 0 : (inside % 2) == 1;
            if (!in) continue;
            // The first pixel whose centre is at or right of the crossing: 2.5 gives 2, 2.6 gives
            // 3. The right end rounds the same way but is exclusive, so shapes sharing an edge
            // neither overlap nor leave a gap.
            LONG l = static_cast<LONG>(std::ceil(crossings[i].x - 0.5));
            LONG r = static_cast<LONG>(std::ceil(crossings[i + 1].x - 0.5));
            AddSpan(band.spans, l, r);
        }
        bands.push_back(std::move(band));
    }
    return FromBands(bands);
}

int Region::Type() const {
    if (m_rects.empty()) return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Bounds() const {
    if (m_rects.empty()) return {0, 0, 0, 0};
    // The first rectangle already has the smallest top, so the loop leaves `top` alone.
    RECT box = m_rects.front();
    for (const RECT& r : m_rects) {
        box.left = std::min(box.left, r.left);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

bool Region::Contains(LONG x, LONG y) const {
    for (const RECT& r : m_rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

void Region::Offset(LONG dx, LONG dy) {
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

// Comparing the lists in order is enough, since a set of pixels has just one banded form.
bool Region::operator==(const Region& other) const {
    if (m_rects.size() != other.m_rects.size()) return false;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const RECT &a = m_rects[i], &b = other.m_rects[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
    }
    return true;
}

}  // namespace gdi
