/*
 * Hosts a browser window that covers the view and turns its callbacks into virtual handlers taking
 * GBK text. Navigate2 stores what it was asked with, then starts the browser; BeforeNavigate later
 * hands those values to OnBeforeNavigate2 and lets the handler cancel. Text is converted at this
 * border, GBK to UTF-8 going in and back again coming out. OnCreate makes the browser, OnSize
 * keeps it fitted and OnDestroy closes it.
 */
#include "platform/afx/html_view.h"

#include "platform/base/gbk.h"

IMPLEMENT_DYNCREATE(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr UINT kBrowserId = 0xE800;
}

BOOL CHtmlView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id, void* context) {
    // Both styles are added whatever the caller asks for; WS_CLIPCHILDREN keeps the view's own
    // painting off the browser window inside it.
    return CView::Create(className, windowName, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id, context);
}

int CHtmlView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    RECT client{0, 0, cs->cx, cs->cy};
    // A browser that cannot be made gives -1, which makes the creation of the view's window fail
    // too.
    return m_browser.Create(m_hWnd, client, kBrowserId, WS_VISIBLE, this) ? 0 : -1;
}

void CHtmlView::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_browser.Handle()) ::MoveWindow(m_browser.Handle(), 0, 0, cx, cy, TRUE);
}

void CHtmlView::OnDestroy() {
    m_browser.Destroy();
    CView::OnDestroy();
}

void CHtmlView::Navigate2(LPCSTR url, DWORD flags, LPCSTR targetFrameName, LPCSTR headers, LPVOID postData,
                          DWORD postDataLength) {
    // Add only appends, so without this reset the post data of an earlier call would stay in front
    // of the new bytes.
    m_pending = Pending{};
    m_pending.url = GbkToUtf8(url ? url : "");
    m_pending.flags = flags;
    m_pending.frame = targetFrameName ? targetFrameName : "";
    m_pending.headers = headers ? headers : "";
    if (postData && postDataLength) {
        const BYTE* bytes = static_cast<const BYTE*>(postData);
        for (DWORD i = 0; i < postDataLength; ++i) m_pending.data.Add(bytes[i]);
    }
    // Set before Navigate, so the request is ready however soon the browser asks BeforeNavigate
    // about it.
    m_hasPending = true;
    m_browser.Navigate(m_pending.url);
}

CString CHtmlView::GetLocationURL() const {
    return CString(Utf8ToGbk(m_browser.Uri()).c_str());
}

CString CHtmlView::GetLocationName() const {
    return CString(Utf8ToGbk(m_browser.Title()).c_str());
}

uint64_t CHtmlView::ExecuteScript(LPCSTR script) {
    return m_browser.RunScript(GbkToUtf8(script ? script : ""));
}

void CHtmlView::ClickLinksWithText(LPCSTR text) {
    m_browser.ClickLinkByText(GbkToUtf8(text ? text : ""));
}

bool CHtmlView::BeforeNavigate(const std::string& url, WebDecisionKind kind) {
    BOOL cancel = FALSE;
    CString gbk(Utf8ToGbk(url).c_str());
    if (kind == WebDecisionKind::NewWindow) {
        LPDISPATCH dispatch = nullptr;
        // A cancel here also skips OnBeforeNavigate2 below. Otherwise a new-window request arrives
        // there with flags 0 and empty texts, and leaves m_pending for the plain navigation it
        // belongs to.
        OnNewWindow2(&dispatch, &cancel);
        // No window is ever made for it; the address still reaches OnBeforeNavigate2 so that a view
        // sees every address a page asks for.
    }
    if (!cancel) {
        // The navigation Navigate2 asked for carries what it was asked with: it is the first one the
        // browser asks about after the call (the engine may have written its address out in full).
        bool own = m_hasPending && kind == WebDecisionKind::Navigation;
        CByteArray none;
        OnBeforeNavigate2(gbk, own ? m_pending.flags : 0, own ? static_cast<LPCSTR>(m_pending.frame) : "",
                          own ? m_pending.data : none, own ? static_cast<LPCSTR>(m_pending.headers) : "",
                          &cancel);
        if (own) m_hasPending = false;
    }
    return !cancel;
}

void CHtmlView::NavigateComplete(const std::string& url) {
    // The converted text is a temporary that dies when the call returns, so a handler that wants
    // it later must copy it.
    OnNavigateComplete2(CString(Utf8ToGbk(url).c_str()));
}

void CHtmlView::DocumentComplete(const std::string& url) {
    OnDocumentComplete(CString(Utf8ToGbk(url).c_str()));
}

void CHtmlView::TitleChange(const std::string& title) {
    OnTitleChange(CString(Utf8ToGbk(title).c_str()));
}

void CHtmlView::ScriptDone(uint64_t id, bool ok, const std::string& result) {
    OnScriptResult(id, ok ? TRUE : FALSE, CString(Utf8ToGbk(result).c_str()));
}

void CHtmlView::OnBeforeNavigate2(LPCSTR, DWORD, LPCSTR, CByteArray&, LPCSTR, BOOL*) {}
void CHtmlView::OnNewWindow2(LPDISPATCH*, BOOL*) {}
void CHtmlView::OnNavigateComplete2(LPCSTR) {}
void CHtmlView::OnDocumentComplete(LPCSTR) {}
void CHtmlView::OnTitleChange(LPCSTR) {}
void CHtmlView::OnScriptResult(uint64_t, BOOL, LPCSTR) {}
