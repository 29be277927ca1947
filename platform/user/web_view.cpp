/*
 * Ties a child window to an engine's page view. Creating the window runs Proc, which stores the
 * object behind the handle and asks the installed engine for a view; page calls then go straight
 * to that view. Events return as WM_WEBVIEW_EVENT, and Handle passes them to the client or answers
 * a held decision. The object must outlive its window, since the handle keeps a raw pointer to it.
 */
#include "platform/user/web_view.h"

#include <mutex>

#include "platform/user/native_child.h"

namespace {

constexpr const char* kClassName = "MavoWebView";

void RegisterOnce(WNDPROC proc) {
    static std::once_flag once;
    // Runs once per process, so the procedure of the first call serves the class for good.
    std::call_once(once, [proc] {
        WNDCLASS wc{};
        wc.lpfnWndProc = proc;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        RegisterClass(&wc);
    });
}

}  // namespace

WebViewWindow::~WebViewWindow() {
    Destroy();
}

bool WebViewWindow::Create(HWND parent, const RECT& rect, UINT id, DWORD style, WebViewClient* client) {
    if (m_hwnd) return false;
    RegisterOnce(&WebViewWindow::Proc);
    m_client = client;
    // `this` reaches Proc as lpCreateParams, and WM_NCCREATE sets m_hwnd before this call returns.
    // If creation fails later, WM_NCDESTROY has already cleared m_hwnd again, so Create may be
    // retried.
    HWND hwnd = CreateWindowEx(0, kClassName, "", style | WS_CHILD, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, this);
    return hwnd != nullptr;
}

void WebViewWindow::Destroy() {
    if (m_hwnd) DestroyWindow(m_hwnd);
    m_view.reset();
}

void WebViewWindow::Navigate(const std::string& url) {
    if (m_view) m_view->Navigate(url);
}

uint64_t WebViewWindow::RunScript(const std::string& script) {
    return m_view ? m_view->RunScript(script) : 0;
}

void WebViewWindow::ClickLinkByText(const std::string& text) {
    if (m_view) m_view->ClickLinkByText(text);
}

std::string WebViewWindow::Title() const {
    return m_view ? m_view->Title() : std::string();
}

std::string WebViewWindow::Uri() const {
    return m_view ? m_view->Uri() : std::string();
}

void WebViewWindow::Handle(WebViewEvent& event) {
    switch (event.kind) {
        case WebViewEvent::Decision: {
            // Taken out of the event and cleared, because the event's destructor answers false to
            // whatever is still there and the decision must be answered once only.
            auto answer = std::move(event.answer);
            event.answer = nullptr;
            bool use;
            if (event.decision == WebDecisionKind::Response)
                use = event.canShow;  // what cannot be shown is dropped, never handed elsewhere
            else
                use = m_client ? m_client->BeforeNavigate(event.url, event.decision) : true;
            if (answer) answer(use);
            break;
        }
        case WebViewEvent::LoadCommitted:
            if (m_client) m_client->NavigateComplete(event.url);
            break;
        case WebViewEvent::LoadFinished:
            if (m_client) m_client->DocumentComplete(event.url);
            break;
        case WebViewEvent::TitleChanged:
            if (m_client) m_client->TitleChange(event.text);
            break;
        case WebViewEvent::ScriptDone:
            if (m_client) m_client->ScriptDone(event.scriptId, event.ok, event.text);
            break;
    }
}

LRESULT WebViewWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<WebViewWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
            self = static_cast<WebViewWindow*>(create->lpCreateParams);
            SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            self->m_hwnd = hwnd;
            break;
        }
        case WM_CREATE:
            SetNativeChild(hwnd, TRUE);
            if (WebEngine* engine = GetWebEngine()) self->m_view = engine->CreateView(hwnd);
            return 0;
        case WM_WEBVIEW_EVENT: {
            // Ownership is taken before anything is checked, so the event is freed even when no
            // object is attached to the window.
            std::unique_ptr<WebViewEvent> event(reinterpret_cast<WebViewEvent*>(lParam));
            if (self && event) self->Handle(*event);
            return 0;
        }
        case WM_DESTROY:
            // The view goes while its host window still exists; refused decisions and late events
            // then find m_view empty.
            if (self) self->m_view.reset();
            break;
        case WM_NCDESTROY:
            // Last message of the window: both links are cut, so Create works again and a stray
            // message finds no object.
            if (self) self->m_hwnd = nullptr;
            SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
