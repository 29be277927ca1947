/*
 * Shows web pages through WebKitGTK for a host that works on another thread. The host's ViewHandle
 * posts each command to the toolkit thread, where a shared ViewState has the widget; page events
 * travel back through PostWebViewEvent, and title and address are read from copies under a lock.
 * Policy decisions wait on the toolkit thread until the host calls the answer that came with the
 * event. One Engine serves all views and makes its web context with the first of them, so schemes
 * and proxy given earlier are stored and applied then. InstallGtkWebEngine must have succeeded
 * before SetGtkWebProxy can work.
 */
#include "platform/display/gtk_web_engine.h"

#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/js_string.h"
#include "platform/display/gtk.h"
#include "platform/display/gtk_internal.h"

namespace {

using gtk_detail::PostToToolkit;

class Engine;

// A page view. Its widget and held decisions belong to the toolkit thread; the title and address are
// copied under `lock` for the host's thread.
struct ViewState : std::enable_shared_from_this<ViewState> {
    ViewState(Engine* e, HWND h) : engine(e), host(h) {}

    // Not owned; the engine is never deleted, so the pointer holds for as long as any view.
    Engine* engine;
    HWND host;
    // Set on the host's thread as soon as the handle goes, ahead of the posted teardown: a Build
    // still in the queue then makes no widget, and script results are no longer sent.
    std::atomic<bool> closed{false};
    // The last script number given out. Numbers start at 1; 0 is used for scripts that nobody
    // waits for.
    std::atomic<uint64_t> scripts{0};

    // Toolkit thread.
    WebKitWebView* view = nullptr;
    // Each entry owns a reference to its decision, given up in Answer or Teardown.
    std::map<uint64_t, WebKitPolicyDecision*> held;
    // Numbers are not reused within a view, so a late answer cannot hit a newer decision.
    uint64_t nextDecision = 0;

    mutable std::mutex lock;
    std::string title;
    std::string uri;

    void Build();
    void Teardown();
    void Answer(uint64_t id, bool use);
    void Evaluate(const std::string& script, uint64_t id, bool report);
    void NoteShown();
};

class Engine : public WebEngine {
public:
    std::unique_ptr<WebView> CreateView(HWND host) override;
    // The scheme is stored in any case and registered at once if the context exists; otherwise
    // Context() does it. Both run on the toolkit thread, so no scheme is missed or registered
    // twice.
    void RegisterLocalScheme(const std::string& scheme) override {
        PostToToolkit([this, scheme] {
            m_schemes.push_back(scheme);
            if (m_context) Register(scheme);
        });
    }

    // Toolkit thread.
    WebKitWebContext* Context() {
        if (!m_context) {
            // Nothing of a session is kept on disk: the game's pages are its own.
            m_context = webkit_web_context_new_ephemeral();
            // Done before the context is handed out, so the first page already finds its schemes
            // and proxy in place.
            for (const std::string& scheme : m_schemes) Register(scheme);
            // Nothing a page offers is ever saved.
            g_signal_connect(m_context, "download-started", G_CALLBACK(&Engine::RefuseDownload), nullptr);
            ApplyProxy();
        }
        return m_context;
    }
    // Toolkit thread. The values are stored first, so a context made later picks them up.
    void SetProxy(const std::string& proxy, const std::vector<std::string>& exempt) {
        m_proxy = proxy;
        m_exempt = exempt;
        if (m_context) ApplyProxy();
    }
    // Keeps a view's state alive from its creation until its handle is gone. The signal handlers
    // carry bare ViewState pointers and depend on this.
    std::map<ViewState*, std::shared_ptr<ViewState>> live;

private:
    void Register(const std::string& scheme) {
        webkit_web_context_register_uri_scheme(m_context, scheme.c_str(), &Engine::AnswerLocally, nullptr,
                                               nullptr);
    }
    // A command address that reached the engine is answered here with an empty page: it never goes out.
    static void AnswerLocally(WebKitURISchemeRequest* request, gpointer) {
        // Static because the stream reads this memory in place, without a copy or a free function.
        // The size less 1 leaves out the closing zero: 26 bytes of 27.
        static const char kEmpty[] = "<html><body></body></html>";
        GInputStream* stream = g_memory_input_stream_new_from_data(kEmpty, sizeof kEmpty - 1, nullptr);
        webkit_uri_scheme_request_finish(request, stream, sizeof kEmpty - 1, "text/html");
        // The request holds its own reference to the stream; this gives up ours.
        g_object_unref(stream);
    }

    static void RefuseDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
        webkit_download_cancel(download);
    }
    // Needs m_context. An empty proxy address leaves the context's network settings untouched.
    void ApplyProxy() {
        if (m_proxy.empty()) return;
        // Borrowed pointers into m_exempt, closed by a null as GLib string arrays are; they have
        // to last just for the call that builds the settings.
        std::vector<const gchar*> exempt;
        for (const std::string& host : m_exempt) exempt.push_back(host.c_str());
        exempt.push_back(nullptr);
        WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(m_proxy.c_str(), exempt.data());
        webkit_website_data_manager_set_network_proxy_settings(webkit_web_context_get_website_data_manager(m_context),
                                                               WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
        webkit_network_proxy_settings_free(settings);
    }

    // These fields are touched on the toolkit thread alone, which is why they have no lock.
    WebKitWebContext* m_context = nullptr;
    std::vector<std::string> m_schemes;
    std::string m_proxy;
    std::vector<std::string> m_exempt;
};

// Turns a decision WebKit asks for into an event to the host. TRUE tells WebKit that the answer
// comes later, and the page waits for it meanwhile; so each held decision must end in Answer or
// Teardown.
gboolean OnDecide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                  gpointer data) {
    auto* state = static_cast<ViewState*>(data);
    auto event = std::make_unique<WebViewEvent>();
    event->kind = WebViewEvent::Decision;
    WebKitURIRequest* request = nullptr;
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
            event->decision = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION
                                  ? WebDecisionKind::Navigation
                                  : WebDecisionKind::NewWindow;
            WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            request = action ? webkit_navigation_action_get_request(action) : nullptr;
            break;
        }
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            event->decision = WebDecisionKind::Response;
            event->canShow = webkit_response_policy_decision_is_mime_type_supported(response) != FALSE;
            request = webkit_response_policy_decision_get_request(response);
            break;
        }
        default:
            return FALSE;  // the engine's own handling
    }
    // Without a request or an address the event goes out with its url unset.
    if (request)
        if (const gchar* uri = webkit_uri_request_get_uri(request)) event->url = uri;
    // Held here until the host's thread has decided; the answer comes back through the toolkit queue.
    uint64_t id = ++state->nextDecision;
    // WebKit's own reference may end with this handler, so one is taken for the wait.
    state->held[id] = WEBKIT_POLICY_DECISION(g_object_ref(decision));
    std::shared_ptr<ViewState> self = state->shared_from_this();
    // May be called from any thread. It holds the state, so an answer after the handle is gone is
    // still valid to call, and a second call finds no entry and does nothing.
    event->answer = [self, id](bool use) { PostToToolkit([self, id, use] { self->Answer(id, use); }); };
    PostWebViewEvent(state->host, std::move(event));
    return TRUE;
}

// A page that asks for a window of its own gets none.
GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent load, gpointer data) {
    auto* state = static_cast<ViewState*>(data);
    // The earlier stages, started and redirected, are not reported.
    if (load != WEBKIT_LOAD_COMMITTED && load != WEBKIT_LOAD_FINISHED) return;
    // Before the event is posted, so that a host reacting to it reads a title and address at least
    // as new as the event.
    state->NoteShown();
    auto event = std::make_unique<WebViewEvent>();
    event->kind = load == WEBKIT_LOAD_COMMITTED ? WebViewEvent::LoadCommitted : WebViewEvent::LoadFinished;
    if (const gchar* uri = webkit_web_view_get_uri(view)) event->url = uri;
    PostWebViewEvent(state->host, std::move(event));
}

void OnTitle(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* state = static_cast<ViewState*>(data);
    state->NoteShown();
    auto event = std::make_unique<WebViewEvent>();
    event->kind = WebViewEvent::TitleChanged;
    if (const gchar* title = webkit_web_view_get_title(view)) event->text = title;
    PostWebViewEvent(state->host, std::move(event));
}

// Posts no event; it keeps the copied address right when it changes without a new load, as a
// script can do.
void OnUri(WebKitWebView*, GParamSpec*, gpointer data) {
    static_cast<ViewState*>(data)->NoteShown();
}

// Runs once, from the task CreateView posts. Commands posted after that one find the view ready.
void ViewState::Build() {
    if (closed) return;
    view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(engine->Context()));
    // A new widget has a floating reference. Owning it keeps the view alive while it is taken out
    // of the child's slot; Teardown gives it back.
    g_object_ref_sink(view);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    // Software drawing: it works on any X server, Xvfb included.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The handlers get the bare this, the same value by which Teardown disconnects them.
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecide), this);
    g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(OnTitle), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(OnUri), this);
    gtk_detail::SetNativeChildWidget(host, GTK_WIDGET(view));
}

// Refuses what is still undecided, then takes the view down. It also works when Build made no
// widget, and the null view at the end turns later commands into no-ops.
void ViewState::Teardown() {
    for (auto& [id, decision] : held) {
        webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
    held.clear();
    if (view) {
        // Disconnected first, because stopping the load can emit signals that would send events to
        // a host that has let go.
        g_signal_handlers_disconnect_by_data(view, this);
        webkit_web_view_stop_loading(view);
        gtk_detail::SetNativeChildWidget(host, nullptr);
        gtk_widget_destroy(GTK_WIDGET(view));
        g_object_unref(view);
        view = nullptr;
    }
}

void ViewState::Answer(uint64_t id, bool use) {
    auto it = held.find(id);
    if (it == held.end()) return;  // the view went first, which refused it
    if (use)
        webkit_policy_decision_use(it->second);
    else
        webkit_policy_decision_ignore(it->second);
    // Gives back the reference taken in OnDecide; the entry goes with it, so each decision is
    // answered once.
    g_object_unref(it->second);
    held.erase(it);
}

// Toolkit thread. The strings belong to the view, so they are copied; a null becomes an empty
// string. The lock covers just the copying, and both fields change together.
void ViewState::NoteShown() {
    if (!view) return;
    const gchar* t = webkit_web_view_get_title(view);
    const gchar* u = webkit_web_view_get_uri(view);
    std::lock_guard<std::mutex> guard(lock);
    title = t ? t : "";
    uri = u ? u : "";
}

// Travels with one asynchronous script call and keeps the state alive until OnScriptDone deletes
// it.
struct ScriptCall {
    std::shared_ptr<ViewState> state;
    uint64_t id;
    bool report;
};

void OnScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
    GError* error = nullptr;
    // Finished even if nobody wants the result, since value and error must be collected and
    // released. One of the two comes back, never both.
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    auto event = std::make_unique<WebViewEvent>();
    event->kind = WebViewEvent::ScriptDone;
    event->scriptId = call->id;
    if (value) {
        // The result is converted as JavaScript does it, so the number 3 arrives as "3".
        gchar* text = jsc_value_to_string(value);
        event->text = text ? text : "";
        g_free(text);
        g_object_unref(value);
    } else {
        event->ok = false;
        if (error) event->text = error->message;
    }
    if (error) g_error_free(error);
    // A result that comes after the handle was let go is dropped here.
    if (call->report && !call->state->closed) PostWebViewEvent(call->state->host, std::move(event));
}

// With no view the script is dropped, and no ScriptDone follows for its id.
void ViewState::Evaluate(const std::string& script, uint64_t id, bool report) {
    if (!view) return;
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, &OnScriptDone,
                                        new ScriptCall{shared_from_this(), id, report});
}

// What the host holds; letting it go takes the widget down on the toolkit thread.
class ViewHandle : public WebView {
public:
    explicit ViewHandle(std::shared_ptr<ViewState> state) : m_state(std::move(state)) {}
    ~ViewHandle() override {
        m_state->closed = true;
        // The task needs its own hold on the state, because the handle is gone by the time it
        // runs. Posted work keeps its order, so this comes after Build and after all earlier
        // commands.
        std::shared_ptr<ViewState> state = m_state;
        PostToToolkit([state] {
            state->Teardown();
            state->engine->live.erase(state.get());
        });
    }
    // Can be called right after CreateView: the load queues behind Build.
    void Navigate(const std::string& url) override {
        std::shared_ptr<ViewState> state = m_state;
        PostToToolkit([state, url] {
            if (state->view) webkit_web_view_load_uri(state->view, url.c_str());
        });
    }
    // Returns at once; the result comes later as a ScriptDone event with this id.
    uint64_t RunScript(const std::string& script) override {
        uint64_t id = ++m_state->scripts;
        std::shared_ptr<ViewState> state = m_state;
        PostToToolkit([state, script, id] { state->Evaluate(script, id, true); });
        return id;
    }
    void ClickLinkByText(const std::string& text) override {
        // Clicks each link whose innerText equals the text exactly. Array.from takes a fixed list
        // first, because document.links is live and a click may change it. The text goes in as a
        // quoted literal, the argument t.
        std::string script =
            "(function(t){var n=0;for(const a of Array.from(document.links))"
            "if(a.innerText===t){a.click();++n;}return n;})(" +
            JsStringLiteral(text) + ")";
        std::shared_ptr<ViewState> state = m_state;
        // Id 0 without a report: the script's count of clicks is not passed on.
        PostToToolkit([state, script] { state->Evaluate(script, 0, false); });
    }
    // Gives the title as of the last NoteShown, without waiting for the toolkit thread.
    std::string Title() const override {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->title;
    }
    std::string Uri() const override {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->uri;
    }

private:
    std::shared_ptr<ViewState> m_state;
};

// The handle comes back before the widget exists. Null means that the toolkit is not running; the
// state then ends with this call.
std::unique_ptr<WebView> Engine::CreateView(HWND host) {
    auto state = std::make_shared<ViewState>(this, host);
    bool posted = PostToToolkit([this, state] {
        // Entered before Build, which connects handlers that rely on this entry.
        live[state.get()] = state;
        state->Build();
    });
    if (!posted) return nullptr;
    return std::make_unique<ViewHandle>(state);
}

std::mutex g_installLock;
// Kept for the process: a late toolkit command may still reach it.
Engine* g_engine = nullptr;

}  // namespace

// Fails without a GTK display. A repeated call puts the same engine in place again.
bool InstallGtkWebEngine() {
    std::lock_guard<std::mutex> guard(g_installLock);
    if (!GetGtkDisplay()) return false;
    if (!g_engine) g_engine = new Engine;
    SetWebEngine(g_engine);
    return true;
}

// True means that the change was queued, not yet applied; the lambda carries copies of the
// arguments.
bool SetGtkWebProxy(const std::string& proxyUri, const std::vector<std::string>& exemptHosts) {
    std::lock_guard<std::mutex> guard(g_installLock);
    if (!g_engine) return false;
    // A local copy, so that the posted task does not read g_engine without the lock.
    Engine* engine = g_engine;
    return PostToToolkit([engine, proxyUri, exemptHosts] { engine->SetProxy(proxyUri, exemptHosts); });
}

// Withdraws the engine just if it is still the current one, so another set since then stays. The
// object remains with its context, schemes and proxy, and a later install uses it again.
void UninstallGtkWebEngine() {
    std::lock_guard<std::mutex> guard(g_installLock);
    if (g_engine && GetWebEngine() == g_engine) SetWebEngine(nullptr);
}
