/*
 * Gives the panes their shared window behaviour. The message map sends position changes, erasing
 * and sizing to handlers that call the form view's own handling first, except erasing, which they
 * replace. The size kept by UpdateViewSize is shared with derived panes, whose layout depends on
 * its answer.
 */
#include "app/game_form_view.h"

#include "app/game_app.h"
#include "platform/skin/skin.h"

IMPLEMENT_DYNAMIC(CGameFormView, CFormView)

BEGIN_MESSAGE_MAP(CGameFormView, CFormView)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CGameFormView::CGameFormView(UINT templateId) : CFormView(templateId) {}

CGameFormView::~CGameFormView() {
    m_holder.Clear();
    m_memBitmap.DeleteObject();
    m_memDC.DeleteDC();
}

void CGameFormView::ShowControl(CWnd* window, int showCommand) {
    if (!window || !window->GetSafeHwnd()) return;
    if (showCommand == SW_HIDE) SkinControlHidden(window->GetSafeHwnd());
    window->ShowWindow(showCommand);
}

void CGameFormView::RefreshPane() {
    if (!GetSafeHwnd()) return;
    Invalidate(TRUE);
    UpdateWindow();
}

CGameApp* CGameFormView::GetApp() {
    return GetGameApp();
}

BOOL CGameFormView::UpdateViewSize(int width, int height) {
    // A zero side leaves the kept size alone: 300x200, then 0x0, then 300x200 again answers FALSE
    // twice.
    if (width == 0 || height == 0) return FALSE;
    if (width == m_viewWidth && height == m_viewHeight) return FALSE;
    m_viewWidth = width;
    m_viewHeight = height;
    return TRUE;
}

void CGameFormView::OnWindowPosChanging(WINDOWPOS* pos) {
    CFormView::OnWindowPosChanging(pos);
    if (!pos) return;
    // Only what the move changes: a move keeps the size and a resize keeps the place, so repeated
    // moves never grow the pane.
    if (!(pos->flags & SWP_NOMOVE)) {
        // A pane placed at 100 and 200 wide becomes 99 and 202, so its right edge moves from 300
        // to 301.
        pos->x -= 1;
        pos->y -= 1;
    }
    if (!(pos->flags & SWP_NOSIZE)) {
        pos->cx += 2;
        pos->cy += 2;
    }
}

BOOL CGameFormView::OnEraseBkgnd(CDC*) {
    return TRUE;
}

BOOL CGameFormView::OnSize(UINT type, int cx, int cy) {
    CFormView::OnSize(type, cx, cy);
    return UpdateViewSize(cx, cy);
}
