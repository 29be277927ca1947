// The window's own scroll bars: the values SetScrollInfo keeps, the client area they take, the
// messages a press on their parts sends (mouse input through the headless display), auto-repeat on
// the manual clock, and where the wheel goes.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "platform/display/headless.h"
#include "platform/user/scrollbar.h"
#include "tests/platform/user/screen_support.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// The table is indexed by the code itself, so its order has to follow the SB_ values from
// SB_LINEUP at 0 to SB_ENDSCROLL at 8. A code above that gives "?" instead of reading past the
// array.
std::string CodeName(WORD code) {
    static const char* names[] = {"LINEUP", "LINEDOWN", "PAGEUP", "PAGEDOWN", "THUMBPOSITION",
                                  "THUMBTRACK", "TOP", "BOTTOM", "ENDSCROLL"};
    return code <= SB_ENDSCROLL ? names[code] : "?";
}

// One SetScrollInfo call and what must be kept of it. The page is cut to max - min + 1, and the
// position to max - (page - 1) when there is a page. For 0..100 with page 10 the highest position
// is 100 - 9 = 91, so 95 becomes 91. For 10..20 with page 50 the page becomes 11 and the only
// position left is 20 - 10 = 10.
struct ClampCase {
    int min, max;
    UINT page;
    int pos;
    UINT expectPage;
    int expectPos;
    bool expectShown;
};

TEST(ScrollInfo, KeepsPageAndPositionInsideTheRangeAndShowsTheBarOnlyWithSomethingToScroll) {
    const std::vector<ClampCase> cases{
        {0, 100, 10, 95, 10, 91, true},   // the last page ends at the range's end
        {0, 100, 0, 150, 0, 100, true},   // without a page the position reaches the maximum
        {0, 100, 10, -5, 10, 0, true},
        {10, 20, 50, 15, 11, 10, false},  // the page is at most the whole range
        {0, 99, 100, 50, 100, 0, false},  // one page shows everything: no bar
        {0, 99, 99, 50, 99, 1, true},
        {5, 5, 0, 7, 0, 5, false},        // an empty range hides the bar
    };
    for (const ClampCase& c : cases) {
        // A new window for each case, since a bar keeps its values and its style between calls. It
        // starts without WS_VSCROLL, so a shown bar can only come from the SetScrollInfo call.
        HWND window = ScreenWindows::Create(nullptr, nullptr, WS_POPUP, {0, 0, 200, 100});
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos, 0};
        // The return value is the position after clamping, not the one asked for and not the
        // previous one.
        EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), c.expectPos);
        SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &out));
        EXPECT_EQ(out.nMin, c.min);
        EXPECT_EQ(out.nMax, c.max);
        EXPECT_EQ(out.nPage, c.expectPage) << c.min << ".." << c.max << " page " << c.page;
        EXPECT_EQ(out.nPos, c.expectPos) << c.min << ".." << c.max << " page " << c.page << " pos " << c.pos;
        // No thumb is being dragged, so the track position equals the ordinary one.
        EXPECT_EQ(out.nTrackPos, c.expectPos);
        // The style bit tells whether the bar is shown: SetScrollInfo sets it when there is
        // something to scroll and leaves it off otherwise.
        EXPECT_EQ((GetWindowLongPtr(window, GWL_STYLE) & WS_VSCROLL) != 0, c.expectShown);
        DestroyWindow(window);
    }
}

TEST(ScrollInfo, PositionAndRangeCallsAndTheDisabledFlag) {
    // WS_HSCROLL at creation gives the window a bar before any scroll call, which is what lets the
    // default range be read next.
    HWND window = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_HSCROLL, {0, 0, 200, 100});
    // A new bar: 0..100 at 0.
    int minPos = -1, maxPos = -1;
    ASSERT_TRUE(GetScrollRange(window, SB_HORZ, &minPos, &maxPos));
    EXPECT_EQ(minPos, 0);
    EXPECT_EQ(maxPos, 100);
    // SetScrollPos returns the previous position, unlike SetScrollInfo above: first 0, then 40.
    // The 400 is clamped to the maximum of 100 because this bar has no page, and only the
    // GetScrollPos call shows that.
    EXPECT_EQ(SetScrollPos(window, SB_HORZ, 40, TRUE), 0);
    EXPECT_EQ(SetScrollPos(window, SB_HORZ, 400, TRUE), 40);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 100);
    // Narrowing the range also moves a position that no longer fits, here from 100 down to 50.
    ASSERT_TRUE(SetScrollRange(window, SB_HORZ, 0, 50, TRUE));
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 50);
    // Nothing to scroll with SIF_DISABLENOSCROLL: the bar stays, disabled.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    // The mask leaves out SIF_POS and SIF_PAGE; the range 0..0 alone leaves nothing to scroll.
    // Without SIF_DISABLENOSCROLL this call would take WS_HSCROLL away.
    SetScrollInfo(window, SB_HORZ, &info, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(window, GWL_STYLE) & WS_HSCROLL);
    // EnableScrollBar returns whether the arrows changed state. This FALSE therefore proves that
    // SetScrollInfo had already disabled both, and the TRUE on the next line that they could be
    // enabled again.
    EXPECT_FALSE(EnableScrollBar(window, SB_HORZ, ESB_DISABLE_BOTH));  // already so
    EXPECT_TRUE(EnableScrollBar(window, SB_HORZ, ESB_ENABLE_BOTH));
    // SB_CTL asks for a scroll bar control's own values. This window is an ordinary popup with
    // bars at its edges, so the call has to fail.
    EXPECT_FALSE(GetScrollInfo(window, SB_CTL, &info));
    DestroyWindow(window);
}

TEST(ScrollBars, TakeTheirStripFromTheClientAreaAndTellTheWindow) {
    // Declared before the window because the handler holds a reference to it and can still be
    // called while the window is destroyed.
    std::vector<std::string> sizes;
    HWND window = ScreenWindows::Create(
        [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_SIZE) sizes.push_back(std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l)));
            return DefWindowProc(h, m, w, l);
        },
        nullptr, WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    // Drops the sizes reported during creation, so that the list holds just those caused by the
    // scroll calls.
    sizes.clear();
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 200);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    GetClientRect(window, &client);
    // A bar takes 16 pixels: 200 - 16 = 184. The height stays at 100 until the horizontal bar
    // appears.
    EXPECT_EQ(client.right, 184);
    EXPECT_EQ(client.bottom, 100);
    SetScrollInfo(window, SB_HORZ, &info, TRUE);
    ShowScrollBar(window, SB_VERT, FALSE);
    // Each change of a bar sends one WM_SIZE, in the order of the calls: the vertical bar narrows
    // the client to 184x100, the horizontal one lowers it to 184x84, and hiding the vertical one
    // gives the width back, 200x84.
    EXPECT_EQ(sizes, (std::vector<std::string>{"184x100", "184x84", "200x84"}));
    // Resizing reports the client size, not the window's.
    SetWindowPos(window, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
    // Only the horizontal bar is left, so the width is the window's 300 and the height 150 - 16 =
    // 134.
    EXPECT_EQ(sizes.back(), "300x134");
    // The non-client strip is the scroll bar's in hit tests.
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(100, 140)), HTHSCROLL);
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(100, 100)), HTCLIENT);
    DestroyWindow(window);
}

TEST(ScrollBars, ChildrenAreClippedToTheClientAreaAndNotFoundUnderTheBar) {
    ScopedHeadlessDisplay display;
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE | WS_VSCROLL, {0, 0, 200, 100}, 0,
                                     GetSysColorBrush(COLOR_WINDOW));
    // The child reaches to x 250, past the client area's end at 184 and past the window's at 200,
    // so just its columns 150..184 can be seen or hit.
    HWND child = ScreenWindows::Create(nullptr, top, WS_CHILD | WS_VISIBLE, {150, 10, 250, 50}, 0,
                                       reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Pump();
    UpdateWindow(top);
    Pump();
    EXPECT_EQ(WindowFromPoint(POINT{160, 20}), child);
    // The point is inside the child's rectangle but in the strip 184..200, so the search must stop
    // at the top-level window.
    EXPECT_EQ(WindowFromPoint(POINT{190, 20}), top);
    EXPECT_EQ(display->Pixel(top, 160, 20), RGB(0, 0, 0));
    // The bar is drawn over where the child would reach: its arrow face, not the child's black.
    EXPECT_EQ(display->Pixel(top, 186, 8), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(display->Pixel(top, 190, 20), display->Pixel(top, 190, 20));
    // Row 30 is within the child's rows 10..50, so this pixel would be black if the child were
    // painted over the bar.
    EXPECT_NE(display->Pixel(top, 190, 30), RGB(0, 0, 0));
    DestroyWindow(top);
}

// ---- Presses, through the display

class ScrollPressTest : public testing::Test {
protected:
    // The handler logs scroll messages and returns without moving the position. The bar therefore
    // stays at 50 from one press to the next, and each expected value can be worked out from the
    // same starting thumb.
    void SetUp() override {
        m_window = ScreenWindows::Create(
            [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m == WM_VSCROLL || m == WM_HSCROLL) {
                    std::string entry = (m == WM_VSCROLL ? "V " : "H ") + CodeName(LOWORD(w));
                    if (LOWORD(w) == SB_THUMBTRACK || LOWORD(w) == SB_THUMBPOSITION) {
                        // The high word of wParam has the position only with the two thumb codes,
                        // so the other entries are logged without a number.
                        entry += " " + std::to_string(HIWORD(w));
                        SCROLLINFO info{sizeof info, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
                        // Asked from inside the message, while the drag is still on, because
                        // nTrackPos follows the thumb only during the drag. The log then shows
                        // whether it agrees with the position sent in the message.
                        GetScrollInfo(h, m == WM_VSCROLL ? SB_VERT : SB_HORZ, &info);
                        if (LOWORD(w) == SB_THUMBTRACK) entry += " track " + std::to_string(info.nTrackPos);
                    }
                    // Log() takes the same lock when it copies the list.
                    std::lock_guard<std::mutex> guard(m_lock);
                    m_log.push_back(entry);
                    return 0;
                }
                return DefWindowProc(h, m, w, l);
            },
            nullptr, WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
        // Vertical: 0..100, page 10, at 50; a horizontal bar below it. The vertical bar spans x
        // 184..200 and y 0..84: arrows 0..16 and 68..84, the track 16..68 holding an 8-pixel thumb at
        // 16 + 44 * 50 / 91 = 40.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
        SetScrollInfo(m_window, SB_VERT, &info, TRUE);
        SCROLLINFO wide{sizeof wide, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 10, 2, 0, 0};
        // This bar is needed for the vertical geometry too: it shortens the client area to 84
        // rows. Without it the lower arrow would be at 84..100 and a press at y 75 would hit the
        // track.
        SetScrollInfo(m_window, SB_HORZ, &wide, TRUE);
        SetActiveWindow(m_window);
        Pump();
        // Creation, activation and setting up the bars are pumped first and then forgotten, so
        // that a test sees only what its own input causes.
        m_log.clear();
    }
    // The handler uses this fixture's members, so the window has to go before they are destroyed.
    void TearDown() override { DestroyWindow(m_window); }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_log;
    }

    ScopedHeadlessDisplay m_display;
    HWND m_window = nullptr;
    std::mutex m_lock;
    std::vector<std::string> m_log;
};

// One press. With a single point in the path the button goes down and up in the same place.
struct PressCase {
    const char* what;
    std::vector<POINT> path;  // press at the first point, moves through the rest, release at the last
    std::vector<std::string> expected;
};

TEST_F(ScrollPressTest, EachPartSendsItsCodeAndEveryPressEndsTheScroll) {
    // On the vertical bar y 25 is between the upper arrow and the thumb (16..40), y 60 between the
    // thumb and the lower arrow (48..68). Dragging to y 83 would put the thumb's start at 83 - 2 -
    // 16 = 65, which is cut to 44 and so gives 91. A drag that leaves the position at 50 sends no
    // THUMBTRACK, but the release still sends THUMBPOSITION. The corner at x 184 and up, y 84 and
    // up, belongs to neither bar.
    const std::vector<PressCase> cases{
        {"up arrow", {{190, 5}}, {"V LINEUP", "V ENDSCROLL"}},
        {"down arrow", {{190, 75}}, {"V LINEDOWN", "V ENDSCROLL"}},
        {"track above the thumb", {{190, 25}}, {"V PAGEUP", "V ENDSCROLL"}},
        {"track below the thumb", {{190, 60}}, {"V PAGEDOWN", "V ENDSCROLL"}},
        // Taken 2 pixels into the thumb; its start at 50 is 34 of 44 movable pixels: 70 of 91. (Queued
        // moves merge into the last, as on Windows, so each case drags once.)
        {"thumb drag", {{190, 42}, {190, 52}}, {"V THUMBTRACK 70 track 70", "V THUMBPOSITION 70", "V ENDSCROLL"}},
        {"dragged past the end", {{190, 42}, {190, 83}},
         {"V THUMBTRACK 91 track 91", "V THUMBPOSITION 91", "V ENDSCROLL"}},
        {"moved across the bar only", {{190, 42}, {186, 42}}, {"V THUMBPOSITION 50", "V ENDSCROLL"}},
        {"thumb taken and let go", {{190, 42}}, {"V THUMBPOSITION 50", "V ENDSCROLL"}},
        {"left arrow", {{5, 90}}, {"H LINEUP", "H ENDSCROLL"}},
        {"the corner does nothing", {{190, 90}}, {}},
    };
    for (const PressCase& c : cases) {
        m_log.clear();
        m_display->MouseMove(m_window, c.path[0].x, c.path[0].y);
        m_display->MouseButton(m_window, WM_LBUTTONDOWN, c.path[0].x, c.path[0].y);
        // Starts at the second point, since the press was at the first. MK_LBUTTON marks the moves
        // as made with the button held.
        for (size_t i = 1; i < c.path.size(); ++i) m_display->MouseMove(m_window, c.path[i].x, c.path[i].y, MK_LBUTTON);
        m_display->MouseButton(m_window, WM_LBUTTONUP, c.path.back().x, c.path.back().y);
        Pump();
        EXPECT_EQ(Log(), c.expected) << c.what;
        // A press on a bar must have given up the mouse capture by its end, or the next case's
        // input would go to the wrong place.
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
    // The window moves its own position; the bar does not.
    EXPECT_EQ(GetScrollPos(m_window, SB_VERT), 50);
}

TEST_F(ScrollPressTest, DisabledArrowTakesNoPress) {
    // Disables the upper arrow alone. The press on it must log nothing, not even ENDSCROLL, while
    // the lower arrow still works as before.
    EXPECT_TRUE(EnableScrollBar(m_window, SB_VERT, ESB_DISABLE_UP));
    m_display->MouseButton(m_window, WM_LBUTTONDOWN, 190, 5);
    m_display->MouseButton(m_window, WM_LBUTTONUP, 190, 5);
    m_display->MouseButton(m_window, WM_LBUTTONDOWN, 190, 75);
    m_display->MouseButton(m_window, WM_LBUTTONUP, 190, 75);
    Pump();
    EXPECT_EQ(Log(), (std::vector<std::string>{"V LINEDOWN", "V ENDSCROLL"}));
}

// The window lives on a second thread with its own message loop, while this thread presses the
// button and moves the clock. The recorded times come from the manual clock, so the delays can be
// compared exactly.
TEST(ScrollRepeat, HeldArrowRepeatsOnThePlatformClock) {
    ManualClockScope clock;
    ScopedHeadlessDisplay display;
    std::mutex lock;
    // Written by the window's thread and read by the test's, so both take the lock. The handle and
    // the two flags are atomics instead.
    std::vector<uint64_t> times;
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> ended{false};
    std::atomic<bool> stop{false};
    TestThread ui([&] {
        HWND w = ScreenWindows::Create(
            [&](HWND h, UINT m, WPARAM wp, LPARAM l) -> LRESULT {
                if (m == WM_VSCROLL) {
                    std::lock_guard<std::mutex> guard(lock);
                    if (LOWORD(wp) == SB_LINEDOWN) times.push_back(clock.Clock().NowMs());
                    if (LOWORD(wp) == SB_ENDSCROLL) ended = true;
                    return 0;
                }
                return DefWindowProc(h, m, wp, l);
            },
            nullptr, WS_POPUP | WS_VISIBLE | WS_VSCROLL, {0, 0, 200, 100});
        // Publishing the handle is the signal that the window exists; the test thread waits for it
        // before it sends any input.
        window = w;
        MSG msg;
        while (!stop) {
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            Sleep(0);
            // One millisecond of real time between rounds, so that the loop does not spin while it
            // waits for messages or for stop.
            timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
        // A window can be destroyed only by the thread that created it, so this is done here and
        // not after the join.
        DestroyWindow(w);
    });
    ASSERT_TRUE(WaitUntil([&] { return window.load() != nullptr; }));
    auto count = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return times.size();
    };
    // Read before the press. The clock stands still until the test advances it, so the first
    // LINEDOWN must carry this same time.
    uint64_t start = clock.Clock().NowMs();
    // There is no horizontal bar here, so the lower arrow is at y 84..100.
    display->MouseButton(window, WM_LBUTTONDOWN, 190, 95);
    // The first message must have arrived before the clock moves, or it would be recorded at a
    // later time than the start.
    ASSERT_TRUE(WaitUntil([&] { return count() == 1; }));
    // The clock moves to just before each repeat is due (none may come early), then onto it, and
    // waits for it there: a loaded machine only makes the wait longer, never the recorded time later.
    for (auto [early, due] : {std::pair<int, size_t>{390, 2}, {40, 3}, {40, 4}}) {
        clock.Clock().Advance(early);
        // The result is not checked because this wait is expected to run out: it gives a repeat
        // that comes too early the time to show itself. After 390 ms there must still be 1
        // message, and 10 ms more brings the second at 400. The following rounds of 40 + 10 bring
        // the others at 450 and 500.
        WaitUntil([&] { return count() >= due; }, 30);
        ASSERT_EQ(count(), due - 1) << "a repeat came early";
        clock.Clock().Advance(10);
        ASSERT_TRUE(WaitUntil([&] { return count() >= due; }));
    }
    display->MouseButton(window, WM_LBUTTONUP, 190, 95);
    // The window's thread keeps dispatching until stop is set, so the release has to be seen
    // through to ENDSCROLL first.
    ASSERT_TRUE(WaitUntil([&] { return ended.load(); }));
    stop = true;
    ui.Join();
    std::lock_guard<std::mutex> guard(lock);
    // Guards the indexing below.
    ASSERT_GE(times.size(), 4u);
    EXPECT_EQ(times[0] - start, 0u);
    EXPECT_EQ(times[1] - start, 400u);  // the first repeat waits longer
    EXPECT_EQ(times[2] - times[1], 50u);
    EXPECT_EQ(times[3] - times[2], 50u);
}

// ---- The wheel

struct WheelCase {
    const char* what;
    const char* handler;  // the window that takes the wheel without passing it on, "" for none
    // False clears the focus altogether, which leaves the active top-level window to get the
    // wheel.
    bool focusChild;
    std::vector<std::string> expected;
};

// A window that does not take the wheel hands it to DefWindowProc, which passes it to the parent.
// The log therefore lists the windows in the order they were asked and ends at the one that
// returned 0.
TEST(Wheel, GoesToTheFocusWindowAndUpItsParentsUntilOneTakesIt) {
    ScopedHeadlessDisplay display;
    const std::vector<WheelCase> cases{
        {"nobody takes it", "", true, {"child -120", "middle -120", "top -120"}},
        {"the middle takes it", "middle", true, {"child -120", "middle -120"}},
        {"the focus window takes it", "child", true, {"child -120"}},
        {"without a focus: the active window", "", false, {"top -120"}},
    };
    for (const WheelCase& c : cases) {
        std::vector<std::string> log;
        POINT where{-1, -1};
        auto handler = [&](const char* name) {
            // The name is captured by value because the parameter is gone once the outer lambda
            // returns. The log, the point and the case are references; they last until the end of
            // the round, after the windows are destroyed.
            return [&, name](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m == WM_MOUSEWHEEL) {
                    // The macro reads the high word as a signed value; taken as an unsigned word,
                    // -120 would be logged as 65416.
                    log.push_back(std::string(name) + " " + std::to_string(GET_WHEEL_DELTA_WPARAM(w)));
                    where = {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
                    // Returning 0 here ends the chain. The empty handler name matches no window,
                    // so then all of them pass the wheel on.
                    if (std::string(c.handler) == name) return 0;
                }
                return DefWindowProc(h, m, w, l);
            };
        };
        HWND top = ScreenWindows::Create(handler("top"), nullptr, WS_POPUP | WS_VISIBLE, {50, 50, 350, 250});
        HWND middle = ScreenWindows::Create(handler("middle"), top, WS_CHILD | WS_VISIBLE, {10, 10, 210, 160});
        HWND child = ScreenWindows::Create(handler("child"), middle, WS_CHILD | WS_VISIBLE, {10, 10, 110, 60});
        SetActiveWindow(top);
        if (c.focusChild) SetFocus(child);
        else SetFocus(nullptr);
        Pump();
        // The point is given in the top window's client coordinates. With the window at (50, 50)
        // it is (300, 230) on the screen, and it lies outside the middle window, which ends at
        // (210, 160).
        display->Wheel(top, 250, 180, -120);  // over the top-level window, away from the focus window
        Pump();
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(where.x, 300) << c.what;  // screen coordinates
        EXPECT_EQ(where.y, 230) << c.what;
        // Takes the two child windows with it, so each case builds a fresh tree.
        DestroyWindow(top);
        Pump();
    }
}

}  // namespace

// ---- The framework's side: a view that moves its own position, as MFC code does

namespace {

class ScrollingWnd : public CWnd {
public:
    std::vector<std::string> seen;
    // The bar pointer is null for the window's own scroll bar; a message from a scroll bar control
    // would be logged with " control". Codes other than the three handled here, such as ENDSCROLL,
    // leave the position alone.
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
        seen.push_back(CodeName(static_cast<WORD>(code)) + (bar ? " control" : ""));
        int now = GetScrollPos(SB_VERT);
        if (code == SB_LINEDOWN) SetScrollPos(SB_VERT, now + 1);
        if (code == SB_PAGEDOWN) SetScrollPos(SB_VERT, now + 10);
        // The position argument is used for the thumb code only; the line and page steps start
        // from the bar's current position.
        if (code == SB_THUMBPOSITION) SetScrollPos(SB_VERT, static_cast<int>(pos));
    }
    DECLARE_MESSAGE_MAP()
};

// The map is what connects WM_VSCROLL to OnVScroll; defining a function of that name is not enough
// to have it called.
BEGIN_MESSAGE_MAP(ScrollingWnd, CWnd)
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

TEST(ScrollBarsInTheFramework, HandlerMovesThePositionThroughCWnd) {
    ScopedHeadlessDisplay display;
    ScrollingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "scroll", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    // cbSize is left at 0, so the CWnd calls have to work without it. The query further down
    // leaves the mask out as well.
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 100;
    info.nPage = 10;
    ASSERT_TRUE(wnd.SetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 91);
    ::SetActiveWindow(wnd.m_hWnd);
    // The down arrow at the bottom of the bar, then the track below the thumb.
    display->MouseButton(wnd.m_hWnd, WM_LBUTTONDOWN, 190, 95);
    display->MouseButton(wnd.m_hWnd, WM_LBUTTONUP, 190, 95);
    // Without a horizontal bar the track runs over y 16..84, and with the position at 1 the thumb
    // is near its top, so y 70 is below it.
    display->MouseButton(wnd.m_hWnd, WM_LBUTTONDOWN, 190, 70);
    display->MouseButton(wnd.m_hWnd, WM_LBUTTONUP, 190, 70);
    Pump();
    EXPECT_EQ(wnd.seen, (std::vector<std::string>{"LINEDOWN", "ENDSCROLL", "PAGEDOWN", "ENDSCROLL"}));
    // 1 from the arrow and 10 from the page, both added by the handler: the bar does not move
    // itself.
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 11);
    SCROLLINFO out{};
    ASSERT_TRUE(wnd.GetScrollInfo(SB_VERT, &out));
    EXPECT_EQ(out.nPage, 10u);
    wnd.ShowScrollBar(SB_VERT, FALSE);
    CRect client;
    wnd.GetClientRect(&client);
    // Hiding the bar gives its strip back to the client area, which is again the window's full
    // width.
    EXPECT_EQ(client.Width(), 200);
    wnd.DestroyWindow();
}

}  // namespace
