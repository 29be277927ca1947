/*
 * Puts an HTML view child window in a static control's place and destroys the browser's window
 * before the view's own teardown.
 */
#include "panes/html_ctrl.h"

IMPLEMENT_DYNAMIC(CHtmlCtrl, CFixHtmlView)

BEGIN_MESSAGE_MAP(CHtmlCtrl, CFixHtmlView)
ON_WM_MOUSEACTIVATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CHtmlCtrl::~CHtmlCtrl() {
    // Runs while the object is still this class, so its empty PostNcDestroy is the one called.
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CHtmlCtrl::CreateInPlaceOfStatic(UINT id, CWnd* parent) {
    if (!parent || !parent->GetSafeHwnd() || GetSafeHwnd()) return FALSE;
    HWND placeholder = ::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id));
    if (!placeholder) return FALSE;
    RECT rect;
    ::GetWindowRect(placeholder, &rect);
    // Create takes a child's rectangle in the parent's client coordinates.
    parent->ScreenToClient(&rect);
    ::DestroyWindow(placeholder);
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id, nullptr);
}

int CHtmlCtrl::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
    return CWnd::OnMouseActivate(desktop, hitTest, message);
}

void CHtmlCtrl::OnDestroy() {
    GetBrowserWindow().Destroy();
    CWnd::OnDestroy();
}
