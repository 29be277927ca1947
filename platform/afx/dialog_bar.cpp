#include "platform/afx/dialog_bar.h"

#include "platform/afx/child_dialog.h"
#include "platform/afx/thread.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
    return Create(parent, MAKEINTRESOURCE(static_cast<WORD>(templateId)), style, id);
}

BOOL CDialogBar::Create(CWnd* parent, LPCSTR templateName, UINT style, UINT id) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(AfxGetResourceHandle(), templateName);
    if (!dialogTemplate) return FALSE;
    // The bar style is known from the first message on (WM_CREATE handlers read it).
    m_dwStyle = style & CBRS_ALL;
    if (!AfxCreateChildDialog(this, dialogTemplate, parent, id)) return FALSE;
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    // Room for the borders, with the template's controls inside them.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, IsHorizontal());
    if (inside.left || inside.top) {
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            CRect r;
            ::GetWindowRect(child, &r);
            ScreenToClient(&r);
            ::SetWindowPos(child, nullptr, r.left + inside.left, r.top + inside.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    CSize size = CalcFixedLayout(FALSE, IsHorizontal());
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNA);
    return TRUE;
}

LRESULT CDialogBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefDlgProc(m_hWnd, message, wParam, lParam);
}

LRESULT CDialogBar::HandleInitDialog(WPARAM, LPARAM) {
    return FALSE;
}
