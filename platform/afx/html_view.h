// CHtmlView: a view that shows a web page, over the web view window of the window manager (a native
// web widget placed over it by the display's web engine), which fills the view.
//
// The browser's events arrive on the view's thread as virtual calls: OnBeforeNavigate2 for every
// navigation, also the ones Navigate2 starts (setting *cancel stops it: it never loads),
// OnNewWindow2 for a page that asks for a window of its own (none is ever opened), then
// OnNavigateComplete2, OnTitleChange and OnDocumentComplete. Texts are the program's GBK; the page
// side is UTF-8. As every view, it is a heap object that deletes itself when its window is gone.
#pragma once

#include <cstdint>

#include "platform/afx/view.h"
#include "platform/afx/wnd.h"
#include "platform/base/collections.h"
#include "platform/user/web_view.h"

using LPDISPATCH = void*;

class CHtmlView : public CView, private WebViewClient {
    DECLARE_DYNCREATE(CHtmlView)
public:
    CHtmlView() = default;
    ~CHtmlView() override = default;

    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;

    // The flags, frame name, headers and post data are passed on to OnBeforeNavigate2 only: the engine
    // loads the address.
    void Navigate2(LPCSTR url, DWORD flags = 0, LPCSTR targetFrameName = nullptr, LPCSTR headers = nullptr,
                   LPVOID postData = nullptr, DWORD postDataLength = 0);
    void Navigate(LPCSTR url, DWORD flags = 0, LPCSTR targetFrameName = nullptr, LPCSTR headers = nullptr,
                  LPVOID postData = nullptr, DWORD postDataLength = 0) {
        Navigate2(url, flags, targetFrameName, headers, postData, postDataLength);
    }
    // The address and title of the page shown.
    CString GetLocationURL() const;
    CString GetLocationName() const;
    // Runs a script in the page; OnScriptResult gets its result with the returned id (0: no browser).
    uint64_t ExecuteScript(LPCSTR script);
    // Clicks every link of the page whose text is exactly `text`.
    void ClickLinksWithText(LPCSTR text);
    WebViewWindow& GetBrowserWindow() { return m_browser; }

    // ---- Browser events
    virtual void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrameName, CByteArray& postedData,
                                   LPCSTR headers, BOOL* cancel);
    virtual void OnNewWindow2(LPDISPATCH* dispatch, BOOL* cancel);
    virtual void OnNavigateComplete2(LPCSTR url);
    virtual void OnDocumentComplete(LPCSTR url);
    virtual void OnTitleChange(LPCSTR text);
    virtual void OnScriptResult(uint64_t id, BOOL ok, LPCSTR result);

protected:
    // The page covers the view: nothing of its own to draw.
    void OnDraw(CDC*) override {}
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    bool BeforeNavigate(const std::string& url, WebDecisionKind kind) override;
    void NavigateComplete(const std::string& url) override;
    void DocumentComplete(const std::string& url) override;
    void TitleChange(const std::string& title) override;
    void ScriptDone(uint64_t id, bool ok, const std::string& result) override;

    WebViewWindow m_browser;
    // What the coming navigation was asked with (Navigate2), for its OnBeforeNavigate2.
    struct Pending {
        std::string url;  // UTF-8
        DWORD flags = 0;
        CString frame;
        CString headers;
        CByteArray data;
    };
    Pending m_pending;
    bool m_hasPending = false;
};
