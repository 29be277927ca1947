// CDC::DrawState: the window manager's state drawing on this DC.
#include "platform/afx/dc.h"
#include "platform/user/drawstate.h"

// Draws an icon, bitmap or text in a given state through the global DrawState, with the image
// packed into its LPARAM. Each overload clears the low four bits of flags and puts its own DST_*
// type there, so the caller's DSS_* bits survive.
BOOL CDC::DrawState(CPoint point, CSize size, HICON icon, UINT flags, HBRUSH brush) {
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, point.x, point.y, size.cx, size.cy,
                       (flags & ~0x000Fu) | DST_ICON);
}

BOOL CDC::DrawState(CPoint point, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush) {
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, point.x, point.y, size.cx,
                       size.cy, (flags & ~0x000Fu) | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint point, CSize size, LPCSTR text, UINT flags, BOOL prefixText, int textLength,
                    HBRUSH brush) {
    // A textLength of 0 makes DrawState measure the null-terminated string itself.
    return ::DrawState(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(text), static_cast<WPARAM>(textLength),
                       point.x, point.y, size.cx, size.cy, (flags & ~0x000Fu) | (prefixText ? DST_PREFIXTEXT : DST_TEXT));
}
