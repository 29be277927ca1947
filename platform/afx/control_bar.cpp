/*
 * Docks a bar along one edge of its parent, paints its face and borders, and passes its controls'
 * messages to the owner. When WM_SIZEPARENT arrives, OnSizeParent asks CalcFixedLayout for a size,
 * cuts it to the remaining rectangle, takes that strip off and queues the window move. The
 * rectangle in the layout structure is shared by the bars asked in turn, so the order in which
 * they are asked decides which lies nearer the edge. m_dwStyle gives both the edge and the
 * borders, and CalcInsideRect and DrawBorders must agree on the border width.
 */
#include "platform/afx/control_bar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// These are messages a control sends to its parent, which for a control on a bar is the bar
// itself.
bool GoesToOwner(UINT message) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
            return true;
        default:
            return false;
    }
}

}  // namespace

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!GoesToOwner(message)) return CWnd::WindowProc(message, wParam, lParam);
    LRESULT result = 0;
    // The bar's own message map goes first, so a derived bar can handle a command before the owner
    // sees it.
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    HWND owner = ::GetParent(m_hWnd);
    // An owner set for the bar takes precedence over the parent window, and DefWindowProc is the
    // fallback when there is neither.
    if (CWnd* o = GetOwner()) owner = o->m_hWnd;
    if (owner) return ::SendMessage(owner, message, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const {
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += AFX_CBRS_BORDER;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += AFX_CBRS_BORDER;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= AFX_CBRS_BORDER;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= AFX_CBRS_BORDER;
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    CRect borders(0, 0, 0, 0);
    // Insetting an empty rectangle gives negative extents, so subtracting them adds the borders.
    // With only a bottom border the height becomes -2, and a default height of 20 gives 20 - (-2)
    // = 22.
    CalcInsideRect(borders, horizontal);
    CSize size(m_sizeDefault.cx - borders.Width(), m_sizeDefault.cy - borders.Height());
    if (stretch) {
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Returning before layout is touched means that a hidden or unaligned bar takes no room from
    // the others.
    if (!layout || !(GetStyle() & WS_VISIBLE) || !(m_dwStyle & CBRS_ALIGN_ANY)) return 0;
    BOOL horizontal = IsHorizontal();
    CSize size = CalcFixedLayout(layout->bStretch, horizontal);
    CRect rect(layout->rect);
    CSize available = rect.Size();
    // Never more than what is left.
    size.cx = std::max<LONG>(0, std::min<LONG>(size.cx, available.cx));
    // The lower bound keeps the size from going negative when earlier bars have used up the space.
    // A stretched length of 32767 in an 800-pixel frame becomes 800.
    size.cy = std::max<LONG>(0, std::min<LONG>(size.cy, available.cy));
    // The bar gets the strip at its edge and the shared rectangle loses the same strip. With 600
    // pixels left from 0, a top bar of 22 takes 0 to 22 and the next bar starts at 22.
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        rect.bottom = rect.top + size.cy;
        layout->rect.top += size.cy;
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        rect.top = rect.bottom - size.cy;
        layout->rect.bottom -= size.cy;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        rect.right = rect.left + size.cx;
        layout->rect.left += size.cx;
    } else {
        rect.left = rect.right - size.cx;
        layout->rect.right -= size.cx;
    }
    // Thicknesses add up across bars on parallel edges, while along the edge only the longest bar
    // counts.
    if (horizontal) {
        rect.right = rect.left + size.cx;
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
    } else {
        rect.bottom = rect.top + size.cy;
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
    }
    // The totals above are already updated, so a measuring pass gets the same figures without
    // moving a window.
    if (layout->hDWP) {
        CRect now;
        GetWindowRect(&now);
        GetParent()->ScreenToClient(&now);
        // The window rectangle was converted to parent coordinates to match rect. A bar already in
        // place is not queued, which spares it a needless move.
        if (!now.EqualRect(&rect))
            layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                            rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    }
    return 0;
}

// Left and right are drawn after top and bottom, so they cover the corners where borders meet.
void CControlBar::DrawBorders(CDC* dc, const CRect& client) {
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // Each border: an etched line, the shadow outside and the highlight inside (bottom and right the
    // other way round).
    if (m_dwStyle & CBRS_BORDER_TOP) {
        dc->FillSolidRect(client.left, client.top, client.Width(), 1, shadow);
        dc->FillSolidRect(client.left, client.top + 1, client.Width(), 1, light);
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        dc->FillSolidRect(client.left, client.bottom - 2, client.Width(), 1, shadow);
        dc->FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, light);
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        dc->FillSolidRect(client.left, client.top, 1, client.Height(), shadow);
        dc->FillSolidRect(client.left + 1, client.top, 1, client.Height(), light);
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        dc->FillSolidRect(client.right - 2, client.top, 1, client.Height(), shadow);
        dc->FillSolidRect(client.right - 1, client.top, 1, client.Height(), light);
    }
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // The face fills the whole client area, so the borders must be drawn after it.
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    DrawBorders(dc, client);
    // TRUE reports the background as erased, so no default erasing follows.
    return TRUE;
}

void CControlBar::OnPaint() {
    // Constructing the CPaintDC validates the update region, without which WM_PAINT would keep
    // coming. The visible drawing happens in OnEraseBkgnd.
    CPaintDC dc(this);
}
