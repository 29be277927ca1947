// The game's own schemes and the navigation of the game HTML control on the fake web engine: the
// command table, the lobby commands, the signed and unsigned openings, the refused schemes, new
// windows, the link-click script and the advert pane.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/advert_domains.h"
#include "app/game_app.h"
#include "app/lobby_messages.h"
#include "app/lobby_paths.h"
#include "app/score_panel_hooks.h"
#include "app/notify_ids.h"
#include "panes/advert_view.h"
#include "panes/game_html_ctrl.h"
#include "panes/url_command.h"
#include "platform/base/js_string.h"
#include "platform/base/url.h"
#include "platform/display/fake_web_engine.h"
#include "platform/display/headless.h"
#include "res/frame_dialogs.h"
#include "tests/net/net_test_util.h"

namespace {

// Put into the roster's session by TestApp and expected back as the WPARAM of the lobby messages.
// The uid=777 in the signed addresses is separate literal text and does not follow this constant.
constexpr int kUserId = 777;

// The application's URL services as the commands reach them.
class TestApp : public CGameApp {
public:
    // The session goes into the roster while the fixture's members are built, so the user id is in
    // place before a test runs a command.
    TestApp() : CGameApp("mavo", 21412, 1, 0) {
        SESSION_ARGS session;
        session.userId = kUserId;
        GetRoster().SetSession(session);
    }
    CString BuildUrl(const char* address, BOOL appendSign) override {
        built.emplace_back(address, appendSign != FALSE);
        std::string url = address;
        if (appendSign) url += "?uid=777&sign=s1gn";
        return CString(url.c_str());
    }
    // One entry per BuildUrl call, in call order. Tests clear it after opening the start page, so
    // what remains belongs to the link under test.
    std::vector<std::pair<std::string, bool>> built;
};

// The lobby's main window, as the commands find it.
struct LobbyFake {
    // The class must be registered before the window is created from it. The record is emptied
    // here because it is static and outlives each fixture, so messages from an earlier test would
    // otherwise still be in it.
    LobbyFake() {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = LOBBY_FRAME_CLASS;
        RegisterClass(&wc);
        window = CreateWindowEx(0, LOBBY_FRAME_CLASS, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        Received().clear();
    }
    ~LobbyFake() { DestroyWindow(window); }
    // Static because Proc is a plain window procedure and has no LobbyFake instance to reach.
    static std::vector<std::pair<UINT, WPARAM>>& Received() {
        static std::vector<std::pair<UINT, WPARAM>> received;
        return received;
    }
    // Keeps just the two lobby commands, so creation, destruction and other window traffic cannot
    // disturb the exact comparisons in the tests. Recorded messages still go on to DefWindowProc.
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_LOBBY_CHANGE_CLOTHING || message == WM_LOBBY_BECOME_MEMBER)
            Received().emplace_back(message, wParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    HWND window;
};

// Records what reaches the control's navigation decision.
class RecordingCtrl : public CGameHtmlCtrl {
public:
    // The address is recorded before the base class decides, so refused addresses appear in the
    // list as well. An entry therefore means "was asked for", not "was loaded". The base call has
    // to stay, since the scheme and filter decisions under test are made there.
    void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR frame, CByteArray& data, LPCSTR headers,
                           BOOL* cancel) override {
        asked.emplace_back(url);
        CGameHtmlCtrl::OnBeforeNavigate2(url, flags, frame, data, headers, cancel);
    }
    std::vector<std::string> asked;
};

// Sets up one control, with its filter on, over a domain list that names just listed.test. Tests
// normally call Open, clear what they want to watch, call Click or Navigate, and then compare the
// address shown with the requests recorded by the engine, the application, the lobby and the
// spawner.
class UrlCommandTest : public LogFolderTest {
protected:
    void SetUp() override {
        LogFolderTest::SetUp();
        // The fake engine is in place before the control is created and is taken out in TearDown
        // after the control has gone, so the control lives wholly on the fake.
        SetWebEngine(&engine);
        ASSERT_TRUE(WriteDomainFile(List().c_str(), {"listed.test"}, kDefaultDomainKey));
        // Each link pairs the text that Click looks for with its address; a trailing true marks a
        // link that asks for a window of its own. "change" and "change-open" differ just in the
        // closing '/', which decides whether the address is a command.
        engine.AddPage("http://www.listed.test/advert.html",
                       {"Advert",
                        {{"change", "kvoapp://changeclothing/"},
                         {"change-open", "kvoapp://changeclothing"},
                         {"member", "KVOAPP://BecomeMember/"},
                         {"close", "kvoapp://memberclose/"},
                         {"old", "kvoold://www.listed.test/next.html"},
                         {"old-unlisted", "kvoold://unlisted.test/next.html"},
                         {"listed", "http://www.listed.test/next.html"},
                         {"unlisted", "http://unlisted.test/next.html"},
                         {"blank", "http://www.listed.test/next.html", true},
                         {"old-blank", "kvoold://www.listed.test/next.html", true},
                         {"new-blank", "kvonew://www.listed.test/next.html", true},
                         {"file", "file:///etc/passwd"},
                         {"data", "data:text/html,<b>x</b>"},
                         {"ftp", "ftp://www.listed.test/x"}}});
        engine.AddPage("http://www.listed.test/next.html", {"Next", {}});
        // Must match the text TestApp::BuildUrl produces, character for character. Its title
        // differs from that of the unsigned page, so a test can tell which of the two was loaded.
        engine.AddPage("http://www.listed.test/next.html?uid=777&sign=s1gn", {"Signed", {}});
        engine.AddPage("http://unlisted.test/next.html", {"Unlisted", {}});
        parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        ctrl = std::make_unique<RecordingCtrl>();
        ASSERT_TRUE(ctrl->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 135));
        ctrl->SetDomainFile(List().c_str());
        ctrl->SetUrlFilter(TRUE);
        // Stands in for starting a real process: it stores the argument list and reports success.
        // The replaced spawner is kept so that TearDown can put it back. The lock guards the list
        // against Spawned() and the tests reading it from another thread.
        previousSpawner = SetUrlSpawner([this](const std::vector<std::string>& argv) {
            std::lock_guard<std::mutex> guard(lock);
            spawned.push_back(argv);
            return true;
        });
    }
    // The control goes before its parent window, and Settle then drains what both left queued
    // while the engine is still installed. The spawner is put back before the fixture dies,
    // because the lambda captures this.
    void TearDown() override {
        ctrl.reset();
        parent.DestroyWindow();
        Settle();
        SetWebEngine(nullptr);
        SetUrlSpawner(previousSpawner);
        LogFolderTest::TearDown();
    }
    std::string List() const { return m_folder.File("domain.dat"); }
    // Window messages and engine work feed each other: a dispatched message can start a load, and
    // the engine's events come back as messages. One pass of each may therefore not be enough. The
    // fixed twenty rounds also guarantee that the helper returns.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            engine.Settle();
        }
    }
    // Clears the recorded addresses after loading, so a test sees just the navigations that
    // follow. A failed ASSERT here leaves this helper, not the calling test, which runs on.
    void Open(const char* url) {
        ctrl->Navigate(url);
        Settle();
        ASSERT_EQ(ctrl->GetBrowserWindow().Uri(), url);
        ctrl->asked.clear();
    }
    void Click(const char* text) {
        ctrl->GetBrowserWindow().ClickLinkByText(text);
        Settle();
    }
    // Compares whole addresses, so the signed and unsigned forms of one page are counted
    // separately. The count runs from the start of the test, not from the last Open.
    size_t Fetches(const std::string& url) const {
        size_t n = 0;
        for (const std::string& f : engine.Fetched()) n += f == url;
        return n;
    }
    // Settle does not wait for the spawner, so this polls for up to 500 rounds of 2 ms, about one
    // second, and returns an empty list if nothing came. The lock is released before each sleep;
    // held through it, it would keep the spawner from adding its entry.
    std::vector<std::vector<std::string>> Spawned() {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (!spawned.empty()) return spawned;
            }
            usleep(2000);
        }
        return {};
    }

    // Members are destroyed in reverse order, so the lobby window goes before the application, the
    // engine and the display it was created on.
    ScopedHeadlessDisplay display;
    FakeWebEngine engine;
    TestApp app;
    LobbyFake lobby;
    CWnd parent;
    std::unique_ptr<RecordingCtrl> ctrl;
    UrlSpawner previousSpawner;
    std::mutex lock;
    std::vector<std::vector<std::string>> spawned;
};

// The HTTP form swaps everything before the first ':' for "http" and keeps the rest unchecked:
// "KvoNew:h" gives "http:h", and "nocolon", having no rest, gives just "http". Scheme tests ignore
// case but need the colon, so "kvoold" alone matches none. https counts as neither HTTP nor a
// command.
TEST(UrlCommand, PredicatesAndTheHttpForm) {
    const struct {
        const char* url;
        bool oldWindow, newWindow, app, http, blank;
        const char* httpForm;
    } cases[] = {
        {"kvoold://h/p", true, false, false, false, false, "http://h/p"},
        {"KVOOLD://h/p", true, false, false, false, false, "http://h/p"},
        {"kvonew://h/p?q=1", false, true, false, false, false, "http://h/p?q=1"},
        {"KvoNew:h", false, true, false, false, false, "http:h"},
        {"kvoapp://changeclothing/", false, false, true, false, false, "http://changeclothing/"},
        {"http://h/", false, false, false, true, false, "http://h/"},
        {"HTTP://h/", false, false, false, true, false, "http://h/"},
        {"https://h/", false, false, false, false, false, "http://h/"},
        {"about:blank", false, false, false, false, true, "http:blank"},
        {"ABOUT:BLANK", false, false, false, false, true, "http:BLANK"},
        {"about:blank#x", false, false, false, false, false, "http:blank#x"},
        {"nocolon", false, false, false, false, false, "http"},
        {"kvoold", false, false, false, false, false, "http"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        CUrlCommand command(c.url, nullptr);
        EXPECT_EQ(command.IsOldWindow() != FALSE, c.oldWindow);
        EXPECT_EQ(command.IsNewWindow() != FALSE, c.newWindow);
        EXPECT_EQ(command.IsAppCommand() != FALSE, c.app);
        EXPECT_EQ(command.IsHttp() != FALSE, c.http);
        EXPECT_EQ(command.IsBlank() != FALSE, c.blank);
        EXPECT_STREQ(command.GetHttpUrl(), c.httpForm);
    }
}

TEST_F(UrlCommandTest, ExecuteTable) {
    const struct {
        const char* url;
        bool command;
        UINT lobbyMessage;  // 0: none
    } cases[] = {
        {"kvoapp://changeclothing/", true, WM_LOBBY_CHANGE_CLOTHING},
        {"KVOAPP://CHANGECLOTHING/", true, WM_LOBBY_CHANGE_CLOTHING},
        {"kvoapp://becomemember/", true, WM_LOBBY_BECOME_MEMBER},
        {"kvoapp://memberclose/", true, 0},
        {"kvoapp://changeclothing", false, 0},
        {"kvoapp://changeclothing/x", false, 0},
        {"kvoapp://other/", false, 0},
        {"http://www.listed.test/", false, 0},
        {"about:blank", false, 0},
        {"kvoold://www.listed.test/", true, 0},
        {"kvonew://www.listed.test/", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        LobbyFake::Received().clear();
        CUrlCommand command(c.url, nullptr);  // no owner: the window schemes post nothing
        EXPECT_EQ(command.Execute() != FALSE, c.command);
        Settle();
        std::vector<std::pair<UINT, WPARAM>> expected;
        // A row with 0 leaves the expected list empty, so the comparison also proves that no stray
        // message arrived.
        if (c.lobbyMessage) expected.emplace_back(c.lobbyMessage, kUserId);
        EXPECT_EQ(LobbyFake::Received(), expected);
    }
}

TEST_F(UrlCommandTest, TheChangeClothingLinkPostsToTheLobbyAndThePageStays) {
    Open("http://www.listed.test/advert.html");
    Click("change");
    EXPECT_EQ(LobbyFake::Received(), (std::vector<std::pair<UINT, WPARAM>>{{WM_LOBBY_CHANGE_CLOTHING, kUserId}}));
    Click("member");
    EXPECT_EQ(LobbyFake::Received().size(), 2u);
    EXPECT_EQ(LobbyFake::Received().back(), std::make_pair(WM_LOBBY_BECOME_MEMBER, WPARAM(kUserId)));
    Click("close");
    // Still the two messages from "change" and "member": the close command is handled without
    // telling the lobby.
    EXPECT_EQ(LobbyFake::Received().size(), 2u);
    EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
    EXPECT_TRUE(engine.AnsweredLocally().empty());
    // Without its closing '/' it is no command: the filter refuses it as any other address.
    LobbyFake::Received().clear();
    Click("change-open");
    EXPECT_TRUE(LobbyFake::Received().empty());
    EXPECT_EQ(ctrl->asked.back(), "kvoapp://changeclothing");
    EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
    EXPECT_TRUE(engine.AnsweredLocally().empty());
}

// The link's own address is never loaded. The control turns it into a command, the command asks
// BuildUrl for a signed HTTP address, and the control then navigates to the result. Click settles
// the queue, so all of these steps are over when the checks run.
TEST_F(UrlCommandTest, AnOldWindowLinkToAListedHostIsSignedAndOpensInTheControl) {
    Open("http://www.listed.test/advert.html");
    app.built.clear();
    Click("old");
    EXPECT_EQ(app.built, (std::vector<std::pair<std::string, bool>>{{"http://www.listed.test/next.html", true}}));
    EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/next.html?uid=777&sign=s1gn");
    EXPECT_EQ(ctrl->GetBrowserWindow().Title(), "Signed");
}

TEST_F(UrlCommandTest, AnOldWindowLinkToAnUnlistedHostGetsNoSign) {
    // The order matters: Fetches counts over the whole test, so the refused pass with its expected
    // 0 has to come before the pass that loads the page once.
    for (BOOL filter : {TRUE, FALSE}) {
        SCOPED_TRACE(filter);
        ctrl->SetUrlFilter(filter);
        Open("http://www.listed.test/advert.html");
        app.built.clear();
        Click("old-unlisted");
        // Accepts an empty list too: the rule is that no signature is requested for this host, not
        // that BuildUrl is called.
        for (const auto& call : app.built) EXPECT_FALSE(call.second) << call.first;
        EXPECT_EQ(ctrl->asked.back(), "http://unlisted.test/next.html");
        // With the filter on it is refused; off, it loads, unsigned.
        EXPECT_EQ(ctrl->GetBrowserWindow().Uri(),
                  filter ? "http://www.listed.test/advert.html" : "http://unlisted.test/next.html");
        EXPECT_EQ(Fetches("http://unlisted.test/next.html"), filter ? 0u : 1u);
    }
}

// Whether the address is signed depends on the host being listed and not on the filter, so both
// settings expect the same results. In each case the control keeps showing the advert page.
TEST_F(UrlCommandTest, ANewWindowLinkOpensTheExternalBrowserSignedOnlyForAListedHost) {
    const struct {
        const char* url;
        const char* opened;
    } cases[] = {
        {"kvonew://www.listed.test/next.html", "http://www.listed.test/next.html?uid=777&sign=s1gn"},
        {"kvonew://unlisted.test/next.html", "http://unlisted.test/next.html"},
    };
    Open("http://www.listed.test/advert.html");
    for (BOOL filter : {TRUE, FALSE}) {
        ctrl->SetUrlFilter(filter);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.url);
            {
                // Spawned() returns as soon as the list is not empty, so an entry left from the
                // previous case would be taken for this one's.
                std::lock_guard<std::mutex> guard(lock);
                spawned.clear();
            }
            ctrl->Navigate(c.url);
            Settle();
            std::vector<std::vector<std::string>> opened = Spawned();
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", c.opened}));
            EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
        }
    }
}

// Turning the filter off lifts the host check but not the scheme check. Each address is tried by
// link or by Navigate; the fetch count must not move and the page must stay.
TEST_F(UrlCommandTest, OtherSchemesNeverLoadWhateverTheFilter) {
    ctrl->SetUrlFilter(FALSE);
    Open("http://www.listed.test/advert.html");
    for (const char* link : {"file", "data", "ftp"}) {
        SCOPED_TRACE(link);
        size_t before = engine.Fetched().size();
        Click(link);
        EXPECT_EQ(engine.Fetched().size(), before);
        EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
    }
    for (const char* url : {"file:///etc/passwd", "data:text/html,x", "ftp://www.listed.test/", "javascript:1"}) {
        SCOPED_TRACE(url);
        size_t before = engine.Fetched().size();
        ctrl->Navigate(url);
        Settle();
        EXPECT_EQ(engine.Fetched().size(), before);
        EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
    }
    // Nothing is cleared between the two loops, so the list holds the three links first and then
    // the four direct navigations. Their presence shows that they reached the decision and were
    // refused there.
    EXPECT_EQ(ctrl->asked, (std::vector<std::string>{"file:///etc/passwd", "data:text/html,<b>x</b>",
                                                     "ftp://www.listed.test/x", "file:///etc/passwd",
                                                     "data:text/html,x", "ftp://www.listed.test/", "javascript:1"}));
    // With the filter off an unlisted web page loads.
    Click("unlisted");
    EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://unlisted.test/next.html");
}

TEST_F(UrlCommandTest, TheFilterRefusesUnlistedPagesAndANewWindowLoadsNothing) {
    Open("http://www.listed.test/advert.html");
    Click("unlisted");
    EXPECT_EQ(Fetches("http://unlisted.test/next.html"), 0u);
    EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
    // A listed page asked for in a window of its own: decided as a navigation, and never shown.
    size_t before = engine.Fetched().size();
    Click("blank");
    EXPECT_EQ(ctrl->asked.back(), "http://www.listed.test/next.html");
    EXPECT_EQ(engine.Fetched().size(), before);
    EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
    // Nor through the command that opens an address inside the control.
    app.built.clear();
    // The same scheme opens a page when clicked as an ordinary link. Asked for in a new window, it
    // stops at the decision: no address is built and nothing is fetched.
    Click("old-blank");
    EXPECT_EQ(ctrl->asked.back(), "kvoold://www.listed.test/next.html");
    EXPECT_TRUE(app.built.empty());
    EXPECT_EQ(engine.Fetched().size(), before);
    EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
    // The external browser's command goes where it always goes, outside.
    Click("new-blank");
    // No clearing is needed first, since nothing earlier in this test reaches the spawner.
    std::vector<std::vector<std::string>> opened = Spawned();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              (std::vector<std::string>{"xdg-open", "http://www.listed.test/next.html?uid=777&sign=s1gn"}));
    // An ordinary link to a listed host loads as it stands, without a signature, hence the title
    // "Next" and not "Signed". It also shows that the earlier refusals left the control usable.
    Click("listed");
    EXPECT_EQ(ctrl->GetBrowserWindow().Title(), "Next");
}

TEST_F(UrlCommandTest, OnlyTheFirstBlankPageLoadsAndAnEmptyAddressDoesNothing) {
    ctrl->SetUrlFilter(FALSE);
    ctrl->Navigate("about:blank");
    Settle();
    EXPECT_EQ(Fetches("about:blank"), 1u);
    Open("http://www.listed.test/advert.html");
    // A second blank page would wipe the content now shown, so it is refused even with the filter
    // off, and the count stays at 1.
    ctrl->Navigate("about:blank");
    Settle();
    EXPECT_EQ(Fetches("about:blank"), 1u);
    EXPECT_EQ(ctrl->GetBrowserWindow().Uri(), "http://www.listed.test/advert.html");
    ctrl->asked.clear();
    size_t before = engine.Fetched().size();
    // Both calls end before OnBeforeNavigate2 is reached, which is why the recorded list stays
    // empty as well as the fetch count unchanged.
    ctrl->Navigate("");
    ctrl->Navigate(nullptr);
    Settle();
    EXPECT_TRUE(ctrl->asked.empty());
    EXPECT_EQ(engine.Fetched().size(), before);
}

TEST(ClickScript, TheTextIsAnEscapedStringLiteral) {
    const struct {
        std::string utf8;
        std::string literal;
    } cases[] = {
        {"\xE5\x88\xB7\xE6\x96\xB0\xE6\x8E\x92\xE5\x90\x8D", "\"\xE5\x88\xB7\xE6\x96\xB0\xE6\x8E\x92\xE5\x90\x8D\""},  // UTF-8
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"\");alert(1);(\"", "\"\\\");alert(1);(\\\"\""},
        {"a\nb\rc\td", "\"a\\u000ab\\u000dc\\u0009d\""},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "\"a\\u2028b\\u2029c\""},
        {"</script>", "\"\\u003c/script\\u003e\""},
        {"'x'", "\"'x'\""},
        {"", "\"\""},
        {"a\x7F", "\"a\\u007f\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(JsStringLiteral(c.utf8), c.literal);
    }
}

// The caller passes GBK text, while the script carries it as UTF-8. The trailing quote, backslash
// and newline check that escaping is applied to the converted text.
TEST_F(UrlCommandTest, ClickLinkByTextRunsTheScriptWithTheTextAsALiteral) {
    Open("http://www.listed.test/advert.html");
    ASSERT_TRUE(ctrl->ClickLinkByText("\xCB\xA2\xD0\xC2\xC5\xC5\xC3\xFB\"\\\n"));  // GBK
    Settle();
    std::vector<std::string> scripts = engine.Scripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], CGameHtmlCtrl::BuildClickScript("\xCB\xA2\xD0\xC2\xC5\xC5\xC3\xFB\"\\\n"));
    // Comparing with BuildClickScript alone would pass if both were wrong in the same way, so the
    // escaped argument is also spelled out here.
    EXPECT_NE(scripts[0].find("(\"\xE5\x88\xB7\xE6\x96\xB0\xE6\x8E\x92\xE5\x90\x8D\\\"\\\\\\u000a\")"), std::string::npos) << scripts[0];
    // A control without a page view clicks nothing.
    CGameHtmlCtrl windowless;
    EXPECT_FALSE(windowless.ClickLinkByText("x"));
}

TEST_F(UrlCommandTest, ACommandPostedToAControlThatWentIsFreed) {
    Open("http://www.listed.test/advert.html");
    app.built.clear();
    // The command's decision is handled, its WM_URL_COMMAND is queued, and the control goes first.
    ctrl->GetBrowserWindow().ClickLinkByText("old");
    // Settle would dispatch every message and so run the command. This loop takes out engine
    // events alone, at most one per round, and stops once the decision has been recorded, leaving
    // WM_URL_COMMAND in the queue.
    for (int i = 0; i < 20 && ctrl->asked.empty(); ++i) {
        engine.Settle();
        MSG msg;
        if (PeekMessage(&msg, nullptr, WM_WEBVIEW_EVENT, WM_WEBVIEW_EVENT, PM_REMOVE)) DispatchMessage(&msg);
    }
    ASSERT_EQ(ctrl->asked, std::vector<std::string>{"kvoold://www.listed.test/next.html"});
    // The handle is read while the window still exists, because the failed post at the end needs
    // it after the control is gone.
    HWND gone = ctrl->GetSafeHwnd();
    ctrl.reset();
    Settle();
    EXPECT_TRUE(app.built.empty());  // never opened; under ASan, never leaked
    EXPECT_EQ(ctrl, nullptr);
    // Posted straight to a window that is gone: the post fails and frees its copy.
    EXPECT_FALSE(CUrlCommand::PostCopy(gone, CUrlCommand("kvoold://www.listed.test/", nullptr)));
}

// The pane on template 132: the control in place of static 135, the filter on over the lobby's list.
TEST_F(UrlCommandTest, TheAdvertPaneNavigatesToPostedAddressesAndFillsItself) {
    auto* view = new CAdvertView;  // a view deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &parent, 1));
    view->OnInitialUpdate();
    CGameHtmlCtrl& html = view->GetHtmlCtrl();
    ASSERT_TRUE(html.GetSafeHwnd());
    // The control has taken over the placeholder's dialog id, so looking up the item finds the
    // control itself.
    EXPECT_EQ(::GetDlgItem(view->GetSafeHwnd(), IDC_ADVERT_PAGE), html.GetSafeHwnd());
    EXPECT_EQ(::GetParent(html.GetSafeHwnd()), view->GetSafeHwnd());
    EXPECT_TRUE(html.IsWindowVisible());
    EXPECT_TRUE(html.GetUrlFilter());
    EXPECT_STREQ(html.GetDomainFile(), GetAdvertDomainFile().c_str());
    // Replaces the lobby's list, checked just above, with the test's own, so that listed.test is
    // accepted below.
    html.SetDomainFile(List().c_str());

    view->SendMessage(WM_NAVIGATE_PAGE, reinterpret_cast<WPARAM>(NewNavigateCopy("http://www.listed.test/next.html")), 0);
    Settle();
    EXPECT_EQ(html.GetBrowserWindow().Uri(), "http://www.listed.test/next.html");
    // Neither an unlisted address nor a null one may move the pane off its page.
    view->SendMessage(WM_TABLE_READY, reinterpret_cast<WPARAM>(NewNavigateCopy("http://unlisted.test/next.html")), 0);
    view->SendMessage(WM_TABLE_READY, 0, 0);
    Settle();
    EXPECT_EQ(html.GetBrowserWindow().Uri(), "http://www.listed.test/next.html");
    EXPECT_EQ(Fetches("http://unlisted.test/next.html"), 0u);

    // The page's rectangle is converted from screen to view coordinates before the comparison,
    // since the client rectangle starts at 0,0. Equality means the control follows the pane's size
    // with no margin.
    view->MoveWindow(CRect(0, 0, 260, 190));
    CRect pane, page;
    view->GetClientRect(&pane);
    html.GetWindowRect(&page);
    view->ScreenToClient(&page);
    EXPECT_EQ(page, pane);
    // A page address posted to the pane after it went is freed by the post.
    HWND gone = view->GetSafeHwnd();
    // The view deletes itself here, so the pointer and the html reference are dead from this line
    // on; the handle was copied first for that reason.
    view->DestroyWindow();
    EXPECT_FALSE(PostMessageOwned(gone, WM_NAVIGATE_PAGE, reinterpret_cast<WPARAM>(NewNavigateCopy("http://a/")), 0,
                                  FreeNavigatePageMessage));
}

}  // namespace
