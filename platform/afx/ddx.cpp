/*
 * Copies values between child controls and a window's members, with m_bSaveAndValidate choosing
 * the direction. ChildOf looks up the control, and when it finds none the value and the window
 * stay unchanged.
 */
#include "platform/afx/ddx.h"

namespace {

HWND ChildOf(CDataExchange* dx, int id) {
    if (!dx || !dx->m_pDlgWnd || !dx->m_pDlgWnd->m_hWnd) return nullptr;
    return ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
}

}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // Data exchange can run many times, so a control that already has a window is not subclassed
    // again.
    if (control.m_hWnd) return;
    HWND child = ChildOf(dx, id);
    if (child) control.SubclassWindow(child);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND child = ChildOf(dx, id);
    if (!child) return;
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(child, BM_GETCHECK, 0, 0));
    } else {
        WPARAM state = value >= 0 && value <= 2 ? static_cast<WPARAM>(value) : 0;
        ::SendMessage(child, BM_SETCHECK, state, 0);
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND child = ChildOf(dx, id);
    if (!child) return;
    if (dx->m_bSaveAndValidate) {
        int length = ::GetWindowTextLength(child);
        CString text;
        if (length > 0) {
            // The extra byte holds the terminating null: 5 bytes of text need 6.
            char* buffer = text.GetBuffer(length + 1);
            ::GetWindowText(child, buffer, length + 1);
            text.ReleaseBuffer();
        }
        value = text;
    } else {
        ::SetWindowText(child, value);
    }
}
