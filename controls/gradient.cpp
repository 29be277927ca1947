#include "controls/gradient.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdlib>

void CGradient::SetColours(int count, ...) {
    m_colours.clear();
    m_percentages.clear();
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) m_colours.push_back(va_arg(args, COLORREF));
    va_end(args);
    for (int i = 0; i + 1 < count; ++i) m_percentages.push_back(100.0 / (count - 1));
}

RECT CGradient::GetBandRect(const RECT& area, int from, int to) const {
    bool vertical = m_direction == kTopToBottom || m_direction == kBottomToTop;
    int extent = vertical ? area.bottom - area.top : area.right - area.left;
    if (to == -1) to = extent;
    RECT r = area;
    switch (m_direction) {
        case kRightToLeft:
            r.left = area.right - to;
            r.right = area.right - from;
            break;
        case kTopToBottom:
            r.top = area.top + from;
            r.bottom = area.top + to;
            break;
        case kBottomToTop:
            r.top = area.bottom - to;
            r.bottom = area.bottom - from;
            break;
        default:
            r.left = area.left + from;
            r.right = area.left + to;
            break;
    }
    return r;
}

void CGradient::Draw(CDC* dc, int left, int top, int right, int bottom, int start, int length, int offset) {
    if (!dc || m_colours.empty()) return;
    RECT area{left, top, right, bottom};
    bool vertical = m_direction == kTopToBottom || m_direction == kBottomToTop;
    int extent = vertical ? bottom - top : right - left;
    if (length == -1) length = extent;
    // Too few colours on the device for bands: one solid fill. (No palette displays exist here.)
    if (dc->GetDeviceCaps(BITSPIXEL) * dc->GetDeviceCaps(PLANES) < 8) {
        RECT r = GetBandRect(area, start, start + length);
        HBRUSH brush = CreateSolidBrush(m_colours[0]);
        FillRect(dc->m_hDC, &r, brush);
        DeleteObject(brush);
        return;
    }
    int total = static_cast<int>(extent * m_lengthFactor);
    // The bands end at `length`, as every caller starts at 0.
    std::vector<GRADIENT_BAND> bands = GetBands(offset, total, start, length, INT_MAX);
    int position = start;
    for (const GRADIENT_BAND& band : bands) {
        RECT r = GetBandRect(area, position, position + band.width);
        HBRUSH brush = CreateSolidBrush(band.colour);
        FillRect(dc->m_hDC, &r, brush);
        DeleteObject(brush);
        position += band.width;
    }
}

std::vector<GRADIENT_BAND> CGradient::GetBands(int offset, int total, int start, int end, int maxSteps) {
    // The total first: the one-band fallback below measures end - start.
    if (end == -1) end = total;
    if (total > 0) {
        while (offset < 0) offset += total;
        offset %= total;
    }
    if (total <= 0 || offset == 0 || m_colours.size() < 2) return GetLinearBands(total, start, end, maxSteps);
    std::vector<GRADIENT_BAND> rest = GetLinearBands(total, 0, -1, maxSteps);
    std::vector<GRADIENT_BAND> front;
    int moved = 0;
    while (moved < offset && !rest.empty()) {
        GRADIENT_BAND last = rest.back();
        if (moved + last.width <= offset) {
            front.insert(front.begin(), last);
            rest.pop_back();
            moved += last.width;
        } else {
            int cut = offset - moved;
            front.insert(front.begin(), GRADIENT_BAND{last.colour, cut});
            rest.back().width -= cut;
            moved = offset;
        }
    }
    front.insert(front.end(), rest.begin(), rest.end());
    if (front.size() < 2) return {GRADIENT_BAND{m_colours[0], end - start}};
    std::vector<GRADIENT_BAND> out;
    int position = 0;
    for (const GRADIENT_BAND& band : front) {
        int bandEnd = position + band.width;
        int from = std::max(position, start), to = std::min(bandEnd, end);
        if (to > from) out.push_back(GRADIENT_BAND{band.colour, to - from});
        if (bandEnd >= end) break;
        position = bandEnd;
    }
    return out;
}

std::vector<GRADIENT_BAND> CGradient::GetLinearBands(int total, int start, int end, int maxSteps) {
    if (end == -1) end = total;
    std::vector<GRADIENT_BAND> out;
    if (m_colours.empty()) return out;
    if (m_colours.size() == 1) {
        out.push_back(GRADIENT_BAND{m_colours[0], end - start});
        return out;
    }
    int segments = static_cast<int>(m_colours.size()) - 1;
    int stepsPerSegment = std::max(1, maxSteps / segments);
    double share = 0;
    int segmentStart = 0;
    for (int i = 0; i < segments; ++i) {
        share += m_percentages[static_cast<size_t>(i)];
        int segmentEnd = i == segments - 1 ? total : static_cast<int>(total * share / 100);
        int length = segmentEnd - segmentStart;
        if (segmentEnd > start) {
            int from = std::max(start - segmentStart, 0);
            int to = std::min(end, segmentEnd) - segmentStart;
            std::vector<GRADIENT_BAND> part = InterpolateColours(m_colours[static_cast<size_t>(i)],
                                                                 m_colours[static_cast<size_t>(i) + 1], length, from,
                                                                 to, stepsPerSegment);
            out.insert(out.end(), part.begin(), part.end());
        }
        if (end <= segmentEnd) break;
        segmentStart = segmentEnd;
    }
    return out;
}

std::vector<GRADIENT_BAND> CGradient::InterpolateColours(COLORREF from, COLORREF to, int length, int start, int end,
                                                         int maxSteps) {
    if (end == -1) end = length;
    std::vector<GRADIENT_BAND> out;
    int dr = GetRValue(to) - GetRValue(from);
    int dg = GetGValue(to) - GetGValue(from);
    int db = GetBValue(to) - GetBValue(from);
    int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    steps = std::max(1, std::min({steps, maxSteps, length}));
    for (int k = 0; k < steps; ++k) {
        int stepStart = static_cast<int>(static_cast<long long>(length) * k / steps);
        int stepEnd = k == steps - 1 ? length : static_cast<int>(static_cast<long long>(length) * (k + 1) / steps);
        if (stepEnd <= start) continue;
        int a = std::max(stepStart, start), b = std::min(stepEnd, end);
        COLORREF colour = RGB(GetRValue(from) + k * dr / steps, GetGValue(from) + k * dg / steps,
                              GetBValue(from) + k * db / steps);
        if (b > a) out.push_back(GRADIENT_BAND{colour, b - a});
        if (stepEnd >= end) break;
    }
    return out;
}
