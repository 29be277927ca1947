// What the two scroll bar files share: where the parts of a window's scroll bar lie.
#pragma once

#include "platform/user/scrollbar.h"
#include "platform/user/window_state.h"

namespace platform_detail {

// The parts along a bar, in the order they lie.
enum ScrollPart { kPartNone = 0, kPartArrowStart, kPartPageStart, kPartThumb, kPartPageEnd, kPartArrowEnd };

struct ScrollBarLayout {
    bool present = false;
    bool vertical = false;
    RECT rect{};        // window coordinates
    int length = 0;     // along the bar
    int arrow = 0;      // each arrow's length
    bool hasThumb = false;
    int thumbStart = 0;  // along the bar, from the bar's start
    int thumbLength = 0;
    int maxPos = 0;      // the largest position the thumb reaches
    WindowScrollBar data;
};

// From a copy of the window's state; `useTrack` places the thumb at the dragged position.
ScrollBarLayout LayoutScrollBar(DWORD style, LONG width, LONG height, int bar, const WindowScrollBar& data,
                                bool useTrack);
// Under no lock: the window's current layout of `bar` (present false when it has none).
ScrollBarLayout CurrentScrollBarLayout(HWND hwnd, int bar);
ScrollPart PartAt(const ScrollBarLayout& layout, POINT windowPoint);
// Whether a press on the part does anything (arrows can be disabled).
bool PartEnabled(const ScrollBarLayout& layout, ScrollPart part);
// The largest position a bar's thumb reaches: max - (page - 1) for a page, else max.
inline int MaxScrollPos(const WindowScrollBar& b) {
    return b.max - (b.page > 0 ? b.page - 1 : 0);
}
// Under no lock: sets the part drawn pressed and the dragged position.
void SetScrollTracking(HWND hwnd, int bar, int pressed, bool tracking, int trackPos);

}  // namespace platform_detail
