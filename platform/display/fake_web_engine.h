// A web engine for headless tests: pages are records the test gives, the "network" is a list of the
// addresses fetched, and the engine works on a thread of its own as a real one does, so decisions go
// to the host window's thread and their answers come back. It outlives every view it made and the
// windows they were made for.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/web_engine.h"

class FakeWebEngine : public WebEngine {
public:
    struct Link {
        std::string text;
        std::string href;
        bool newWindow = false;  // target="_blank"
    };
    struct Page {
        std::string title;
        std::vector<Link> links;
        std::string mimeType = "text/html";  // anything but text/html cannot be shown
    };

    FakeWebEngine();
    ~FakeWebEngine() override;
    FakeWebEngine(const FakeWebEngine&) = delete;
    FakeWebEngine& operator=(const FakeWebEngine&) = delete;

    std::unique_ptr<WebView> CreateView(HWND host) override;
    void RegisterLocalScheme(const std::string& scheme) override;

    // Any thread.
    void AddPage(const std::string& url, Page page);
    // Addresses asked of the network, in order.
    std::vector<std::string> Fetched() const;
    // Addresses of the local schemes answered by the engine itself.
    std::vector<std::string> AnsweredLocally() const;
    // Scripts the views were asked to run, in order (none runs: each reports a failure).
    std::vector<std::string> Scripts() const;
    // Waits until the engine's thread has done all the work queued so far.
    void Settle();

private:
    class View;
    void Post(std::function<void()> fn);
    void Run();
    bool IsLocal(const std::string& url) const;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_busy = false;
    bool m_stop = false;
    std::map<std::string, Page> m_pages;
    std::vector<std::string> m_schemes;
    std::vector<std::string> m_fetched;
    std::vector<std::string> m_local;
    std::vector<std::string> m_scriptsRun;
    std::thread m_thread;
};
