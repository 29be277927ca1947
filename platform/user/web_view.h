// The child window a web page is shown over (class "MavoWebView"): it marks itself a native child,
// makes its page view with the installed web engine when it is created and lets it go when it is
// destroyed, and hands the view's events to its client on its own thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/user/web_engine.h"

// Called on the window's thread.
class WebViewClient {
public:
    virtual ~WebViewClient() = default;
    // Before a navigation goes on (`kind` Navigation, or NewWindow for a page that asks for a window of
    // its own, which is never opened): false cancels it.
    virtual bool BeforeNavigate(const std::string& url, WebDecisionKind kind) = 0;
    virtual void NavigateComplete(const std::string&) {}
    virtual void DocumentComplete(const std::string&) {}
    virtual void TitleChange(const std::string&) {}
    virtual void ScriptDone(uint64_t, bool, const std::string&) {}
};

class WebViewWindow {
public:
    WebViewWindow() = default;
    ~WebViewWindow();
    WebViewWindow(const WebViewWindow&) = delete;
    WebViewWindow& operator=(const WebViewWindow&) = delete;

    // A child window of `parent` at `rect` (parent client coordinates); the client may be null (every
    // navigation goes on).
    bool Create(HWND parent, const RECT& rect, UINT id, DWORD style, WebViewClient* client);
    void Destroy();
    HWND Handle() const { return m_hwnd; }
    void SetClient(WebViewClient* client) { m_client = client; }
    // A view was made: an engine is installed.
    bool HasView() const { return m_view != nullptr; }

    // All UTF-8; nothing happens without a view (RunScript answers 0).
    void Navigate(const std::string& url);
    uint64_t RunScript(const std::string& script);
    void ClickLinkByText(const std::string& text);
    std::string Title() const;
    std::string Uri() const;

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Handle(WebViewEvent& event);

    HWND m_hwnd = nullptr;
    WebViewClient* m_client = nullptr;
    std::unique_ptr<WebView> m_view;
};
