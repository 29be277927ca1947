// CHtmlView over the fake web engine: the browser events in their order, a cancelled navigation that
// never loads, the page's texts in GBK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/html_view.h"
#include "platform/display/fake_web_engine.h"
#include "platform/display/headless.h"

namespace {

// Writes each browser event as one line of text, so a test can compare the whole sequence,
// arguments included, with a single vector. The two cancellable events also answer through their
// cancel argument.
class RecordingView : public CHtmlView {
public:
    void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR frame, CByteArray& data, LPCSTR headers,
                           BOOL* cancel) override {
        // Logged before the decision, so a refused navigation still leaves its "before" line. The
        // format is URL, flags, [frame], [headers] and the number of bytes of post data.
        log.push_back(std::string("before ") + url + " " + std::to_string(flags) + " [" + frame + "] [" + headers +
                      "] " + std::to_string(data.GetSize()));
        // rfind with start position 0 can match only at the beginning, which makes it a prefix
        // test.
        if (std::string(url).rfind("http://refused/", 0) == 0) *cancel = TRUE;
    }
    void OnNewWindow2(LPDISPATCH*, BOOL* cancel) override {
        log.push_back("new window");
        *cancel = cancelNewWindows;
    }
    void OnNavigateComplete2(LPCSTR url) override { log.push_back(std::string("complete ") + url); }
    void OnDocumentComplete(LPCSTR url) override { log.push_back(std::string("document ") + url); }
    void OnTitleChange(LPCSTR text) override { log.push_back(std::string("title ") + text); }

    std::vector<std::string> log;
    // Tests switch this between clicks. TRUE refuses the new window; FALSE leaves the request
    // uncancelled.
    BOOL cancelNewWindows = TRUE;
};

// Holds a visible popup parent with one RecordingView inside, both served by the fake engine.
// Events arrive only when Settle runs, so a test navigates, settles and then reads the log.
class HtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the view is created, so that the view's browser comes from the fake
        // engine.
        SetWebEngine(&engine);
        // The title is given in UTF-8, 12 bytes for four characters; the view is expected to
        // report it in GBK, 8 bytes. The page has one link, with the text "Window", which the
        // new-window test clicks.
        engine.AddPage("http://game/score.html", {"\xE5\x88\xB7\xE6\x96\xB0\xE6\x8E\x92\xE5\x90\x8D",  // UTF-8
                                                  {{"Window", "http://game/other.html", true}}});
        engine.AddPage("http://refused/page.html", {"Refused", {}});
        parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        // A view deletes itself with its window.
        view = new RecordingView;
        ASSERT_TRUE(view->Create(nullptr, "", WS_VISIBLE, CRect(10, 10, 210, 160), &parent, 100));
    }
    void TearDown() override {
        // The view is freed by this call, so the pointer must not be used afterwards. The check
        // covers a SetUp that stopped before the view was made.
        if (view) view->DestroyWindow();
        parent.DestroyWindow();
        // Work left over from destroying the windows is run while the engine is still installed;
        // only then is it taken away.
        Settle();
        SetWebEngine(nullptr);
    }
    // Messages may start engine work and engine work may post messages, so the two are drained in
    // turn. The fixed 20 rounds keep a page that goes on producing work from hanging the test.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            engine.Settle();
        }
    }

    // Members are destroyed in reverse order, so the display declared first outlives the engine
    // and the parent window.
    ScopedHeadlessDisplay display;
    FakeWebEngine engine;
    CWnd parent;
    RecordingView* view = nullptr;
};

TEST_F(HtmlViewTest, NavigateRaisesTheEventsInOrderWithWhatItWasAskedWith) {
    const char data[] = "a=1";
    // The length 3 leaves out the terminating zero of "a=1" and returns as the last number of the
    // "before" line. The cast is needed because the parameter is not const.
    view->Navigate2("http://game/score.html", 4, "_self", "X-Test: 1", const_cast<char*>(data), 3);
    Settle();
    // Comparing the whole vector fixes the order as well: the title comes after the navigation
    // completes and before the document does.
    EXPECT_EQ(view->log, (std::vector<std::string>{"before http://game/score.html 4 [_self] [X-Test: 1] 3",
                                                   "complete http://game/score.html",
                                                   "title \xCB\xA2\xD0\xC2\xC5\xC5\xC3\xFB",  // GBK
                                                   "document http://game/score.html"}));
    EXPECT_STREQ(view->GetLocationURL(), "http://game/score.html");
    EXPECT_STREQ(view->GetLocationName(), "\xCB\xA2\xD0\xC2\xC5\xC5\xC3\xFB");
}

TEST_F(HtmlViewTest, ACancelledNavigationNeverLoads) {
    view->Navigate2("http://game/score.html");
    Settle();
    // Drops the events of the first page, so that the log holds just those of the refused one.
    view->log.clear();
    view->Navigate2("http://refused/page.html");
    Settle();
    // No "complete", "title" or "document" follows. The zeros and empty brackets are what the
    // default arguments of Navigate2 produce.
    EXPECT_EQ(view->log, std::vector<std::string>{"before http://refused/page.html 0 [] [] 0"});
    EXPECT_STREQ(view->GetLocationURL(), "http://game/score.html");
    // The cancellation must come before the request: the engine was not even asked for the page,
    // rather than having its answer thrown away.
    for (const std::string& url : engine.Fetched()) EXPECT_NE(url, "http://refused/page.html");
}

TEST_F(HtmlViewTest, APageAskingForANewWindowGetsNone) {
    view->Navigate2("http://game/score.html");
    Settle();
    // With TRUE the log ends at "new window". With FALSE the link's address gets as far as a
    // "before" event, but no "complete" follows, and in both cases the view stays on the first
    // page.
    for (BOOL cancel : {TRUE, FALSE}) {
        view->log.clear();
        view->cancelNewWindows = cancel;
        view->ClickLinksWithText("Window");
        Settle();
        std::vector<std::string> expected{"new window"};
        if (!cancel) expected.push_back("before http://game/other.html 0 [] [] 0");
        EXPECT_EQ(view->log, expected) << cancel;
        EXPECT_STREQ(view->GetLocationURL(), "http://game/score.html");
    }
}

TEST_F(HtmlViewTest, TheBrowserFillsTheView) {
    // SetUp made the view 200 by 150, so the new size of 300 by 250 shows that the browser window
    // follows a resize and was not just created to fit.
    view->MoveWindow(CRect(0, 0, 300, 250));
    NativeChildInfo info = display->NativeChild(view->GetBrowserWindow().Handle());
    EXPECT_EQ(info.rect.left, 0);
    EXPECT_EQ(info.rect.right, 300);
    EXPECT_EQ(info.rect.bottom, 250);
    EXPECT_TRUE(info.visible);
}

}  // namespace

namespace {

// Frames and splitters make their panes by class: the HTML view is a view like any other.
TEST(HtmlViewClass, IsAViewMadeByClass) {
    ScopedHeadlessDisplay display;
    FakeWebEngine engine;
    SetWebEngine(&engine);
    CObject* object = RUNTIME_CLASS(CHtmlView)->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CView)));
    // The object was made from CHtmlView's own runtime class, so the downcast is valid. It lives
    // on the heap, as the view's self-deletion requires.
    auto* view = static_cast<CHtmlView*>(object);
    CWnd parent;
    parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr);
    ASSERT_TRUE(view->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 1));
    EXPECT_TRUE(view->GetBrowserWindow().HasView());
    parent.DestroyWindow();  // takes the view with it, which deletes itself
    // Runs what the destroyed view left pending before the engine, a local object, is uninstalled.
    engine.Settle();
    SetWebEngine(nullptr);
}

}  // namespace
