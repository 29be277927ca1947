/*
 * Keeps a record of changed areas short by merging rectangles as they arrive. Add first joins the
 * new rectangle with listed ones wherever the union costs nothing extra, then merges the cheapest
 * pairs until the list fits its limit. Merging can only widen the area covered, so no change is
 * lost. Take hands the list over and leaves it empty, and DamageBytes prices such a list by its
 * area.
 */
#include "platform/gdi/damage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int64_t Area(const RECT& r) {
    // Widened before multiplying: 60000 by 40000 is 2,400,000,000, more than a 32-bit int holds.
    return int64_t{r.right - r.left} * (r.bottom - r.top);
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

int64_t Overlap(const RECT& a, const RECT& b) {
    LONG w = std::min(a.right, b.right) - std::max(a.left, b.left);
    LONG h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? int64_t{w} * h : 0;
}

// What copying the union costs beyond copying the two apart (negative: the union is cheaper).
int64_t Waste(const RECT& a, const RECT& b) {
    // Two 10x10 squares side by side give 200 - 200 = 0 and are joined; with a gap of 5 between
    // them it is 250 - 200 = 50.
    return Area(Union(a, b)) - (Area(a) + Area(b) - Overlap(a, b));
}

}  // namespace

void DamageList::Add(const RECT& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    RECT r = rect;
    // A merge can make the union cheap to join with another one listed before; go round until none is.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < m_rects.size(); ++i) {
            if (Waste(m_rects[i], r) <= 0) {
                r = Union(m_rects[i], r);
                m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                // The erase shifted the indexes and r has grown, so the scan starts again from the
                // front.
                break;
            }
        }
    }
    m_rects.push_back(r);
    while (m_rects.size() > kMaxRects) {
        size_t bestI = 0, bestJ = 1;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < m_rects.size(); ++i)
            for (size_t j = i + 1; j < m_rects.size(); ++j) {
                int64_t w = Waste(m_rects[i], m_rects[j]);
                if (w < best) {
                    best = w;
                    bestI = i;
                    bestJ = j;
                }
            }
        // bestI is below bestJ, so erasing bestJ leaves the merged entry in place.
        m_rects[bestI] = Union(m_rects[bestI], m_rects[bestJ]);
        m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

RECT DamageList::Bounds() const {
    if (m_rects.empty()) return RECT{0, 0, 0, 0};
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) b = Union(b, r);
    return b;
}

std::vector<RECT> DamageList::Take() {
    std::vector<RECT> out;
    out.swap(m_rects);
    return out;
}

size_t DamageBytes(const std::vector<RECT>& rects) {
    size_t bytes = 0;
    for (const RECT& r : rects)
        if (r.right > r.left && r.bottom > r.top) bytes += static_cast<size_t>(Area(r)) * 4;
    return bytes;
}
