#include "platform/afx/child_dialog.h"

#include <mutex>

#include "platform/afx/thread.h"

namespace {

const char kChildDialogClass[] = "AfxChildDialog";

thread_local CWnd* t_pChildInit = nullptr;
// Set when the object being made has taken its window.
thread_local bool t_childAttached = false;

// The class of such dialogs: attaches the object at the window's first message, then runs it as any
// framework window.
LRESULT ChildDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!CWnd::FromHandlePermanent(window)) {
        CWnd* wnd = t_pChildInit;
        if (!wnd || wnd->m_hWnd || !wnd->Attach(window)) return ::DefDlgProc(window, message, wParam, lParam);
        t_pChildInit = nullptr;
        t_childAttached = true;
    }
    return AfxWndProc(window, message, wParam, lParam);
}

LPCSTR ChildDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ChildDialogProc;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kChildDialogClass;
        ::RegisterClass(&wc);
    });
    return kChildDialogClass;
}

}  // namespace

BOOL AfxCreateChildDialog(CWnd* wnd, const DialogTemplate* dialogTemplate, CWnd* parent, UINT id,
                          bool* attached) {
    if (attached) *attached = false;
    if (!wnd || !dialogTemplate || wnd->m_hWnd || !parent || !parent->m_hWnd) return FALSE;
    DialogTemplate copy = *dialogTemplate;
    copy.style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE |
                    DS_MODALFRAME | DS_CENTER | DS_CENTERMOUSE | DS_SYSMODAL);
    copy.style |= WS_CHILD;
    copy.x = 0;
    copy.y = 0;
    copy.className = ChildDialogClass();
    CWnd* saved = t_pChildInit;
    bool savedAttached = t_childAttached;
    t_pChildInit = wnd;
    t_childAttached = false;
    HWND dialog = ::CreateDialogIndirectParam(AfxGetResourceHandle(), &copy, parent->m_hWnd, nullptr, 0);
    bool took = t_childAttached;
    t_pChildInit = saved;
    t_childAttached = savedAttached;
    if (attached) *attached = took;
    // A window that was the object's and went during its creation (WM_CREATE answered -1, a control
    // could not be made) has been through WM_NCDESTROY: the object is not touched again.
    if (!dialog) return FALSE;
    if (!took || wnd->m_hWnd != dialog) {
        ::DestroyWindow(dialog);
        return FALSE;
    }
    ::SetWindowLongPtr(dialog, GWLP_ID, static_cast<LONG_PTR>(id));
    return TRUE;
}
