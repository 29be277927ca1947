// Web pages in native widgets over child windows, behind an engine: WebKitGTK in real windows
// (platform/display/gtk_web_engine.h), a fake one in headless tests.
//
// An engine works on a thread of its own (the toolkit thread). What a view has to tell its host window
// travels as a WebViewEvent posted to the host, so it is handled on the host's thread in queue order.
// A decision (may this navigation go on?) is held by the engine until the host answers it; nothing
// waits across the threads for an answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user.h"

enum class WebDecisionKind { Navigation, NewWindow, Response };

struct WebViewEvent {
    enum Kind { Decision, LoadCommitted, LoadFinished, TitleChanged, ScriptDone };
    Kind kind = Decision;
    WebDecisionKind decision = WebDecisionKind::Navigation;
    std::string url;      // UTF-8
    std::string text;     // the title; a script's result
    bool canShow = true;  // responses: the engine can show what came
    bool ok = true;       // scripts: ran without an error
    uint64_t scriptId = 0;
    // Decisions: called once with the host's answer (true: go on), on the host's thread; the engine
    // applies it on its own thread. An event that never reaches its host answers false.
    std::function<void(bool use)> answer;

    ~WebViewEvent() {
        if (answer) answer(false);
    }
};

// The message that carries a WebViewEvent (lParam, owned by the receiver) to its host window.
inline constexpr UINT WM_WEBVIEW_EVENT = 0x7FFF0101;
// From any thread: posts the event to the host window; an event the host never takes is freed (and
// its decision refused).
void PostWebViewEvent(HWND host, std::unique_ptr<WebViewEvent> event);

// One page view over a host child window. Its calls come from the host's thread and only queue work
// for the engine's thread.
class WebView {
public:
    // The widget goes; decisions still held are refused.
    virtual ~WebView() = default;
    virtual void Navigate(const std::string& url) = 0;
    // Runs a script in the page; its result comes back as a ScriptDone event with the returned id.
    virtual uint64_t RunScript(const std::string& script) = 0;
    // Clicks every link of the page whose text is exactly `text` (UTF-8).
    virtual void ClickLinkByText(const std::string& text) = 0;
    // What the engine's thread last saw (for tests).
    virtual std::string Title() const = 0;
    virtual std::string Uri() const = 0;
};

class WebEngine {
public:
    virtual ~WebEngine() = default;
    // A view over `host`, a child window marked a native child (native_child.h); null when it cannot
    // make one.
    virtual std::unique_ptr<WebView> CreateView(HWND host) = 0;
    // Addresses of this scheme are answered by the engine itself with an empty page and never reach the
    // network.
    virtual void RegisterLocalScheme(const std::string& scheme) = 0;
};

// The engine new views are made by (null: none, and web views stay empty). The schemes registered
// with RegisterLocalUrlScheme go to every engine installed.
void SetWebEngine(WebEngine* engine);
WebEngine* GetWebEngine();
void RegisterLocalUrlScheme(const std::string& scheme);
