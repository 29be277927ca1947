// The table pane's base: the size handling that stretches the background only on a change, the
// background's colour fill and stretched copy, the cursors, the clock timer, the start time-out on
// the main window, table change and silver check, and the four waiting requests with their wait
// texts and results.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/comm_thread.h"
#include "app/session_records.h"
#include "net/util.h"
#include "platform/base/clock.h"
#include "platform/user/cursor.h"
#include "tests/app/app_fixture.h"
#include "tests/support/scripted_sender.h"
#include "tests/table/table_fixture.h"

namespace {

// Dispatches what is waiting for any window of this thread, timer messages included. Tests call it
// after moving the clock, since a timer that has come due reaches its handler only through the
// message loop. The limit of 1000 keeps handlers that go on posting messages from holding the test
// forever.
void Pump() {
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// A 4x2 bitmap, left half one colour and right half another.
HBITMAP TwoColourBitmap(COLORREF left, COLORREF right) {
    // The bitmap is made to match the screen because one made to match a fresh memory DC would be
    // monochrome and lose both colours.
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 2);
    ::ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(dc, x, y, x < 2 ? left : right);
    // The old object goes back before the DC is deleted, so the bitmap is no longer selected
    // anywhere and the caller, who now owns it, can select or delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// A bitmap can be selected into one memory DC at a time. The temporary DC therefore lets go of it
// before returning, and it must not be selected elsewhere during the call.
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

void SetBitmapPixel(HBITMAP bitmap, int x, int y, COLORREF color) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, x, y, color);
    SelectObject(dc, old);
    DeleteDC(dc);
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    // A null handle and one that GetObject does not know both give 0 by 0, so a bitmap that was
    // freed shows up as a wrong size in the comparisons.
    if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// A seated table (own chair 2, users 100..103) in a room of the given options.
void LoadRoom(CSessionRoster& roster, int optionsB) {
    // The session's user 102 in chair 2 must agree with the players written below, where chair n
    // holds user 100 + n. The snapshot is turned into bytes and loaded back, so the roster is
    // filled through its own reader. The function returns void because ASSERT_TRUE needs that, and
    // a failed load ends this function but not the test that called it.
    SESSION_ARGS args;
    args.userId = 102;
    args.tableNo = 4;
    args.chairNo = 2;
    roster.SetSession(args);
    LOBBY_SNAPSHOT s;
    s.room.optionsB = optionsB;
    s.table.tableNo = 4;
    for (int chair = 0; chair < 4; ++chair) {
        USER_RECORD user{};
        user.userId = 100 + chair;
        user.chair = chair;
        s.players.push_back(user);
    }
    std::vector<BYTE> bytes = WriteLobbySnapshot(s);
    ASSERT_TRUE(roster.LoadLobbySnapshot(bytes.data(), bytes.size()));
}

class TableBaseTest : public TableTest {
protected:
    void SetUp() override {
        // The manual clock goes in before the base sets up its windows, so that timers started
        // there already run on it.
        m_previous = SetClock(&m_clock);
        TableTest::SetUp();
    }
    void TearDown() override {
        TableTest::TearDown();
        // Messages left over from the windows are handled while the manual clock is still in
        // place. The previous clock is put back last, because m_clock is a member of the fixture
        // and must not stay installed after it is gone.
        Pump();
        SetClock(m_previous);
    }
    // The view's pending update rectangle, after `action`, starting from a validated view.
    template <typename Action>
    RECT UpdateAfter(Action action) {
        ::ValidateRect(m_view->GetSafeHwnd(), nullptr);
        action();
        // The rectangle stays empty when nothing is waiting to be painted, which is how the
        // callers recognise an action that invalidated nothing.
        RECT r{};
        ::GetUpdateRect(m_view->GetSafeHwnd(), &r, FALSE);
        return r;
    }
    // Sends the size message alone, without moving the window. The handler can so be given sizes,
    // such as a zero width, that the real window does not have.
    void Size(int w, int h) { m_view->SendMessage(WM_SIZE, 0, MAKELPARAM(w, h)); }

    ManualClock m_clock{1000};
    IClock* m_previous = nullptr;
};

TEST_F(TableBaseTest, OnlyANewWholeSizeInvalidatesAndStretchesTheBackground) {
    // The window has to be visible, as Windows collects no update area for a hidden one. Otherwise
    // the checks for an empty update would pass for any size and the one for a full update would
    // fail.
    m_frame->ShowWindow(SW_SHOW);
    Pump();
    HBITMAP cloth = TwoColourBitmap(RGB(200, 0, 0), RGB(0, 0, 200));
    m_view->SetBackground(RGB(0, 64, 0), cloth);
    HBITMAP stretched = m_view->GetStretchedBackground();
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(BitmapSize(stretched).cx, kViewWidth);
    EXPECT_EQ(BitmapSize(stretched).cy, kViewHeight);
    // A mark in the stretched copy survives as long as nothing stretches again.
    SetBitmapPixel(stretched, 5, 5, RGB(1, 2, 3));
    const struct {
        const char* name;
        int w, h;
    } unchanged[] = {{"the same size", kViewWidth, kViewHeight}, {"zero width", 0, kViewHeight},
                     {"zero height", kViewWidth, 0}};
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        RECT update = UpdateAfter([&] { Size(c.w, c.h); });
        EXPECT_TRUE(CRect(update).IsRectEmpty());
        EXPECT_EQ(m_view->GetStretchedBackground(), stretched);
        // An equal handle is not proof enough, since a freed handle can be given out again. The
        // marked pixel shows that the contents were not drawn anew either.
        EXPECT_EQ(BitmapPixel(m_view->GetStretchedBackground(), 5, 5), RGB(1, 2, 3));
    }
    // The pane base widens a pane by a pixel on every side.
    RECT update = UpdateAfter([&] { m_view->MoveWindow(1, 1, 638, 478); });
    // The asked 638 by 478 grows by one pixel on each side to 640 by 480, and the whole of that
    // area must be waiting for a repaint.
    EXPECT_EQ(CRect(update), CRect(0, 0, 640, 480))
        << update.left << "," << update.top << "," << update.right << "," << update.bottom;
    EXPECT_EQ(BitmapSize(m_view->GetStretchedBackground()).cx, 640);
    EXPECT_NE(BitmapPixel(m_view->GetStretchedBackground(), 5, 5), RGB(1, 2, 3));
    // The left half of the picture over the left half of the view.
    EXPECT_EQ(BitmapPixel(m_view->GetStretchedBackground(), 319, 240), RGB(200, 0, 0));
    // The four columns of the picture become 160 pixels each at a width of 640, so the colour
    // changes between 319 and 320.
    EXPECT_EQ(BitmapPixel(m_view->GetStretchedBackground(), 320, 240), RGB(0, 0, 200));
    // The view lets go of the cloth before it is deleted, because it keeps using the caller's
    // bitmap and would otherwise hold a dead handle.
    m_view->SetBackground(RGB(0, 64, 0), nullptr);
    DeleteObject(cloth);
}

TEST_F(TableBaseTest, PaintBackgroundCopiesTheStretchedCopyOrFillsWithTheColour) {
    ViewCanvas canvas;
    RECT rect{100, 50, 500, 150};
    m_view->SetBackground(RGB(12, 34, 56), nullptr);
    EXPECT_EQ(m_view->GetStretchedBackground(), nullptr);
    m_view->PaintBackground(canvas.Dc(), rect);
    EXPECT_EQ(canvas.At(100, 50), RGB(12, 34, 56));
    // The right and bottom edges are exclusive: the rectangle from 100 to 500 and 50 to 150 ends
    // with the pixel at 499, 149.
    EXPECT_EQ(canvas.At(499, 149), RGB(12, 34, 56));
    EXPECT_EQ(canvas.At(500, 150), RGB(0, 0, 0)) << "only the rectangle";

    HBITMAP cloth = TwoColourBitmap(RGB(200, 0, 0), RGB(0, 0, 200));
    m_view->SetBackground(RGB(12, 34, 56), cloth);
    m_view->PaintBackground(canvas.Dc(), rect);
    EXPECT_EQ(canvas.At(150, 100), RGB(200, 0, 0));
    // The colour must change at x = 400, the middle of the view. Stretching the picture into the
    // rectangle would move the change to 300, and copying from the corner of the stretched copy
    // would move it to 500, so this pair of pixels rules out both.
    EXPECT_EQ(canvas.At(399, 100), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(400, 100), RGB(0, 0, 200)) << "at the view's own coordinates";
    m_view->SetBackground(RGB(12, 34, 56), nullptr);
    DeleteObject(cloth);
}

TEST_F(TableBaseTest, TheSkinsBitmapIsBorrowedAndOnlyTheStretchedCopyIsFreed) {
    HBITMAP cloth = TwoColourBitmap(RGB(200, 0, 0), RGB(0, 0, 200));
    {
        CMainFrame* frame = new CMainFrame;
        ASSERT_TRUE(frame->Create(nullptr, "other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
        auto* view = new CTableView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame,
                                 AFX_IDW_PANE_FIRST, nullptr));
        view->SetBackground(RGB(0, 0, 0), cloth);
        view->SetBackground(RGB(0, 0, 0), cloth);  // again, as a new skin gives the same bitmap
        view->LoadSkin();
        // Destroying the frame takes the child view with it, and both objects delete themselves,
        // as MFC frames and views do. That is why they are made with new and have no delete here.
        frame->DestroyWindow();
    }
    // Still the caller's, whole.
    EXPECT_EQ(BitmapSize(cloth).cx, 4);
    EXPECT_EQ(BitmapPixel(cloth, 3, 1), RGB(0, 0, 200));
    DeleteObject(cloth);
}

TEST_F(TableBaseTest, TheCursorFollowsTheModeAndSystemCursorsSurviveTheView) {
    const struct {
        int mode;
        LPCSTR cursor;
    } cases[] = {{kCursorArrow, IDC_ARROW}, {kCursorHand, IDC_HAND}, {kCursorSizeAll, IDC_SIZEALL}, {7, IDC_ARROW}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_view->SetCursorMode(c.mode);
        // The cursor is cleared first, so a handler that does nothing cannot pass on the cursor
        // left by the case before. Mode 7 is no known mode and is expected to give the arrow.
        SetCursor(nullptr);
        EXPECT_EQ(m_view->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_view->GetSafeHwnd()),
                                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor));
    }
    // Another view's end destroys its cursors: the shared ones stay usable.
    {
        auto* other = new CTableView;
        ASSERT_TRUE(other->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), m_frame, 0x7777, nullptr));
        other->DestroyWindow();
    }
    m_view->SetCursorMode(kCursorHand);
    m_view->SendMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    // Besides the handle itself, a copy is compared. The check expects that copying a system
    // cursor gives back the shared handle, which a cursor destroyed with the other view could not
    // do.
    EXPECT_EQ(CopyCursor(GetCursor()), LoadCursor(nullptr, IDC_HAND));
}

// A view that counts its clock ticks.
class TickingView : public CTableView {
public:
    int ticks = 0;

protected:
    // OnTimer is reached through the message map and not through a virtual call, so this class
    // needs its own map entry. Without it the message would go straight to the base's handler and
    // no tick would be counted. The base is still called, so the clock works as in a plain view.
    void OnTimer(UINT_PTR id) {
        if (id == IDT_CLOCK) ++ticks;
        CTableView::OnTimer(id);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TickingView, CTableView)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(TableBaseTest, TheClockTicksEverySecondFromStartToStop) {
    auto* view = new TickingView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), m_frame, 0x7778, nullptr));
    view->StartClockTimer();
    EXPECT_EQ(view->GetClockTimer(), IDT_CLOCK);
    m_clock.Advance(999);
    Pump();
    EXPECT_EQ(view->ticks, 0);
    m_clock.Advance(1);
    Pump();
    EXPECT_EQ(view->ticks, 1);
    // A second start replaces the timer: one tick a second, counted from the restart.
    m_clock.Advance(500);
    // The restart comes 500 ms into a running second. An old timer left alive would tick after
    // another 500 ms and break the check at 999; with the new one alone the next tick comes at
    // 1000.
    view->StartClockTimer();
    m_clock.Advance(999);
    Pump();
    EXPECT_EQ(view->ticks, 1);
    m_clock.Advance(1);
    Pump();
    EXPECT_EQ(view->ticks, 2);
    view->StopClockTimer();
    EXPECT_EQ(view->GetClockTimer(), 0u);
    m_clock.Advance(5000);
    Pump();
    EXPECT_EQ(view->ticks, 2);
    view->DestroyWindow();
}

// A main window that records its timers' expiries.
class TimerLogFrame : public CFrameWnd {
public:
    std::vector<UINT_PTR> expired;

protected:
    void OnTimer(UINT_PTR id) {
        expired.push_back(id);
        // Ending the timer at its first expiry makes each one a single shot, so a repeating timer
        // leaves one entry in the list however far the clock is moved.
        KillTimer(id);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TimerLogFrame, CFrameWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class StartTimeoutTest : public TableBaseTest {
protected:
    void SetUp() override {
        TableBaseTest::SetUp();
        m_log = new TimerLogFrame;
        ASSERT_TRUE(m_log->Create(nullptr, "log", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
        // The start time-out runs on the application's main window and not on the view, so the
        // logging frame takes that place to see it expire.
        m_app.m_pMainWnd = m_log;
    }
    void TearDown() override {
        // The pointer is cleared before the window goes, because MFC posts a quit message when a
        // thread's main window is destroyed.
        m_app.m_pMainWnd = nullptr;
        m_log->DestroyWindow();
        TableBaseTest::TearDown();
    }
    void SetRoom(int optionsB) { LoadRoom(m_app.GetRoster(), optionsB); }
    TimerLogFrame* m_log = nullptr;
};

TEST_F(StartTimeoutTest, TimedRoomsWithRandomSeatsGiveTheMainWindow120Seconds) {
    // The time-out needs both options together; either of them alone gives 0 seconds, and then no
    // timer may be started.
    const struct {
        const char* name;
        int optionsB;
        int seconds;
    } cases[] = {
        {"random seats, timed start", ROOMB_RANDOM_SEAT | ROOMB_TIMED_START, 120},
        {"random seats only", ROOMB_RANDOM_SEAT, 0},
        {"timed start only", ROOMB_TIMED_START, 0},
        {"fixed seats", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRoom(c.optionsB);
        // Each case gets a view of its own, so neither the seconds nor a timer id from the case
        // before can affect it.
        auto* view = new CTableView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), m_frame, 0x7779, nullptr));
        view->InitStartTimeout();
        EXPECT_EQ(view->GetStartTimeout(), c.seconds);
        m_log->expired.clear();
        // InitStartTimeout works out the seconds from the room, and the restart then uses them.
        // Called the other way round, a new view would not yet have its 120 seconds.
        view->RestartStartTimeout();
        EXPECT_EQ(view->GetStartTimeoutTimer() != 0, c.seconds != 0);
        m_clock.Advance(119999);
        Pump();
        EXPECT_TRUE(m_log->expired.empty());
        m_clock.Advance(1);
        Pump();
        // The clock now stands at 119999 + 1 = 120000 ms after the start. A timed room must have
        // reported exactly one expiry by then, and the others none.
        EXPECT_EQ(m_log->expired, c.seconds ? std::vector<UINT_PTR>{IDT_START_TIMEOUT} : std::vector<UINT_PTR>{});
        view->DestroyWindow();
    }
}

TEST_F(StartTimeoutTest, StoppingKillsOnlyItsOwnTimer) {
    SetRoom(ROOMB_RANDOM_SEAT | ROOMB_TIMED_START);
    // Nothing running: the main window's timer of the same id, set by someone else, goes on.
    m_log->SetTimer(IDT_START_TIMEOUT, 1000, nullptr);
    // The view has no timer id of its own at this point, so stopping must leave the window's
    // timers alone. Killing by the fixed id regardless would also end the one set above.
    m_view->StopStartTimeout();
    m_clock.Advance(1000);
    Pump();
    EXPECT_EQ(m_log->expired, std::vector<UINT_PTR>{IDT_START_TIMEOUT});
    // Running: stopped, and the id cleared.
    m_log->expired.clear();
    m_view->InitStartTimeout();
    m_view->StartStartTimeout();
    ASSERT_NE(m_view->GetStartTimeoutTimer(), 0u);
    m_view->StopStartTimeout();
    EXPECT_EQ(m_view->GetStartTimeoutTimer(), 0u);
    // The clock moves well past the 120 seconds, so a timer that had merely been forgotten by the
    // view and not killed would still show up in the log.
    m_clock.Advance(200000);
    Pump();
    EXPECT_TRUE(m_log->expired.empty());
}

TEST_F(StartTimeoutTest, TheViewReceivesTheConnectionsStartTimeoutCalls) {
    SetRoom(ROOMB_RANDOM_SEAT | ROOMB_TIMED_START);
    m_app.GetRequester()->SetApp(&m_app);
    m_view->OnInitialUpdate();
    // OnInitialUpdate hands the view to the requester as its table hooks. The cast is needed
    // because the hooks are one of several bases of the view, and the address of that part may
    // differ from that of the view itself.
    EXPECT_EQ(m_app.GetRequester()->GetTableHooks(), static_cast<CRequestTableHooks*>(m_view));
    // What the enter reply and the silver check call through the application's link.
    CConnectionApp* link = m_app.GetRequester()->GetApp();
    ASSERT_NE(link, nullptr);
    link->InitStartTimeout();
    EXPECT_EQ(m_view->GetStartTimeout(), 120);
    m_view->StartStartTimeout();
    // The timer was started on the view and is stopped through the link, which shows that both
    // ways act on the same state.
    link->StopStartTimeout();
    EXPECT_EQ(m_view->GetStartTimeoutTimer(), 0u);
}

// ---- Requests, through a scripted connection

using ScriptedRequester = ScriptedSender<CGameRequester>;

Scripted Code(DWORD code) {
    Scripted s;
    s.code = code;
    return s;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The length is compared first, since the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Records what the wait window shows while each request runs.
class WatchedRequester : public ScriptedRequester {
public:
    BOOL SendRequest(std::string& text, DWORD requestId, DWORD* length, const BYTE* data, DWORD* replyCode,
                     BYTE** replyData, BOOL wait) override {
        std::string shown;
        // The wait window belongs to the communication thread, so its text may appear a little
        // after the request begins. The loop looks every 10 ms, up to 500 times or about 5
        // seconds, and stops at the first text it sees.
        for (int i = 0; i < 500 && watch && g_pCommThread && g_pCommThread->GetWaitDlg(); ++i) {
            shown = g_pCommThread->GetWaitDlg()->GetShownText();
            if (!shown.empty()) break;
            usleep(10000);
        }
        // An entry is added even when no text was seen, so the list keeps one entry for each
        // request, in the order of sending.
        waitTexts.push_back(shown);
        return ScriptedRequester::SendRequest(text, requestId, length, data, replyCode, replyData, wait);
    }
    std::vector<std::string> waitTexts;
    // Off by default, so that tests which do not look at the texts are not held up for 5 seconds
    // by a request without a wait window.
    bool watch = false;
};

class RequestApp : public CMavoApp {
public:
    CGameRequester* GetRequester() override { return &requester; }
    void OnSubsidyConfigResult(BOOL success, const char* message, int value, const BYTE* config) override {
        // The first and last bytes of the 124-byte block are written without a space between them,
        // so 7 and 9 appear as 79. A missing block gives -1 twice.
        results.push_back("config " + std::to_string(success) + " " + message + " " + std::to_string(value) + " " +
                          std::to_string(config ? config[0] : -1) + std::to_string(config ? config[123] : -1));
    }
    void OnSubsidyClaimResult(BOOL success, const char* message, int value1, int value2, int amount) override {
        results.push_back("claim " + std::to_string(success) + " " + message + " " + std::to_string(value1) + " " +
                          std::to_string(value2) + " " + std::to_string(amount));
    }
    WatchedRequester requester;
    std::vector<std::string> results;
};

class WaitingRequestTest : public AppFolderTest {
protected:
    void SetUp() override {
        AppFolderTest::SetUp();
        LoadRoom(m_app.GetRoster(), 0);
        m_app.requester.SetApp(&m_app);
        ASSERT_TRUE(m_app.StartCommThread());
        // The thread must be running before the first request, because the tests read the wait
        // window through it without checking that it exists.
        ASSERT_TRUE(g_pCommThread->WaitStarted(5000));
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        m_view = new CTableView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 800, 600), m_frame, AFX_IDW_PANE_FIRST,
                                   nullptr));
    }
    void TearDown() override {
        // The frame may be null when the setup stopped early. It takes the view with it, and it
        // goes before the communication thread is stopped, so no view is left that could still ask
        // for a wait window.
        if (m_frame) m_frame->DestroyWindow();
        m_app.StopCommThread();
        AppFolderTest::TearDown();
    }
    // The wait window is empty again once a request is over.
    bool WaitHidden() {
        for (int i = 0; i < 500; ++i) {
            if (g_pCommThread->GetWaitDlg()->GetShownText().empty()) return true;
            usleep(10000);
        }
        return false;
    }
    // Members are built in this order and destroyed in reverse, so the display is there before the
    // application and outlasts it.
    ScopedHeadlessDisplay m_display;
    RequestApp m_app;
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
};

std::vector<BYTE> Words(std::initializer_list<int> words) {
    std::vector<BYTE> b(4 * words.size());
    size_t i = 0;
    // Each number becomes four bytes with the lowest first: 350, which is 0x15E, is written as 5E
    // 01 00 00.
    for (int w : words) WriteLe32(b.data() + 4 * i++, static_cast<DWORD>(w));
    return b;
}

TEST_F(WaitingRequestTest, EachRequestShowsItsWaitTextAndHandsItsResultToTheApplication) {
    std::vector<BYTE> config(124, 0);
    config[0] = 7;
    config[123] = 9;
    m_app.requester.watch = true;
    // The replies are used up in the order of the calls below. The third carries no data, which is
    // the case where the amount must come out as 0.
    m_app.requester.script = {WithData(RC_OK, config), WithData(RC_OK, Words({350})), Code(RC_OK),
                              WithData(RC_OK, Words({0}))};
    m_view->RequestSubsidyConfig(3);
    // Waiting for the empty window keeps the requests apart. The requester records the first text
    // it sees, so one left over from this request could be taken for the text of the next.
    EXPECT_TRUE(WaitHidden());
    m_view->ClaimSubsidy(1, 1);
    EXPECT_TRUE(WaitHidden());
    m_view->ClaimSubsidy2(4, 0);
    EXPECT_TRUE(WaitHidden());
    m_view->ClaimSilverReward(6);
    EXPECT_TRUE(WaitHidden());
    ASSERT_EQ(m_app.requester.sent.size(), 4u);
    EXPECT_EQ(m_app.requester.sent[0].id, REQ_GET_SUBSIDY_CONFIG);
    EXPECT_EQ(m_app.requester.sent[1].id, REQ_CLAIM_SUBSIDY);
    EXPECT_EQ(m_app.requester.sent[2].id, REQ_CLAIM_SUBSIDY_EX);
    EXPECT_EQ(m_app.requester.sent[3].id, REQ_CLAIM_SILVER_REWARD);
    EXPECT_EQ(m_app.requester.waitTexts,
              (std::vector<std::string>{"正在获取低保配置，请稍等......", "正在领取低保，请稍等......",
                                        "正在领取低保，请稍等......", "正在领取银子奖励，请稍等......"}));
    // Four requests give three results, since the accepted silver reward reports to neither of the
    // two overridden handlers.
    ASSERT_EQ(m_app.results.size(), 3u);
    // The lines are checked at both ends because the message stands in the middle. Here 3 is the
    // value passed with the request, and 79 comes from the two marked bytes of the reply.
    EXPECT_TRUE(EndsWith(m_app.results[0], " 3 79")) << m_app.results[0];
    EXPECT_EQ(m_app.results[0].substr(0, 9), "config 1 ");
    EXPECT_TRUE(EndsWith(m_app.results[1], " 1 1 350")) << m_app.results[1];
    EXPECT_EQ(m_app.results[1].substr(0, 8), "claim 1 ");
    EXPECT_TRUE(EndsWith(m_app.results[2], " 4 0 0")) << "no amount in the reply: " << m_app.results[2];
    EXPECT_EQ(m_app.results[2].substr(0, 8), "claim 1 ");

    // Refused: the application hears of the failure with the reply's text.
    m_app.results.clear();
    m_app.requester.script = {Code(RC_REQUEST_FAILED)};
    m_view->ClaimSubsidy(2, 0);
    ASSERT_EQ(m_app.results.size(), 1u);
    EXPECT_EQ(m_app.results[0].substr(0, 8), "claim 0 ");
}

TEST_F(WaitingRequestTest, WithoutAnApplicationNothingIsSent) {
    // A view whose application is not a game application sends nothing.
    class NoAppView : public CTableView {
    public:
        // The view reaches the application through this virtual call, so returning null is enough
        // to cut it off while the fixture's application keeps running and can show that nothing
        // arrived.
        CGameApp* GetApp() override { return nullptr; }
    };
    auto* view = new NoAppView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), m_frame, 0x777A, nullptr));
    view->RequestSubsidyConfig(1);
    view->ClaimSubsidy(1, 1);
    view->ClaimSubsidy2(1, 1);
    view->ClaimSilverReward(1);
    EXPECT_FALSE(view->ChangeTable());
    EXPECT_FALSE(view->CheckRoomSilver());
    EXPECT_TRUE(m_app.requester.sent.empty());
    EXPECT_TRUE(m_app.results.empty());
    view->DestroyWindow();
}

TEST_F(WaitingRequestTest, TableChangeAndSilverCheckGoOnlyToTheirRooms) {
    const struct {
        const char* name;
        int optionsB;
        DWORD sent;  // 0: nothing
        BOOL (CTableView::*call)();
    } cases[] = {
        {"change in a timed random room", ROOMB_RANDOM_SEAT | ROOMB_TIMED_START, REQ_CHANGE_TABLE,
         &CTableView::ChangeTable},
        {"no change with system seating", ROOMB_RANDOM_SEAT | ROOMB_TIMED_START | ROOMB_SYSTEM_SEATING, 0,
         &CTableView::ChangeTable},
        {"no change without the timed start", ROOMB_RANDOM_SEAT, 0, &CTableView::ChangeTable},
        {"silver check with system seating", ROOMB_SYSTEM_SEATING | ROOMB_TIMED_START, REQ_CHANGE_TABLE_ALT, &CTableView::CheckRoomSilver},
        {"no silver check otherwise", ROOMB_RANDOM_SEAT | ROOMB_TIMED_START, 0, &CTableView::CheckRoomSilver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadRoom(m_app.GetRoster(), c.optionsB);
        m_app.requester.sent.clear();
        // A reply is laid out even for the rooms where nothing may be sent. A request sent by
        // mistake would then still be listed and fail the check for an empty list.
        m_app.requester.script = {Code(RC_OK)};
        (m_view->*c.call)();
        if (c.sent) {
            ASSERT_EQ(m_app.requester.sent.size(), 1u);
            EXPECT_EQ(m_app.requester.sent[0].id, c.sent);
        } else {
            EXPECT_TRUE(m_app.requester.sent.empty());
        }
    }
}

TEST_F(WaitingRequestTest, AnAcceptedTableChangeRestartsTheStartTimeout) {
    LoadRoom(m_app.GetRoster(), ROOMB_RANDOM_SEAT | ROOMB_TIMED_START);
    // The time-out's timer is set on the main window, so an accepted change could not start it
    // without one.
    m_app.m_pMainWnd = m_frame;
    m_view->InitStartTimeout();
    m_app.requester.script = {Code(RC_TOO_FREQUENT)};
    EXPECT_FALSE(m_view->ChangeTable());
    // A refused change must not start the time-out, although the room has one and its seconds are
    // already known.
    EXPECT_EQ(m_view->GetStartTimeoutTimer(), 0u);
    m_app.requester.script = {Code(RC_OK)};
    EXPECT_TRUE(m_view->ChangeTable());
    EXPECT_EQ(m_view->GetStartTimeoutTimer(), IDT_START_TIMEOUT);
    // The timer is stopped while the main window it runs on is still known. The pointer is then
    // cleared before TearDown destroys that frame.
    m_view->StopStartTimeout();
    m_app.m_pMainWnd = nullptr;
}

}  // namespace
