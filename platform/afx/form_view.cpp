#include "platform/afx/form_view.h"

#include "platform/afx/child_dialog.h"
#include "platform/afx/thread.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_WM_CREATE()
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_lpszTemplateName(MAKEINTRESOURCE(static_cast<WORD>(templateId))) {}

CFormView::CFormView(LPCSTR templateName) : m_lpszTemplateName(templateName) {}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id, void* context) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(AfxGetResourceHandle(), m_lpszTemplateName);
    if (!dialogTemplate) {
        // Views are the framework's to delete, also when they are never made.
        PostNcDestroy();
        return FALSE;
    }
    m_pCreateContext = static_cast<CCreateContext*>(context);
    bool attached = false;
    if (!AfxCreateChildDialog(this, dialogTemplate, parent, id, &attached)) {
        // A window that was made has been through PostNcDestroy, which deleted this view.
        if (!attached) PostNcDestroy();
        return FALSE;
    }
    m_pCreateContext = nullptr;
    CRect templateRect;
    GetClientRect(&templateRect);
    SetScrollSizes(MM_TEXT, templateRect.Size());
    // A requested border becomes a client edge, as on other views.
    if (style & WS_BORDER) ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (style & WS_VISIBLE) ShowWindow(SW_SHOWNA);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCT cs) {
    // The view joins its document as any view does.
    CREATESTRUCT withContext = *cs;
    withContext.lpCreateParams = m_pCreateContext;
    return CScrollView::OnCreate(&withContext);
}

LRESULT CFormView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefDlgProc(m_hWnd, message, wParam, lParam);
}

LRESULT CFormView::HandleInitDialog(WPARAM, LPARAM) {
    // The first update comes from the frame; the focus stays where it is.
    return FALSE;
}

void CFormView::OnInitialUpdate() {
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}

BOOL CFormView::PreTranslateMessage(MSG* msg) {
    if (CScrollView::PreTranslateMessage(msg)) return TRUE;
    if (!m_hWnd || !msg->hwnd) return FALSE;
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    // An empty form leaves its keys alone.
    if (!::GetWindow(m_hWnd, GW_CHILD)) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}
