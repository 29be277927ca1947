// The CWnd operations the frame classes lean on: finding the frame and descendants, and laying out
// control bars.
#include <deque>

#include "platform/afx/control_bar.h"
#include "platform/afx/frame_wnd.h"

CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd) return nullptr;
    for (HWND window = ::GetParent(m_hWnd); window; window = ::GetParent(window)) {
        CWnd* wnd = FromHandlePermanent(window);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

namespace {

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child;) {
        // The handler may destroy its window: take the next one first.
        HWND next = ::GetWindow(child, GW_HWNDNEXT);
        if (!onlyPermanent || CWnd::FromHandlePermanent(child)) ::SendMessage(child, message, wParam, lParam);
        if (deep && ::IsWindow(child)) SendToDescendants(child, message, wParam, lParam, TRUE, onlyPermanent);
        child = next;
    }
}

}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep,
                                    BOOL onlyPermanent) const {
    if (m_hWnd) SendToDescendants(m_hWnd, message, wParam, lParam, deep, onlyPermanent);
}

CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const {
    if (!m_hWnd) return nullptr;
    std::deque<HWND> pending{m_hWnd};
    while (!pending.empty()) {
        HWND parent = pending.front();
        pending.pop_front();
        for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (::GetDlgCtrlID(child) == id) {
                CWnd* wnd = onlyPermanent ? FromHandlePermanent(child) : FromHandle(child);
                if (wnd) return wnd;
            }
            pending.push_back(child);
        }
    }
    return nullptr;
}

void CWnd::RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags, RECT* rectParam,
                          const RECT* rectClient, BOOL stretch) {
    if (!m_hWnd) return;
    AFX_SIZEPARENTPARAMS layout{};
    layout.bStretch = stretch;
    if (rectClient)
        layout.rect = *rectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    layout.hDWP = (flags & reposQuery) ? nullptr : ::BeginDeferWindowPos(8);
    HWND leftOver = nullptr;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == idLeftOver) {
            leftOver = child;
        } else if (id >= idFirst && id <= idLast) {
            ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
        }
    }
    if (flags & reposQuery) {
        if (rectParam) {
            if (stretch)
                *rectParam = layout.rect;
            else
                *rectParam = RECT{0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
        }
        return;
    }
    if ((flags & reposExtra) && rectParam) {
        layout.rect.left += rectParam->left;
        layout.rect.top += rectParam->top;
        layout.rect.right -= rectParam->right;
        layout.rect.bottom -= rectParam->bottom;
    }
    if (leftOver && layout.hDWP) {
        const RECT& r = layout.rect;
        int width = r.right > r.left ? r.right - r.left : 0;
        int height = r.bottom > r.top ? r.bottom - r.top : 0;
        layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOver, nullptr, r.left, r.top, width, height,
                                       SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}
