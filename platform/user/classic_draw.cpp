// The classic drawing helpers: edges, the focus rectangle and the default control colours and font.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/gdi/image.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/controls_internal.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

// One ring of an edge: top-left colour and bottom-right colour, one pixel wide.
void EdgeRing(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT flags) {
    // The bottom and right sides are painted last, so the corners they share with the left and top
    // sides take bottomRight. Another order would change those corner pixels.
    if (flags & BF_TOP) FillColor(dc, r.left, r.top, r.right, r.top + 1, topLeft);
    if (flags & BF_LEFT) FillColor(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
    if (flags & BF_BOTTOM) FillColor(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (flags & BF_RIGHT) FillColor(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

}  // namespace

// Paints up to two nested one-pixel rings and then the optional middle. It works on a copy, so the
// caller's rectangle changes only under BF_ADJUST.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    if (!dc || !rect) return FALSE;
    RECT r = *rect;
    COLORREF light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    // Moves in just the sides that were drawn. With BF_RECT, a rectangle 0,0,10,10 becomes 1,1,9,9
    // after the outer ring and 2,2,8,8 after the inner one.
    auto shrink = [&](RECT& x) {
        if (flags & BF_LEFT) ++x.left;
        if (flags & BF_TOP) ++x.top;
        if (flags & BF_RIGHT) --x.right;
        if (flags & BF_BOTTOM) --x.bottom;
    };
    // One ring of the edge, outer first; its colours depend on whether it is raised or sunken.
    auto ring = [&](UINT part, UINT raised, COLORREF raisedTop, COLORREF raisedBottom, COLORREF sunkenTop,
                    COLORREF sunkenBottom) {
        // An absent ring takes no room, so an edge with just an inner part is drawn at the rim.
        if (!part) return;
        // If a part carries both the raised and the sunken bit, raised wins.
        if (part & raised)
            EdgeRing(dc, r, raisedTop, raisedBottom, flags);
        else
            EdgeRing(dc, r, sunkenTop, sunkenBottom, flags);
        shrink(r);
    };
    ring(outer, BDR_RAISEDOUTER, light, dark, shadow, highlight);
    ring(inner, BDR_RAISEDINNER, highlight, shadow, dark, light);
    // Fills what the rings left over; BF_ADJUST hands the same rectangle back as the room for
    // content.
    if (flags & BF_MIDDLE) FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

// Inverts alternate border pixels instead of painting a colour, so a second call over unchanged
// pixels removes the rectangle again.
BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    if (!dc || !rect) return FALSE;
    auto invert = [&](int x, int y) {
        COLORREF c = GetPixel(dc, x, y);
        // The mask keeps the high byte of the colour zero: 0xFF8000 becomes 0x007FFF. Pixels that
        // cannot be read are skipped.
        if (c != CLR_INVALID) SetPixel(dc, x, y, (~c) & 0xFFFFFF);
    };
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    for (int x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        // In a rectangle one pixel high both rows are the same, and inverting twice would erase
        // the dots.
        if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
    }
    // Starts two below the top because the corner was already inverted, and stops short of the
    // bottom row.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        if (r.right - 1 > r.left) invert(r.right - 1, y);
    }
    return TRUE;
}

// Edits and lists get the window colours, other messages the button face. Without a dc the brush
// is still returned.
HBRUSH platform_detail::ClassicControlColor(UINT message, HDC dc) {
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    if (dc) {
        SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

// The parent is asked first and may set its own text colours in dc; a null answer, or no parent,
// falls back to the classic colours.
HBRUSH platform_detail::ControlColor(HWND control, UINT message, HDC dc) {
    HWND parent = GetParent(control);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    if (!brush) brush = ClassicControlColor(message, dc);
    return brush;
}

HFONT platform_detail::DefaultControlFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
