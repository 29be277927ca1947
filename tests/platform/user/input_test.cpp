/*
 * Feeds mouse, key, text, move and close reports in through the Display calls and checks which
 * window gets which message, and what focus, capture, activation, key and caret state result. A
 * report is queued first and acted on when Pump runs the queue, so a test reports, pumps and then
 * looks at what the window procedures recorded. The mouse tests share one scene of three windows
 * that write into a single list; the others keep vectors or a MessageLog of their own. Capture and
 * key toggles do not belong to one test's windows, so what is left switched on would reach the
 * next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/backend.h"
#include "tests/platform/user/screen_support.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// One recorded message. The point is in client coordinates for moves and buttons and in screen
// coordinates for the wheel. For WM_CAPTURECHANGED it has no meaning, because lParam is a window
// handle there.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    POINT point;  // from lParam
};

// A top-level window at (100, 100) with two overlapping children; every mouse message is recorded.
class MouseScene : public ::testing::Test {
public:
    void SetUp() override { Build(0); }
    // Tests also call this themselves, followed by Build, to start a case with a fresh scene. It
    // must therefore work more than once and when top is already gone.
    void TearDown() override {
        // A capture left over would draw the mouse messages of the next scene to the wrong window.
        ReleaseCapture();
        if (IsWindow(top)) DestroyWindow(top);
        Pump();
    }
    // Makes new windows without destroying the old ones, so TearDown has to come first when a
    // scene exists. It does not reset transparent or captureOnPress either.
    void Build(UINT childClassStyle, DWORD childStyle = 0) {
        // The procedure reads the members when a message comes, not when it is made, so a test can
        // change transparent or captureOnPress on a scene that is already built.
        auto record = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_MOUSELEAVE || m == WM_CAPTURECHANGED ||
                m == WM_NCLBUTTONDOWN)
                seen.push_back(Seen{h, m, w, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}});
            // HTTRANSPARENT sends the hit test on to the window below. No message comes with a
            // null window, so the default value matches nothing.
            if (m == WM_NCHITTEST && h == transparent) return HTTRANSPARENT;
            // The message is recorded before the capture changes, so the list shows the press or
            // release first and WM_CAPTURECHANGED after it.
            if (m == WM_LBUTTONDOWN && captureOnPress) SetCapture(h);
            if (m == WM_LBUTTONUP && captureOnPress) ReleaseCapture();
            return DefWindowProc(h, m, w, l);
        };
        top = ScreenWindows::Create(record, nullptr, WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 200});
        // a covers (10,10)-(60,60); b, below it in the z-order, covers (40,20)-(120,80).
        a = ScreenWindows::Create(record, top, WS_CHILD | WS_VISIBLE | childStyle, RECT{10, 10, 60, 60},
                                  childClassStyle);
        b = ScreenWindows::Create(record, top, WS_CHILD | WS_VISIBLE | childStyle, RECT{40, 20, 120, 80},
                                  childClassStyle);
        // Creation causes messages of its own; they are handled and dropped so that a test starts
        // with an empty list.
        Pump();
        seen.clear();
    }
    // The position is relative to top, whose corner is at (100, 100) on the screen. The report
    // always names top, as the display knows only top-level windows here; finding the child is
    // what the tests check. It has been delivered by the time this returns.
    void Mouse(UINT message, int x, int y, WPARAM keys = 0) {
        DisplayMouseEvent(top, message, POINT{x, y}, keys);
        Pump();
    }
    // Turns the list into lines such as "a move". A question mark stands for a window outside the
    // current scene.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Seen& s : seen) {
            std::string who = s.window == a ? "a" : s.window == b ? "b" : s.window == top ? "top" : "?";
            out.push_back(who + " " + MessageLog::Name(s.message));
        }
        return out;
    }

    HWND top = nullptr, a = nullptr, b = nullptr;
    HWND transparent = nullptr;
    bool captureOnPress = false;
    std::vector<Seen> seen;
};

TEST_F(MouseScene, TheTopmostWindowUnderThePointGetsClientCoordinates) {
    Mouse(WM_MOUSEMOVE, 50, 30);  // in both a and b: a is above
    Mouse(WM_MOUSEMOVE, 100, 70);  // only b
    Mouse(WM_MOUSEMOVE, 150, 90);  // neither
    ASSERT_EQ(Names(), (std::vector<std::string>{"a move", "b move", "top move"}));
    // The corner of a is (10, 10), so (50, 30) in top becomes (40, 20).
    EXPECT_EQ(seen[0].point.x, 40);
    EXPECT_EQ(seen[0].point.y, 20);
    // The corner of b is (40, 20), so (100, 70) becomes (60, 50).
    EXPECT_EQ(seen[1].point.x, 60);
    EXPECT_EQ(seen[1].point.y, 50);
    EXPECT_EQ(seen[2].point.x, 150);
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    // The cursor position is kept in screen coordinates: 150 + 100 and 90 + 100.
    EXPECT_EQ(cursor.x, 250);
    EXPECT_EQ(cursor.y, 190);

    // The z-order decides: with a at the bottom, b is hit where they overlap.
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    seen.clear();
    Mouse(WM_MOUSEMOVE, 50, 30);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b move"}));
}

TEST_F(MouseScene, HitTestingFollowsZOrderVisibilityAndTransparency) {
    struct Case {
        const char* what;
        // Applied to a fresh scene just before the hit test, so each case differs from the plain
        // one in this step alone.
        std::function<void(MouseScene&)> change;
        POINT screen;
        const char* expected;
    };
    // (150, 130) on the screen is (50, 30) in top, where a and b overlap, so the answer tells
    // which of them won. (290, 190) is (190, 90) in top, outside both children, and (20, 20) lies
    // outside top altogether.
    const Case cases[] = {
        {"a on top", [](MouseScene&) {}, {150, 130}, "a"},
        {"b raised", [](MouseScene& s) { SetWindowPos(s.b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         {150, 130}, "b"},
        {"a hidden", [](MouseScene& s) { ShowWindow(s.a, SW_HIDE); }, {150, 130}, "b"},
        {"a disabled: its parent", [](MouseScene& s) { EnableWindow(s.a, FALSE); }, {150, 130}, "top"},
        {"a transparent", [](MouseScene& s) { s.transparent = s.a; }, {150, 130}, "b"},
        {"outside the children", [](MouseScene&) {}, {290, 190}, "top"},
        {"outside every window", [](MouseScene&) {}, {20, 20}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A raised, hidden or disabled window would carry over into the next case, so the scene is
        // built anew. The transparent handle is cleared by hand because it would name a destroyed
        // window.
        TearDown();
        transparent = nullptr;
        Build(0);
        c.change(*this);
        HWND hit = WindowFromPoint(c.screen);
        std::string name = hit == a ? "a" : hit == b ? "b" : hit == top ? "top" : hit ? "?" : "none";
        EXPECT_EQ(name, c.expected);
    }
    // ChildWindowFromPoint looks at direct children in z-order and keeps hidden ones unless told.
    TearDown();
    transparent = nullptr;
    Build(0);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{50, 30}), a);
    // With the hidden a skipped, b is the next child that contains the point.
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{50, 30}, CWP_SKIPINVISIBLE), b);
    // A point inside the 200 by 100 parent but in no child gives the parent itself; one outside,
    // such as x = 250, gives null.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{190, 90}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{250, 90}), nullptr);
}

TEST_F(MouseScene, ClicksOnADisabledChildGoToItsParentAndTransparentOnesPassThrough) {
    EnableWindow(a, FALSE);
    // (20, 20) lies in a only. The disabled child is not simply skipped in favour of what is below
    // it: its parent gets the click.
    Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    transparent = b;
    // (100, 70) lies in b only, so with b transparent nothing but top is left to take the release.
    Mouse(WM_LBUTTONUP, 100, 70);
    EXPECT_EQ(Names(), (std::vector<std::string>{"top ldown", "top lup"}));
    // The point is relative to top, the window that received it; relative to a it would be 10.
    EXPECT_EQ(seen[0].point.x, 20);
}

TEST_F(MouseScene, TheCaptureWindowGetsEverythingUntilReleased) {
    captureOnPress = true;
    // The press is inside a, and its handler takes the capture, so the moves that follow skip the
    // hit test.
    Mouse(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), a);
    Mouse(WM_MOUSEMOVE, 100, 70, MK_LBUTTON);  // over b
    Mouse(WM_MOUSEMOVE, 500, -40, MK_LBUTTON);  // outside the window altogether
    Mouse(WM_LBUTTONUP, 100, 70);
    Mouse(WM_MOUSEMOVE, 100, 70);
    // The release still goes to a, whose handler then gives the capture up. That brings
    // WM_CAPTURECHANGED, and only the move after it is hit-tested again and reaches b.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a ldown", "a move", "a move", "a lup", "a capturechanged",
                                                 "b move"}));
    // Coordinates stay relative to the capture window, also outside it.
    EXPECT_EQ(seen[1].point.x, 90);
    EXPECT_EQ(seen[1].point.y, 60);
    // 500 - 10 = 490 and -40 - 10 = -50. The packed words have to be read as signed values, or the
    // negative one would turn into a large positive number.
    EXPECT_EQ(seen[2].point.x, 490);
    EXPECT_EQ(seen[2].point.y, -50);
    EXPECT_EQ(GetCapture(), nullptr);

    // Taking the capture from another window tells the loser.
    SetCapture(a);
    seen.clear();
    SetCapture(b);
    // Only the window that loses the capture is told; b gets no message for gaining it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a capturechanged"}));
    EXPECT_EQ(GetCapture(), b);
}

TEST_F(MouseScene, DoubleClicksNeedTheClassStyleTheTimeAndThePlace) {
    // The second press comes afterMs later and dx pixels to the right of the first; second is the
    // line it must leave in the list.
    struct Case {
        const char* what;
        UINT classStyle;
        DWORD afterMs;
        int dx;
        UINT button;
        const char* second;
    };
    // Each of the last three rows breaks one condition alone. 200 ms and one pixel still make a
    // double click; 600 ms or three pixels do not.
    const Case cases[] = {
        {"quick, same place", CS_DBLCLKS, 200, 0, WM_LBUTTONDOWN, "a ldbl"},
        {"right button", CS_DBLCLKS, 200, 1, WM_RBUTTONDOWN, "a rdbl"},
        {"class without CS_DBLCLKS", 0, 200, 0, WM_LBUTTONDOWN, "a ldown"},
        {"too slow", CS_DBLCLKS, 600, 0, WM_LBUTTONDOWN, "a ldown"},
        {"too far", CS_DBLCLKS, 200, 3, WM_LBUTTONDOWN, "a ldown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Time stands still except for Advance, so the result does not depend on how fast the
        // machine runs the test.
        ManualClockScope clock;
        TearDown();
        Build(c.classStyle);
        // Each button's up message is numbered one above its down message, which lets one table
        // serve both buttons.
        UINT up = c.button + 1;
        Mouse(c.button, 20, 20);
        Mouse(up, 20, 20);
        clock.Clock().Advance(c.afterMs);
        Mouse(c.button, 20 + c.dx, 20);
        Mouse(up, 20 + c.dx, 20);
        // Four messages: press, release, second press, release. The one that may turn into a
        // double click is therefore at index 2.
        ASSERT_EQ(Names().size(), 4u);
        EXPECT_EQ(Names()[2], c.second);
    }
    // A third quick click starts over.
    ManualClockScope clock;
    TearDown();
    Build(CS_DBLCLKS);
    for (int i = 0; i < 3; ++i) {
        Mouse(WM_LBUTTONDOWN, 20, 20);
        Mouse(WM_LBUTTONUP, 20, 20);
        clock.Clock().Advance(100);
    }
    // The clicks are 100 ms apart, so the third is quick enough after the second. It is still a
    // plain press, because the second was used up as the end of a double click and cannot begin
    // another.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a ldown", "a lup", "a ldbl", "a lup", "a ldown", "a lup"}));
}

TEST_F(MouseScene, TrackedWindowsGetOneMouseLeave) {
    Mouse(WM_MOUSEMOVE, 20, 20);
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, a, HOVER_DEFAULT};
    // The pointer is over a at this moment, so the request is kept until it leaves.
    ASSERT_TRUE(TrackMouseEvent(&tme));
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
    // TME_QUERY changes nothing; it fills the structure with the current request.
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, a);
    Mouse(WM_MOUSEMOVE, 25, 25);  // still inside
    Mouse(WM_MOUSEMOVE, 100, 70);  // into b
    Mouse(WM_MOUSEMOVE, 20, 20);   // back into a: not tracked any more
    Mouse(WM_MOUSEMOVE, 100, 70);
    // The leave comes before the move that b gets, and only once: the second time the pointer
    // leaves a, no request is active.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a move", "a move", "a leave", "b move", "a move", "b move"}));

    // Leaving the whole window ends the tracking too.
    tme.hwndTrack = b;
    // The last move ended over b, so this request also waits for the pointer to leave.
    ASSERT_TRUE(TrackMouseEvent(&tme));
    seen.clear();
    DisplayMouseLeave(top);
    Pump();
    // The second report must add nothing, because the first one has ended the request.
    DisplayMouseLeave(top);
    Pump();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b leave"}));

    // Tracking a window the pointer is not over says so at once; cancelling stops it.
    seen.clear();
    tme.hwndTrack = a;
    // The pointer has left the window, so a is not under it and the condition already holds.
    ASSERT_TRUE(TrackMouseEvent(&tme));
    Pump();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a leave"}));
    // Brings the pointer back over a first; otherwise the next request would be answered at once
    // instead of waiting to be cancelled.
    Mouse(WM_MOUSEMOVE, 20, 20);
    ASSERT_TRUE(TrackMouseEvent(&tme));
    // TME_CANCEL needs TME_LEAVE beside it to say which kind of tracking ends.
    tme.dwFlags = TME_LEAVE | TME_CANCEL;
    ASSERT_TRUE(TrackMouseEvent(&tme));
    seen.clear();
    Mouse(WM_MOUSEMOVE, 100, 70);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b move"}));
}

TEST_F(MouseScene, TheWheelGoesToTheFocusWindowAndUpToItsParent) {
    SetFocus(a);
    // (150, 90) is over neither child, so a can receive the wheel only because it has the focus.
    // The distance is signed and sits in the high word of wParam.
    DisplayMouseEvent(top, WM_MOUSEWHEEL, POINT{150, 90}, MAKEWPARAM(0, -WHEEL_DELTA));
    Pump();
    // DefWindowProc of a passes it to the top-level window.
    ASSERT_EQ(Names(), (std::vector<std::string>{"a wheel", "top wheel"}));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(seen[0].wParam), -WHEEL_DELTA);
    // 150 + 100: the wheel keeps screen coordinates, and both windows on its way can read it the
    // same way.
    EXPECT_EQ(seen[0].point.x, 250);  // screen coordinates
}

TEST_F(MouseScene, TheCursorComesFromTheClassThroughSetCursor) {
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(hand, nullptr);
    // A stock cursor is recognised by its resource number: 32649 is the hand and 32512 the arrow.
    EXPECT_EQ(GetStockCursorId(hand), 32649u);
    // This changes the class and not just a, so the arrow set further down also undoes it for
    // other windows of that class.
    SetClassLongPtr(a, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand));
    Mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(GetCursor(), hand);
    SetClassLongPtr(a, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursor(nullptr, IDC_ARROW)));
    // The cursor is chosen when the mouse moves over the window, so a further move has to follow
    // the change.
    Mouse(WM_MOUSEMOVE, 21, 20);
    EXPECT_EQ(GetStockCursorId(GetCursor()), 32512u);
}

TEST(Focus, MessagesNameTheOtherWindowAndFollowActivation) {
    MessageLog log;
    // Holds the wParam of each focus message: for WM_SETFOCUS the window that lost the focus, for
    // WM_KILLFOCUS the one that gets it.
    std::vector<WPARAM> others;
    // Passed only for a and b, so the focus messages of top appear in the log but not in others.
    auto note = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_SETFOCUS || m == WM_KILLFOCUS) others.push_back(w);
        return DefWindowProc(h, m, w, l);
    };
    HWND top = ScreenWindows::Create(log.Noting("top", {WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATE}), nullptr,
                                     WS_POPUP, RECT{0, 0, 200, 100});
    HWND a = ScreenWindows::Create(log.Noting("a", {WM_SETFOCUS, WM_KILLFOCUS}, note), top, WS_CHILD | WS_VISIBLE,
                                   RECT{0, 0, 50, 50});
    HWND b = ScreenWindows::Create(log.Noting("b", {WM_SETFOCUS, WM_KILLFOCUS}, note), top, WS_CHILD | WS_VISIBLE,
                                   RECT{50, 0, 100, 50});
    // Showing the window activates it, and DefWindowProc gives it the focus.
    ShowWindow(top, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top);
    // SetFocus returns the window that had the focus before, not the new one.
    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"top activate", "top setfocus", "top killfocus", "a setfocus",
                                                   "a killfocus", "b setfocus"}));
    // In order: a gained it from top, a lost it to b, b gained it from a.
    EXPECT_EQ(others, (std::vector<WPARAM>{reinterpret_cast<WPARAM>(top), reinterpret_cast<WPARAM>(b),
                                           reinterpret_cast<WPARAM>(a)}));
    // Disabling or destroying the focus window takes the focus away.
    log.lines.clear();
    // Disabling leaves no window with the focus, and b is told. Destroying the focus child further
    // down is different, as the focus then moves on to the parent.
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    SetFocus(a);
    DestroyWindow(a);
    // The focus of a destroyed child goes to its parent.
    EXPECT_EQ(GetFocus(), top);
    // After b is disabled nothing has the focus, so giving it to a brings no WM_KILLFOCUS for
    // another window.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"b killfocus", "a setfocus", "a killfocus", "top setfocus"}));

    // Another thread's window cannot take this thread's focus.
    TestThread other([&] { EXPECT_EQ(SetFocus(b), nullptr); });
    other.Join();
    DestroyWindow(top);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST(Activation, AClickInAnInactiveWindowActivatesItAndOwnedWindowsGoWithTheirOwner) {
    MessageLog log;
    HWND first = ScreenWindows::Create(log.Noting("first", {WM_ACTIVATE}), nullptr, WS_POPUP | WS_VISIBLE,
                                       RECT{0, 0, 100, 100});
    // For a WS_POPUP window the parent argument sets the owner; second does not become a child of
    // first.
    HWND second = ScreenWindows::Create(log.Noting("second", {WM_ACTIVATE, WM_MOUSEACTIVATE}), first,
                                        WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100});
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetWindow(second, GW_OWNER), first);
    EXPECT_EQ(GetParent(second), first);  // the owner, for a popup
    EXPECT_EQ(GetTopWindow(nullptr), second);
    // Makes first active and brings it to the front, so that the click below meets an inactive
    // window.
    SetActiveWindow(first);
    EXPECT_EQ(GetTopWindow(nullptr), first);
    log.lines.clear();
    DisplayMouseEvent(second, WM_LBUTTONDOWN, POINT{5, 5}, MK_LBUTTON);
    Pump();
    EXPECT_EQ(GetActiveWindow(), second);
    // The clicked window is asked first. Then first hears that it is no longer active, and second
    // that it now is.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"second mouseactivate", "first activate", "second activate"}));
    // Destroying the owner takes the owned window first.
    DestroyWindow(first);
    EXPECT_FALSE(IsWindow(second));
    Pump();
}

TEST(Keyboard, KeysGoToTheFocusWindowAndTheirStateFollowsTheQueue) {
    std::vector<std::pair<UINT, WPARAM>> got;
    auto note = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Records only key and character messages, so the focus and activation traffic does not
        // disturb the counts.
        if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSCHAR) got.emplace_back(m, w);
        return DefWindowProc(h, m, w, l);
    };
    HWND top = ScreenWindows::Create(note, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND edit = ScreenWindows::Create(note, top, WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20});
    SetFocus(edit);
    Pump();
    // Drops whatever building the windows and moving the focus has recorded.
    got.clear();

    DisplayKeyEvent(top, WM_KEYDOWN, VK_SHIFT, 1);
    // The queue has not been read yet: only the asynchronous state knows.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    // A negative result means the key is down. GetKeyState follows the messages this thread has
    // already taken out, so it still says up before the pump.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    Pump();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    DisplayKeyEvent(top, WM_KEYUP, VK_SHIFT, 1 | KF_REPEAT_BIT | KF_UP_BIT);
    Pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
    // Caps Lock toggles on each press.
    int before = GetKeyState(VK_CAPITAL) & 1;
    // Press and release are both reported; the toggle sits in the low bit and changes on the press
    // alone.
    DisplayKeyEvent(top, WM_KEYDOWN, VK_CAPITAL, 1);
    DisplayKeyEvent(top, WM_KEYUP, VK_CAPITAL, 1 | KF_UP_BIT);
    Pump();
    // Compared with the value read before, because the toggle may already be on when the test
    // begins.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before ^ 1);
    // The second press also puts the toggle back for the tests that follow.
    DisplayKeyEvent(top, WM_KEYDOWN, VK_CAPITAL, 1);
    DisplayKeyEvent(top, WM_KEYUP, VK_CAPITAL, 1 | KF_UP_BIT);
    Pump();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);
    // A down and an up for Shift and for two presses of Caps Lock: 2 + 4 = 6. None of these keys
    // types a character, so no WM_CHAR is among them.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], std::make_pair(WM_KEYDOWN, WPARAM{VK_SHIFT}));

    // With no focus the active window gets the keys.
    SetFocus(nullptr);
    got.clear();
    DisplayKeyEvent(top, WM_KEYDOWN, VK_F5, 1);
    Pump();
    // The key goes to top exactly once, although edit had the focus before.
    EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_F5}}));
    DestroyWindow(top);
}

TEST(Keyboard, TranslateMessageTypesTheCharacterOfTheKey) {
    // The keys in held go down before vk and come up after it. At most one character is expected
    // for each case.
    struct Case {
        std::vector<UINT> held;
        UINT vk;
        int expected;  // -1: no character
    };
    // Shift and Caps Lock cancel each other for a letter, so Q with both gives a small q. Control
    // with a letter gives its place in the alphabet, so C types 3, while Control with 7 types
    // nothing.
    const Case cases[] = {
        {{}, 'A', 'a'},           {{VK_SHIFT}, 'A', 'A'},        {{VK_CAPITAL}, 'Q', 'Q'},
        {{VK_CAPITAL, VK_SHIFT}, 'Q', 'q'}, {{}, '7', '7'},       {{VK_SHIFT}, '7', '&'},
        {{}, VK_SPACE, ' '},      {{}, VK_RETURN, '\r'},         {{}, VK_BACK, 8},
        {{}, VK_ESCAPE, 27},      {{VK_SHIFT}, VK_OEM_2, '?'},   {{}, VK_NUMPAD3, '3'},
        {{VK_CONTROL}, 'C', 3},   {{VK_CONTROL}, '7', -1},       {{}, VK_LEFT, -1},
        {{}, VK_F1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        std::vector<WPARAM> chars;
        HWND top = ScreenWindows::Create(
            [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m == WM_CHAR) chars.push_back(w);
                return DefWindowProc(h, m, w, l);
            },
            nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
        for (UINT k : c.held) DisplayKeyEvent(top, WM_KEYDOWN, k, 1);
        DisplayKeyEvent(top, WM_KEYDOWN, c.vk, 1);
        // Pumped while the held keys are still down, so the key is translated with them in effect.
        Pump();
        DisplayKeyEvent(top, WM_KEYUP, c.vk, 1 | KF_UP_BIT);
        for (UINT k : c.held) DisplayKeyEvent(top, WM_KEYUP, k, 1 | KF_UP_BIT);
        // Caps Lock was toggled on by its press: a second press puts it back.
        for (UINT k : c.held)
            if (k == VK_CAPITAL) {
                DisplayKeyEvent(top, WM_KEYDOWN, k, 1);
                DisplayKeyEvent(top, WM_KEYUP, k, 1 | KF_UP_BIT);
            }
        Pump();
        // No character is a result of its own: the list must be empty and not hold a zero.
        if (c.expected < 0)
            EXPECT_TRUE(chars.empty());
        else
            EXPECT_EQ(chars, (std::vector<WPARAM>{static_cast<WPARAM>(c.expected)}));
        DestroyWindow(top);
    }
}

TEST(Keyboard, TextFromTheDisplayArrivesAsGbkBytesAndIsNotTypedTwice) {
    std::string typed;
    HWND top = ScreenWindows::Create(
        [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // A WM_CHAR carries one byte, so a two-byte character arrives as two messages and is
            // put together again here.
            if (m == WM_CHAR) typed += static_cast<char>(w);
            return DefWindowProc(h, m, w, l);
        },
        nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    // A key whose text the display sends itself makes no WM_CHAR of its own.
    DisplayKeyEvent(top, WM_KEYDOWN, 'A', 1 | DISPLAY_KEY_TEXT_SEPARATE);
    // The three UTF-8 bytes of the character become two GBK bytes on the way to the window.
    DisplayTextInput(top, "a\xE4\xB8\xAD");  // "a中" in UTF-8
    Pump();
    EXPECT_EQ(typed, "a中");  // GBK bytes: the literal is compiled to GBK
    // One byte for the letter and two for the character. If the key press had typed as well, there
    // would be more.
    EXPECT_EQ(typed.size(), 3u);
    DestroyWindow(top);
}

TEST(Keyboard, AltF4AndTheDisplaysCloseAskTheWindowToClose) {
    MessageLog log;
    HWND top = ScreenWindows::Create(log.Noting("top", {WM_SYSCOMMAND, WM_CLOSE}), nullptr, WS_POPUP | WS_VISIBLE,
                                     RECT{0, 0, 10, 10});
    SetFocus(top);
    // The request arrives as a WM_SYSCOMMAND. Default handling turns that into WM_CLOSE and then
    // destroys the window, so a procedure can step in at either message.
    DisplayCloseRequested(top);
    Pump();
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"top syscommand", "top close"}));
    log.lines.clear();
    top = ScreenWindows::Create(log.Noting("top", {WM_SYSCOMMAND, WM_CLOSE}), nullptr, WS_POPUP | WS_VISIBLE,
                                RECT{0, 0, 10, 10});
    // Alt+F4 arrives as a system key with the Alt bit set, and it has to take the same two steps
    // as the close request.
    DisplayKeyEvent(top, WM_SYSKEYDOWN, VK_F4, 1 | KF_ALTDOWN_BIT);
    Pump();
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"top syscommand", "top close"}));
}

TEST(BadInput, IsIgnoredOrKeptInBounds) {
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    // A non-null handle that belongs to no window, so a check for null alone would not stop it.
    HWND bogus = reinterpret_cast<HWND>(uintptr_t{0x7777} << 32);
    DisplayMouseEvent(bogus, WM_LBUTTONDOWN, POINT{1, 1}, MK_LBUTTON);
    DisplayKeyEvent(bogus, WM_KEYDOWN, 'A', 1);
    DisplayKeyEvent(top, WM_PAINT, 0, 0);  // not a key message
    DisplayTextInput(top, "\xFF\xFE");        // not UTF-8: replaced, not lost in the queue
    DisplayTextInput(bogus, "x");
    DisplayMoved(top, RECT{0, 0, -50, -50});
    Pump();
    RECT r;
    ASSERT_TRUE(GetWindowRect(top, &r));
    // The reported width was -50. It is cut to 0, so the right edge equals the left.
    EXPECT_EQ(r.right, 0);  // no negative sizes
    // Sizes that would overflow the rectangle are cut; painting still works.
    ASSERT_TRUE(SetWindowPos(top, nullptr, 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, SWP_NOZORDER));
    ASSERT_TRUE(GetWindowRect(top, &r));
    // Position and size together exceed the range of a LONG. A sum that wrapped round would put
    // the right edge before the left.
    EXPECT_GT(r.right, r.left);
    EXPECT_GT(r.bottom, r.top);
    HDC dc = GetDC(top);
    ASSERT_NE(dc, nullptr);
    // SetPixel returns the colour it has set, so this shows that (5, 5) lies on a surface that can
    // be drawn on, in spite of the huge size asked for.
    EXPECT_EQ(SetPixel(dc, 5, 5, RGB(1, 2, 3)), RGB(1, 2, 3));
    ReleaseDC(top, dc);
    Pump();
    DestroyWindow(top);
    Pump();
}

TEST(Caret, CountsShowsAndHidesPerThread) {
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP, RECT{0, 0, 10, 10});
    CaretState state;
    // Without a caret the call fails, which is how a missing caret is told from a hidden one.
    EXPECT_FALSE(GetCaretState(&state));
    ASSERT_TRUE(CreateCaret(top, nullptr, 2, 14));
    ASSERT_TRUE(GetCaretState(&state));
    // A new caret counts as hidden once, so it takes one ShowCaret to make it appear.
    EXPECT_FALSE(state.visible);
    EXPECT_TRUE(ShowCaret(top));
    ASSERT_TRUE(GetCaretState(&state));
    EXPECT_TRUE(state.visible);
    EXPECT_TRUE(HideCaret(top));
    EXPECT_TRUE(HideCaret(top));
    EXPECT_TRUE(ShowCaret(top));
    GetCaretState(&state);
    EXPECT_FALSE(state.visible);  // hidden twice, shown once
    // The second show makes up for the second hide, and the caret is visible again.
    EXPECT_TRUE(ShowCaret(top));
    SetCaretPos(5, 3);
    POINT p;
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 5);
    GetCaretState(&state);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.height, 14);
    DestroyWindow(top);
    // The caret goes with the window it was made for, although DestroyCaret was not called.
    EXPECT_FALSE(GetCaretState(&state));
}

}  // namespace
