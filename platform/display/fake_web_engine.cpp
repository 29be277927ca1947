/*
 * Plays a browser engine from a table of pages, with one worker thread running queued closures in
 * order. Navigating or clicking a link posts a decision event to the host; its answer is queued
 * back to the worker, which looks the page up, asks a second time whether the response may be
 * shown, and then reports the load. Addresses of registered local schemes skip the lookup and the
 * second question. One lock guards the queue, the pages and the lists of what was asked; each view
 * has a lock for its title and address.
 */
#include "platform/display/fake_web_engine.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace {

// An address without a colon has the empty scheme. Lower case here and in RegisterLocalScheme
// makes the comparison in IsLocal ignore case: "APP:x" gives "app".
std::string SchemeOf(const std::string& url) {
    size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

}  // namespace

// Its state belongs to the engine's thread, but for the title and address, which the host reads.
class FakeWebEngine::View : public WebView, public std::enable_shared_from_this<View> {
public:
    View(FakeWebEngine* engine, HWND host) : m_engine(engine), m_host(host) {}

    void Navigate(const std::string& url) override {
        // The queued closure shares ownership of the view, so it stays alive even if the host
        // drops its handle before the worker gets there.
        auto self = shared_from_this();
        m_engine->Post([self, url] { self->Ask(url, WebDecisionKind::Navigation); });
    }
    uint64_t RunScript(const std::string& script) override {
        {
            // Recorded on the caller's thread, so Scripts() lists it as soon as this returns,
            // without a Settle. Ids count up from 1 within a view.
            std::lock_guard<std::mutex> lock(m_engine->m_lock);
            m_engine->m_scriptsRun.push_back(script);
        }
        uint64_t id = ++m_scripts;
        auto self = shared_from_this();
        m_engine->Post([self, id] {
            auto event = std::make_unique<WebViewEvent>();
            event->kind = WebViewEvent::ScriptDone;
            event->scriptId = id;
            event->ok = false;  // no script runs in a fake page
            PostWebViewEvent(self->m_host, std::move(event));
        });
        return id;
    }
    void ClickLinkByText(const std::string& text) override {
        auto self = shared_from_this();
        m_engine->Post([self, text] {
            std::vector<Link> links;
            {
                // The links are copied so that Ask runs without m_lock. Uri() takes m_shown inside
                // m_lock here, so no code may take the two locks in the opposite order.
                std::lock_guard<std::mutex> lock(self->m_engine->m_lock);
                auto it = self->m_engine->m_pages.find(self->Uri());
                if (it != self->m_engine->m_pages.end()) links = it->second.links;
            }
            // Each link with this text asks, not just the first; with no match, or no page at the
            // current address, nothing is posted.
            for (const Link& link : links)
                if (link.text == text)
                    self->Ask(link.href,
                              link.newWindow ? WebDecisionKind::NewWindow : WebDecisionKind::Navigation);
        });
    }
    std::string Title() const override {
        std::lock_guard<std::mutex> lock(m_shown);
        return m_title;
    }
    std::string Uri() const override {
        std::lock_guard<std::mutex> lock(m_shown);
        return m_uri;
    }
    void Close() { m_closed = true; }

private:
    // Engine thread: asks the host; its answer comes back to this thread.
    void Ask(const std::string& url, WebDecisionKind kind) {
        auto self = shared_from_this();
        auto event = std::make_unique<WebViewEvent>();
        event->kind = WebViewEvent::Decision;
        event->decision = kind;
        event->url = url;
        event->answer = [self, url, kind](bool use) {
            // The answer may be given on the host's thread, so it only queues the load; Load and
            // Show stay on the worker.
            self->m_engine->Post([self, url, kind, use] {
                // A new window is never made; a refused navigation never loads.
                if (use && kind == WebDecisionKind::Navigation) self->Load(url);
            });
        };
        if (!m_closed) PostWebViewEvent(m_host, std::move(event));
    }

    void Load(const std::string& url) {
        if (m_closed) return;
        // Local schemes come first: such an address goes to AnsweredLocally and not to Fetched, is
        // shown with an empty title, and needs no entry in the page table.
        if (m_engine->IsLocal(url)) {
            {
                std::lock_guard<std::mutex> lock(m_engine->m_lock);
                m_engine->m_local.push_back(url);
            }
            Show(url, "");
            return;
        }
        Page page;
        bool found;
        {
            std::lock_guard<std::mutex> lock(m_engine->m_lock);
            m_engine->m_fetched.push_back(url);
            auto it = m_engine->m_pages.find(url);
            found = it != m_engine->m_pages.end();
            // Copied under the lock, because AddPage may replace the entry from another thread
            // while the host is still deciding.
            if (found) page = it->second;
        }
        if (!found) return;  // nothing answered: the page stays as it was
        auto self = shared_from_this();
        auto event = std::make_unique<WebViewEvent>();
        event->kind = WebViewEvent::Decision;
        event->decision = WebDecisionKind::Response;
        event->url = url;
        event->canShow = page.mimeType == "text/html";
        event->answer = [self, url, page](bool use) {
            self->m_engine->Post([self, url, page, use] {
                if (use) self->Show(url, page.title);
            });
        };
        PostWebViewEvent(m_host, std::move(event));
    }

    void Show(const std::string& url, const std::string& title) {
        // Checked again, since the view may have been closed between the host's answer and this
        // step.
        if (m_closed) return;
        {
            // The title and address change together and before the events go out, so a host that
            // handles LoadCommitted already reads the new values.
            std::lock_guard<std::mutex> lock(m_shown);
            m_uri = url;
            m_title = title;
        }
        for (auto kind :
             {WebViewEvent::LoadCommitted, WebViewEvent::TitleChanged, WebViewEvent::LoadFinished}) {
            auto event = std::make_unique<WebViewEvent>();
            event->kind = kind;
            event->url = url;
            event->text = title;
            PostWebViewEvent(m_host, std::move(event));
        }
    }

    FakeWebEngine* m_engine;
    HWND m_host;
    std::atomic<bool> m_closed{false};
    std::atomic<uint64_t> m_scripts{0};
    mutable std::mutex m_shown;
    std::string m_uri;
    std::string m_title;
};

namespace {

// What the host holds: closing it stops the view's further events.
class ViewHandle : public WebView {
public:
    explicit ViewHandle(std::shared_ptr<WebView> view, std::function<void()> close)
        : m_view(std::move(view)), m_close(std::move(close)) {}
    ~ViewHandle() override { m_close(); }
    void Navigate(const std::string& url) override { m_view->Navigate(url); }
    uint64_t RunScript(const std::string& script) override { return m_view->RunScript(script); }
    void ClickLinkByText(const std::string& text) override { m_view->ClickLinkByText(text); }
    std::string Title() const override { return m_view->Title(); }
    std::string Uri() const override { return m_view->Uri(); }

private:
    std::shared_ptr<WebView> m_view;
    std::function<void()> m_close;
};

}  // namespace

// m_thread is declared last in the class, so the lock, the queue and the flags exist before Run
// starts using them.
FakeWebEngine::FakeWebEngine() : m_thread([this] { Run(); }) {}

FakeWebEngine::~FakeWebEngine() {
    {
        // Once m_stop is set, Post drops new work and Run returns without draining the queue; a
        // closure already running is finished before the join ends.
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // Work left undone may hold events whose decisions now refuse themselves.
    m_work.clear();
}

std::unique_ptr<WebView> FakeWebEngine::CreateView(HWND host) {
    auto view = std::make_shared<View>(this, host);
    // The close callback holds the view as well, so Close has a live object when the handle is
    // destroyed.
    return std::make_unique<ViewHandle>(view, [view] { view->Close(); });
}

void FakeWebEngine::RegisterLocalScheme(const std::string& scheme) {
    std::lock_guard<std::mutex> lock(m_lock);
    std::string lower = scheme;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m_schemes.push_back(lower);
}

void FakeWebEngine::AddPage(const std::string& url, Page page) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pages[url] = std::move(page);
}

std::vector<std::string> FakeWebEngine::Fetched() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fetched;
}

std::vector<std::string> FakeWebEngine::Scripts() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_scriptsRun;
}

std::vector<std::string> FakeWebEngine::AnsweredLocally() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_local;
}

// Covers only the worker's queue. A decision still waiting for the host's answer is not counted,
// so a test lets the host handle its events and then settles again.
void FakeWebEngine::Settle() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait(lock, [this] { return m_work.empty() && !m_busy; });
}

bool FakeWebEngine::IsLocal(const std::string& url) const {
    std::string scheme = SchemeOf(url);
    std::lock_guard<std::mutex> lock(m_lock);
    return std::find(m_schemes.begin(), m_schemes.end(), scheme) != m_schemes.end();
}

void FakeWebEngine::Post(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stop) return;
        m_work.push_back(std::move(fn));
    }
    m_wake.notify_all();
}

void FakeWebEngine::Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_work.empty(); });
        if (m_stop) return;
        auto fn = std::move(m_work.front());
        m_work.pop_front();
        m_busy = true;
        // Closures call Post and take m_lock themselves, so they run without it.
        lock.unlock();
        fn();
        // The captures are released while m_lock is free and m_busy still set: a destructor may
        // call Post, and Settle does not return before they are gone.
        fn = nullptr;
        lock.lock();
        m_busy = false;
        m_wake.notify_all();
    }
}
