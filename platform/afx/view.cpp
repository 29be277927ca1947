/*
 * Connects a frame's child window to a document. OnCreate joins the document named in the creation
 * context, painting and updates run through OnDraw and OnUpdate, and a mouse press makes the view
 * active in its frame. Destruction runs in a fixed order: OnDestroy tells the frame, PostNcDestroy
 * deletes the object, and the destructor leaves the document.
 */
#include "platform/afx/view.h"

#include "platform/afx/document.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView() {
    // The document must not keep a pointer to a view that is gone.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           ::GetSysColorBrush(COLOR_WINDOW));
    // The border becomes a client edge, as the framework's views have.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~static_cast<LONG>(WS_BORDER);
    }
    return CWnd::PreCreateWindow(cs);
}

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   void* context) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

int CView::OnCreate(LPCREATESTRUCT cs) {
    // A result of -1 makes window creation fail, so the document is not joined in that case.
    if (CWnd::OnCreate(cs) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // The context is the pointer given to Create, and is null when the caller passed none. Testing
    // m_pDocument keeps a view that already has a document from being added again.
    if (context && context->m_pCurrentDoc && !m_pDocument) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    // The frame hears of it while the object is still whole, because PostNcDestroy deletes the
    // view later in the same destruction.
    if (CFrameWnd* frame = GetParentFrame()) frame->OnViewDestroyed(this);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
    // Requires allocation with new, and nothing may touch the object afterwards.
    delete this;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, void*) {}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

int CView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
    // The base is asked first so that an answer refusing activation also leaves the frame's active
    // view unchanged.
    int result = CWnd::OnMouseActivate(desktop, hitTest, message);
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
    if (CFrameWnd* frame = GetParentFrame()) {
        if (frame->GetActiveView() != this) frame->SetActiveView(this);
    }
    return result;
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
    if (!activate || activateView != this || !m_hWnd) return;
    // Only a view of the active top-level window takes the focus.
    CWnd* active = CWnd::GetActiveWindow();
    CWnd* top = GetTopLevelParent();
    if (!active || !top || active->m_hWnd != top->m_hWnd) return;
    HWND focus = ::GetFocus();
    // Focus already on a child of the view stays there instead of being pulled back to the view.
    if (focus != m_hWnd && !::IsChild(m_hWnd, focus)) SetFocus();
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // The view's own handlers win over the document's, which is asked only for commands left
    // unhandled here.
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}
