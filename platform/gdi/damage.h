// What changed on a surface, as a short list of rectangles rather than one bounding box, so that two
// small changes far apart are copied as two small areas.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/geometry.h"

class DamageList {
public:
    // Past this many rectangles the two whose union wastes the least are merged.
    static constexpr size_t kMaxRects = 8;

    // Empty rectangles are ignored. A rectangle is merged with one already listed when their union
    // covers no more than the two do apart (contained, or touching along a whole side).
    void Add(const RECT& rect);
    void Add(const std::vector<RECT>& rects) {
        for (const RECT& r : rects) Add(r);
    }
    bool Empty() const { return m_rects.empty(); }
    const std::vector<RECT>& Rects() const { return m_rects; }
    RECT Bounds() const;
    // The list, which is left empty.
    std::vector<RECT> Take();
    void Clear() { m_rects.clear(); }

private:
    std::vector<RECT> m_rects;
};

// Pixels that copying every rectangle of `rects` once moves (4 bytes a pixel).
size_t DamageBytes(const std::vector<RECT>& rects);
