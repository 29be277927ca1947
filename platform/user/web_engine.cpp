/*
 * Holds the process's engine pointer and local scheme list under one lock, so schemes and engine
 * may be registered in either order. Events cross to the host's thread as window messages.
 */
#include "platform/user/web_engine.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex g_lock;
WebEngine* g_engine = nullptr;
std::vector<std::string> g_schemes;

void FreeEvent(UINT, WPARAM, LPARAM lParam) {
    delete reinterpret_cast<WebViewEvent*>(lParam);
}

}  // namespace

void PostWebViewEvent(HWND host, std::unique_ptr<WebViewEvent> event) {
    // release() passes ownership to the message; FreeEvent deletes an undelivered event, whose
    // destructor then answers false.
    PostMessageOwned(host, WM_WEBVIEW_EVENT, 0, reinterpret_cast<LPARAM>(event.release()), FreeEvent);
}

void SetWebEngine(WebEngine* engine) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_engine = engine;
    // The engine is called under g_lock, so it must not call back into these functions.
    if (engine)
        for (const std::string& scheme : g_schemes) engine->RegisterLocalScheme(scheme);
}

WebEngine* GetWebEngine() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_engine;
}

void RegisterLocalUrlScheme(const std::string& scheme) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (std::find(g_schemes.begin(), g_schemes.end(), scheme) != g_schemes.end()) return;
    g_schemes.push_back(scheme);
    if (g_engine) g_engine->RegisterLocalScheme(scheme);
}
