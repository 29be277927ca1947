// The window device contexts: CPaintDC around BeginPaint/EndPaint, CClientDC and CWindowDC around
// GetDC/GetWindowDC and ReleaseDC.
#include "platform/afx/wnd.h"

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(AfxSafeHwnd(window)) {
    OwnDc(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    if (m_hDC) {
        // The objects first selected into the DC go back before the DC is given up. Detach then
        // empties this object, and EndPaint finds the DC in m_ps.
        RestoreOriginalObjects();
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

CClientDC::CClientDC(CWnd* window) : m_hWnd(AfxSafeHwnd(window)) {
    OwnDc(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    if (m_hDC) {
        // Selected objects must be put back while the handle is still held, because Detach gives
        // it up in the release call below.
        RestoreOriginalObjects();
        ::ReleaseDC(m_hWnd, Detach());
    }
}

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(AfxSafeHwnd(window)) {
    OwnDc(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    if (m_hDC) {
        RestoreOriginalObjects();
        ::ReleaseDC(m_hWnd, Detach());
    }
}
