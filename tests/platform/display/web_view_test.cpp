// The web view window against the fake engine: every navigation is decided on the host's thread, a
// refused one never loads, the own schemes never reach the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/fake_web_engine.h"
#include "platform/display/headless.h"
#include "platform/user/native_child.h"
#include "platform/user/web_view.h"
#include "tests/platform/user/screen_support.h"

namespace {

// Drives a web view window against a fake engine and checks what was asked, loaded and reported. A
// navigation starts in the engine, which posts a question to the window's thread; the client there
// allows or refuses it, and the commit, title and finish come back as further calls. Both sides
// advance only when the test pumps the window's queue and settles the engine, so a test can stop
// between the question and its answer. The client's two lists keep questions apart from results,
// and the engine's own lists show what was fetched or answered locally.
class RecordingClient : public WebViewClient {
public:
    // The url is noted before the verdict, so refused addresses appear in the list too. Only a url
    // that begins with "file:" gets false; new windows and the own schemes are allowed here.
    bool BeforeNavigate(const std::string& url, WebDecisionKind kind) override {
        EXPECT_EQ(std::this_thread::get_id(), owner);  // decided on the window's thread
        asked.push_back((kind == WebDecisionKind::NewWindow ? "new " : "") + url);
        return url.rfind("file:", 0) != 0;  // local files are refused
    }
    void NavigateComplete(const std::string& url) override { log.push_back("committed " + url); }
    void DocumentComplete(const std::string& url) override { log.push_back("finished " + url); }
    void TitleChange(const std::string& title) override { log.push_back("title " + title); }

    // Taken when the fixture is built, on the test's thread, which also creates the web view
    // window.
    std::thread::id owner = std::this_thread::get_id();
    std::vector<std::string> asked;
    std::vector<std::string> log;
};

class WebViewScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before web.Create, so that the view comes from the fake engine.
        SetWebEngine(&engine);
        RegisterLocalUrlScheme("kvoold");
        RegisterLocalUrlScheme("kvonew");
        RegisterLocalUrlScheme("kvoapp");
        top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300});
        ASSERT_TRUE(web.Create(top, RECT{10, 20, 310, 220}, 77, WS_VISIBLE, &client));
        engine.AddPage("http://127.0.0.1/index.html",
                       {"Index", {{"Rules", "http://127.0.0.1/rules.html"}, {"Local", "file:///etc/passwd"},
                                  {"Popup", "http://127.0.0.1/rules.html", true},
                                  {"Command", "kvoold://127.0.0.1/rules.html"}}});
        engine.AddPage("http://127.0.0.1/rules.html", {"Rules page", {}});
        engine.AddPage("http://127.0.0.1/archive.zip", {"", {}, "application/zip"});
    }
    // The view goes first, then the queue and the engine are drained, and only then is the engine
    // uninstalled, while the member still exists. One test has already called Destroy by now, so a
    // second call has to do no harm.
    void TearDown() override {
        web.Destroy();
        DestroyWindow(top);
        Pump();
        engine.Settle();
        SetWebEngine(nullptr);
    }
    // Runs the window's thread and the engine's until both are idle.
    void Settle() {
        // A navigation crosses between the two sides several times: question, answer, then commit,
        // title and finish. With a single round the question would be answered but the page not
        // yet loaded.
        for (int i = 0; i < 20; ++i) {
            Pump();
            engine.Settle();
        }
        Pump();
    }
    bool Finished(const std::string& url) {
        return std::find(client.log.begin(), client.log.end(), "finished " + url) != client.log.end();
    }

    ScopedHeadlessDisplay display;
    // Members are destroyed in reverse order, so the web view goes before the client it reports to
    // and the engine behind it.
    FakeWebEngine engine;
    RecordingClient client;
    WebViewWindow web;
    HWND top = nullptr;
};

TEST_F(WebViewScene, TheWindowIsANativeChildWithAView) {
    EXPECT_TRUE(web.HasView());
    NativeChildInfo info = display->NativeChild(web.Handle());
    EXPECT_EQ(info.window, web.Handle());
    EXPECT_EQ(info.rect.left, 10);
    EXPECT_EQ(info.rect.bottom, 220);
    EXPECT_EQ(GetWindowLongPtr(web.Handle(), GWLP_ID), 77);
}

TEST_F(WebViewScene, ANavigationIsAskedOnTheWindowsThreadBeforeItLoads) {
    web.Navigate("http://127.0.0.1/index.html");
    // Nothing is decided until the window's thread reads its queue.
    engine.Settle();
    EXPECT_TRUE(client.asked.empty());
    EXPECT_TRUE(web.Uri().empty());
    Settle();
    EXPECT_EQ(client.asked, std::vector<std::string>{"http://127.0.0.1/index.html"});
    EXPECT_EQ(client.log, (std::vector<std::string>{"committed http://127.0.0.1/index.html", "title Index",
                                                     "finished http://127.0.0.1/index.html"}));
    EXPECT_EQ(web.Uri(), "http://127.0.0.1/index.html");
    EXPECT_EQ(web.Title(), "Index");
}

TEST_F(WebViewScene, ClickedLinksGoThroughTheSameDecision) {
    web.Navigate("http://127.0.0.1/index.html");
    Settle();
    struct Case {
        const char* link;
        // Null means the client is not asked at all, as for a link text the page does not have.
        const char* asked;
        const char* uriAfter;
        bool fetched;
    };
    // The Rules row has to come last: it leaves the index page, whose links the other rows click.
    const Case cases[] = {
        {"Local", "file:///etc/passwd", "http://127.0.0.1/index.html", false},        // refused: never loads
        {"Popup", "new http://127.0.0.1/rules.html", "http://127.0.0.1/index.html", false},  // no window made
        {"No such link", nullptr, "http://127.0.0.1/index.html", false},
        {"Rules", "http://127.0.0.1/rules.html", "http://127.0.0.1/rules.html", true},
    };
    for (const Case& c : cases) {
        client.asked.clear();
        size_t fetchedBefore = engine.Fetched().size();
        web.ClickLinkByText(c.link);
        Settle();
        if (c.asked)
            EXPECT_EQ(client.asked, std::vector<std::string>{c.asked}) << c.link;
        else
            EXPECT_TRUE(client.asked.empty()) << c.link;
        EXPECT_EQ(web.Uri(), c.uriAfter) << c.link;
        EXPECT_EQ(engine.Fetched().size() > fetchedBefore, c.fetched) << c.link;
    }
    for (const std::string& url : engine.Fetched()) EXPECT_NE(url.rfind("file:", 0), 0u) << url;
}

TEST_F(WebViewScene, OwnSchemesAreAnsweredLocallyAndNeverFetched) {
    web.Navigate("http://127.0.0.1/index.html");
    Settle();
    web.ClickLinkByText("Command");  // a command the page's view let through
    Settle();
    EXPECT_EQ(engine.AnsweredLocally(), std::vector<std::string>{"kvoold://127.0.0.1/rules.html"});
    for (const std::string& url : engine.Fetched()) EXPECT_EQ(url.find("kvo"), std::string::npos) << url;
    EXPECT_TRUE(Finished("kvoold://127.0.0.1/rules.html"));
}

TEST_F(WebViewScene, AResponseThatCannotBeShownIsIgnored) {
    web.Navigate("http://127.0.0.1/index.html");
    Settle();
    web.Navigate("http://127.0.0.1/archive.zip");
    Settle();
    // The archive was allowed and fetched; its content type then keeps it from being committed, so
    // the view stays on the index page.
    EXPECT_EQ(engine.Fetched().back(), "http://127.0.0.1/archive.zip");
    EXPECT_EQ(web.Uri(), "http://127.0.0.1/index.html");
    EXPECT_FALSE(Finished("http://127.0.0.1/archive.zip"));
}

TEST_F(WebViewScene, ADecisionLeftInADestroyedWindowsQueueIsRefused) {
    web.Navigate("http://127.0.0.1/index.html");
    engine.Settle();  // the decision waits in the window's queue
    web.Destroy();
    Settle();
    // The window went before its thread read the question, so the client is never reached, and
    // without its consent nothing is fetched.
    EXPECT_TRUE(client.asked.empty());
    EXPECT_TRUE(engine.Fetched().empty());
}

}  // namespace
