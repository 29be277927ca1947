// The tooltip control on the manual clock with the pointer moved through the headless display: when a
// tip shows and goes, what it says, and that it never takes the activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "platform/display/headless.h"
#include "tests/platform/user/screen_support.h"
#include "tests/platform/user/user_test_support.h"

namespace {

class TooltipTest : public testing::Test {
protected:
    void SetUp() override {
        m_top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, {100, 100, 400, 300}, 0,
                                      GetSysColorBrush(COLOR_BTNFACE));
        ASSERT_NE(m_top, nullptr);
        // A child at (20, 20)-(120, 60) of the top-level window.
        m_child = ScreenWindows::Create(nullptr, m_top, WS_CHILD | WS_VISIBLE, {20, 20, 120, 60}, 0,
                                        GetSysColorBrush(COLOR_WINDOW));
        SetActiveWindow(m_top);
        // Created with no style bits at all. The popup and topmost styles that a later test finds
        // are added by the control itself, and without TTS_ALWAYSTIP it depends on its owner being
        // active.
        m_tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, 0, 0, 0, 0, 0, m_top, nullptr, nullptr, nullptr);
        ASSERT_NE(m_tip, nullptr);
        TOOLINFO info{};
        info.cbSize = sizeof info;
        // TTF_IDISHWND makes uId a window handle, so the whole child is the tool. TTF_SUBCLASS
        // lets the control see that window's mouse messages by itself, so these tests relay
        // nothing.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = m_top;
        info.uId = reinterpret_cast<UINT_PTR>(m_child);
        info.lpszText = const_cast<LPSTR>("Child tip");
        ASSERT_TRUE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
        Pump();
    }
    // The tooltip goes first, while the child it has subclassed still exists.
    void TearDown() override {
        DestroyWindow(m_tip);
        DestroyWindow(m_top);
        Pump();
    }
    // Coordinates are those of the top-level window's client area, also when the point is over the
    // child, which covers (20, 20) to (120, 60).
    void Move(int x, int y) {
        m_display->MouseMove(m_top, x, y);
        Pump();
    }
    void Advance(uint64_t ms) {
        // In steps, as a running loop would see the clock.
        for (uint64_t done = 0; done < ms; done += 50) {
            // The last step is only what remains, so Advance(120) moves by 50, 50 and 20 and pumps
            // after each. Advance(0) neither moves the clock nor pumps.
            m_clock.Clock().Advance(std::min<uint64_t>(50, ms - done));
            Pump();
        }
    }
    bool Shown() { return IsWindowVisible(m_tip) != FALSE; }

    // Members are built in this order and destroyed in reverse, so the manual clock is in place
    // before the display and outlasts it.
    ManualClockScope m_clock;
    ScopedHeadlessDisplay m_display;
    HWND m_top = nullptr;
    HWND m_child = nullptr;
    HWND m_tip = nullptr;
};

TEST_F(TooltipTest, ShowsAfterTheInitialDelayAndGoesAfterTheAutoPopDelay) {
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 5000);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 100);
    struct Step {
        const char* what;
        int x, y;        // -1: no move
        uint64_t after;  // ms advanced after the move
        bool shown;
    };
    // The steps share one tooltip, so each depends on those before it. The move to (32, 31) starts
    // the wait over, and the tip comes at 450 + 50 = 500 ms. Moves inside the tool do not restart
    // the auto-pop time: 4000 ms with a move and 1000 ms more make the 5000 after which it goes.
    const std::vector<Step> steps{
        {"enter the tool", 30, 30, 0, false},
        {"rest not long enough", -1, -1, 450, false},
        {"a move restarts the wait", 32, 31, 450, false},
        {"rested the whole delay", -1, -1, 50, true},
        {"moves inside keep it", 40, 35, 4000, true},
        {"auto-pop", -1, -1, 1000, false},
        {"no second tip while on the tool", 45, 36, 1000, false},
        {"leave the tool: seen within the watch interval", 200, 150, 200, false},
        {"enter again", 50, 40, 500, true},
        {"leave: gone within the watch interval", 200, 150, 100, false},
    };
    for (const Step& step : steps) {
        // A step without a move only lets time pass; x alone decides, as -1 is used for both.
        if (step.x >= 0) Move(step.x, step.y);
        Advance(step.after);
        EXPECT_EQ(Shown(), step.shown) << step.what;
    }
}

TEST_F(TooltipTest, TipIsATopmostPopupBelowThePointerThatLeavesTheActivationAlone) {
    Move(30, 30);
    Advance(500);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(GetActiveWindow(), m_top);
    EXPECT_TRUE(GetWindowLongPtr(m_tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongPtr(m_tip, GWL_STYLE) & WS_POPUP);
    RECT r{};
    GetWindowRect(m_tip, &r);
    // The top-level window is at (100, 100) and the pointer at (30, 30) in it, so the pointer is
    // at (130, 130) on the screen.
    EXPECT_EQ(r.left, 130);       // the pointer's x on the screen
    EXPECT_EQ(r.top, 130 + 20);  // below the pointer
    EXPECT_GT(r.right - r.left, 20);
    // The pointer over the tip still reaches the window below it.
    POINT inTip{r.left + 2, r.top + 2};
    // Hit tests have to look through the tip. If it caught the pointer, the tool would seem to
    // have been left as soon as the pointer was over the tip.
    EXPECT_NE(WindowFromPoint(inTip), m_tip);

    TOOLINFO current{};
    current.cbSize = sizeof current;
    ASSERT_TRUE(SendMessage(m_tip, TTM_GETCURRENTTOOL, 0, reinterpret_cast<LPARAM>(&current)));
    // The tool's uId is the child's handle because it was added with TTF_IDISHWND.
    EXPECT_EQ(current.uId, reinterpret_cast<UINT_PTR>(m_child));
    // Drawn in the info colours with a black frame.
    Pump();
    EXPECT_EQ(m_display->Pixel(m_tip, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(m_display->Pixel(m_tip, 1, 1), GetSysColor(COLOR_INFOBK));
    int ink = 0;
    // Counts dark pixels by their red value, each comparison adding 0 or 1. Starting 2 pixels in
    // keeps out the black frame, which would otherwise count as text.
    for (int y = 2; y < r.bottom - r.top - 2; ++y)
        for (int x = 2; x < r.right - r.left - 2; ++x) ink += GetRValue(m_display->Pixel(m_tip, x, y)) < 0x80;
    EXPECT_GT(ink, 10) << "the text is drawn";
}

TEST_F(TooltipTest, AClickPutsTheTipAwayUntilThePointerLeaves) {
    Move(30, 30);
    Advance(500);
    ASSERT_TRUE(Shown());
    m_display->MouseButton(m_top, WM_LBUTTONDOWN, 30, 30);
    Pump();
    EXPECT_FALSE(Shown());
    m_display->MouseButton(m_top, WM_LBUTTONUP, 30, 30);
    // A move over the tool and twice the initial delay must not bring the tip back after the
    // click.
    Move(31, 31);
    Advance(1000);
    EXPECT_FALSE(Shown());
    // This point is outside the child. The 200 ms that follow give the control time to notice that
    // the pointer has left; only then does a new visit to the tool count.
    Move(300, 150);
    Advance(200);
    Move(31, 31);
    Advance(500);
    EXPECT_TRUE(Shown());
}

TEST_F(TooltipTest, DeactivatedTooltipShowsNothingAndDelaysCanBeSet) {
    SendMessage(m_tip, TTM_ACTIVATE, FALSE, 0);
    Move(30, 30);
    Advance(2000);
    EXPECT_FALSE(Shown());
    SendMessage(m_tip, TTM_ACTIVATE, TRUE, 0);
    // The delay is in the low word of lParam.
    SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(100, 0));
    SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(300, 0));
    // The pointer is still on the tool from before the activation, so it is taken away and brought
    // back to start a fresh wait with the new delays.
    Move(300, 150);
    Advance(200);
    Move(30, 30);
    Advance(50);
    EXPECT_FALSE(Shown());
    Advance(50);
    EXPECT_TRUE(Shown());
    Advance(300);
    EXPECT_FALSE(Shown());
    // Automatic: all three from the initial delay.
    SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(200, 0));
    // The auto-pop delay is ten times the initial one and the reshow delay a fifth of it: 200
    // gives 2000 and 40, in the same proportion as the defaults 500, 5000 and 100.
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2000);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 40);
}

TEST_F(TooltipTest, NoTipWhileTheOwnerIsInactiveUnlessAlwaysTip) {
    HWND other = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, {600, 600, 700, 700});
    SetActiveWindow(other);
    Move(30, 30);
    Advance(1000);
    EXPECT_FALSE(Shown());
    // Adds the bit and keeps the other styles. It is set after creation, so the control has to go
    // by the current style when it decides whether to show.
    SetWindowLongPtr(m_tip, GWL_STYLE, GetWindowLongPtr(m_tip, GWL_STYLE) | TTS_ALWAYSTIP);
    Move(300, 150);
    Advance(200);
    Move(30, 30);
    Advance(500);
    EXPECT_TRUE(Shown());
    // Showing the tip must not bring its owner to the front.
    EXPECT_EQ(GetActiveWindow(), other);
    DestroyWindow(other);
}

TEST_F(TooltipTest, DestroyingTheTooltipGivesTheToolWindowItsProcedureBack) {
    LONG_PTR subclassed = GetWindowLongPtr(m_child, GWLP_WNDPROC);
    // A window made in the same way that is no tool. Its procedure stands for the one the child
    // had before it was subclassed.
    HWND plain = ScreenWindows::Create(nullptr, m_top, WS_CHILD | WS_VISIBLE, {200, 20, 220, 40});
    LONG_PTR original = GetWindowLongPtr(plain, GWLP_WNDPROC);
    EXPECT_NE(subclassed, original);
    DestroyWindow(m_tip);
    // Cleared so that TearDown does not use the handle of a window that is already gone.
    m_tip = nullptr;
    EXPECT_EQ(GetWindowLongPtr(m_child, GWLP_WNDPROC), original);
    // The window still works after that.
    EXPECT_TRUE(SetWindowText(m_child, "still here"));
    char text[32] = {};
    GetWindowText(m_child, text, sizeof text);
    EXPECT_STREQ(text, "still here");
}

// ---- The framework class, with relayed messages as a control's PreTranslateMessage relays them

class RelayHost : public CWnd {
public:
    CToolTipCtrl tip;
    // The tip only gets to look at the message, which then goes on through the base class as
    // usual. The handle is tested first because messages can arrive before the tip is created and
    // after it is destroyed.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (tip.GetSafeHwnd()) tip.RelayEvent(msg);
        return CWnd::PreTranslateMessage(msg);
    }
};

TEST(ToolTipCtrl, RelayedToolRectangleShowsItsTextAndUpdatesIt) {
    ManualClockScope clock;
    ScopedHeadlessDisplay display;
    RelayHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr));
    ::SetActiveWindow(host.m_hWnd);
    ASSERT_TRUE(host.tip.Create(&host));
    host.tip.Activate(FALSE);
    // Returns the previous width, where -1 means that no limit was set.
    EXPECT_EQ(host.tip.SetMaxTipWidth(400), -1);
    EXPECT_EQ(host.tip.GetMaxTipWidth(), 400);
    RECT area{10, 10, 110, 60};
    ASSERT_TRUE(host.tip.AddTool(&host, "\xcc\xe1\xca\xbe", &area, 1));  // "提示"
    // A tool is known by its window and id together, so the same pair is refused even with another
    // text, and the first text stays.
    EXPECT_FALSE(host.tip.AddTool(&host, "again", &area, 1));              // one tool per id
    EXPECT_EQ(host.tip.GetToolCount(), 1);
    CString text;
    host.tip.GetText(text, &host, 1);
    EXPECT_EQ(std::string(text), "\xcc\xe1\xca\xbe");

    // Does the part of the framework's message loop that matters here: PreTranslateMessage comes
    // first, and the message is dispatched only if that did not consume it. Windows without a
    // permanent CWnd are dispatched directly.
    auto pumpRelayed = [] {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            CWnd* target = CWnd::FromHandlePermanent(msg.hwnd);
            if (!target || !target->PreTranslateMessage(&msg)) ::DispatchMessage(&msg);
        }
    };
    auto advance = [&](int ms) {
        for (int done = 0; done < ms; done += 50) {
            // The step is a fixed 50 ms, so a time that is no multiple of 50 is rounded up: 120
            // would advance the clock by 150.
            clock.Clock().Advance(50);
            pumpRelayed();
        }
    };
    display->MouseMove(host.m_hWnd, 20, 20);
    pumpRelayed();
    advance(1000);
    EXPECT_FALSE(::IsWindowVisible(host.tip.m_hWnd)) << "inactive";
    host.tip.Activate(TRUE);
    // A different point from before, relayed after the activation, so that the wait for the tip
    // starts now.
    display->MouseMove(host.m_hWnd, 21, 21);
    pumpRelayed();
    advance(500);
    EXPECT_TRUE(::IsWindowVisible(host.tip.m_hWnd));
    RECT before{};
    ::GetWindowRect(host.tip.m_hWnd, &before);

    // A longer text re-lays the shown tip; a narrow width wraps it onto more lines.
    host.tip.UpdateTipText("a much longer tip text than before", &host, 1);
    host.tip.GetText(text, &host, 1);
    EXPECT_EQ(std::string(text), "a much longer tip text than before");
    RECT wide{};
    ::GetWindowRect(host.tip.m_hWnd, &wide);
    EXPECT_GT(wide.right - wide.left, before.right - before.left);
    host.tip.SetMaxTipWidth(60);
    host.tip.Update();
    RECT narrow{};
    ::GetWindowRect(host.tip.m_hWnd, &narrow);
    // The limit applies to the text; up to 8 pixels more are allowed for what surrounds it.
    EXPECT_LE(narrow.right - narrow.left, 60 + 8);
    // At least two lines. Twice the one-line height counts the space around the text twice, hence
    // the 8 pixels taken off: a one-line tip 20 high would need 32 here.
    EXPECT_GE(narrow.bottom - narrow.top, 2 * (wide.bottom - wide.top) - 8);

    // Off the rectangle: gone.
    display->MouseMove(host.m_hWnd, 200, 150);
    pumpRelayed();
    // The clock has not been advanced since the move, so the relayed message itself has to hide
    // the tip, not a later timer.
    EXPECT_FALSE(::IsWindowVisible(host.tip.m_hWnd));
    host.tip.DelTool(&host, 1);
    EXPECT_EQ(host.tip.GetToolCount(), 0);
    // The tip goes before the host that owns it.
    host.tip.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace
