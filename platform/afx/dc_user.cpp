// The CDC calls that draw through the window manager's helpers.
#include "platform/afx/dc.h"
#include "platform/user/controls.h"

void CDC::DrawFocusRect(const RECT* rect) {
    if (rect) ::DrawFocusRect(m_hDC, rect);
}

BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags) {
    return rect ? ::DrawEdge(m_hDC, rect, edge, flags) : FALSE;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return ::DrawIcon(m_hDC, x, y, icon);
}
