// The round-result panel: every text it draws (with its place and colour) for the kinds of hands, its
// countdown on the manual clock, its close button and its drag, over a headless table view.
#include "table/result_dlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <unistd.h>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "tests/table/panel_fixture.h"

namespace {

// Runs the real result dialog over the fixture's table view and checks its texts, pixels, timers
// and place. RecordingPanel catches every PutText, so its Paint returns the rows in drawing order
// and a test can compare the whole list. A test calls SetData before Show, which lets the view
// paint, sets the countdown and opens the panel. Mouse and key input goes in through the headless
// display and is handled when Pump runs. Closing is judged from two sides: the panel loses its
// window, and the watched view records the IDT_CLOSE_RESULT timer if one was asked for.
constexpr COLORREF kText = 0x16FFFF;
constexpr COLORREF kOwn = 0x60A4F4;

struct Row {
    std::string text;
    int x, y;
    COLORREF color;
    bool operator==(const Row& o) const { return text == o.text && x == o.x && y == o.y && color == o.color; }
};

// Used by the test library to print rows that differ. The stream is set back to decimal so that
// the coordinates of the next row do not come out in hex.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "(\"" << r.text << "\", " << r.x << ", " << r.y << ", 0x" << std::hex << r.color << std::dec
               << ")";
}

// The panel with every text line it draws kept as (text, x, y, colour), as a recording DC would keep it.
class RecordingPanel : public CResultDlg {
public:
    explicit RecordingPanel(CWnd* owner) : CResultDlg(owner) {}
    std::vector<Row> rows;
    // Atomic because the window procedure sets it on the test's thread while the injecting thread
    // in Drag polls it.
    std::atomic<bool> moving{false};  // its move loop has started
    // Paints the whole panel into a memory DC and gives what was written.
    std::vector<Row> Paint() {
        // The panel's ordinary window paints also pass through PutText, so rows from them must go
        // first.
        rows.clear();
        CClientDC screen(this);
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap canvas;
        // Made compatible with the screen DC, not the memory one: a new memory DC holds a
        // monochrome bitmap, and a canvas made from it would be monochrome too.
        canvas.CreateCompatibleBitmap(&screen, 217, 334);
        CBitmap* old = memory.SelectObject(&canvas);
        DrawPanel(&memory);
        // The canvas is destroyed before the DC, as it was declared later, and GDI does not delete
        // a bitmap that is still selected.
        memory.SelectObject(old);
        return rows;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ENTERSIZEMOVE) moving = true;
        return CResultDlg::WindowProc(message, wParam, lParam);
    }
    // The text is taken by its length, with no terminator assumed, and then passed on so that the
    // pixels are drawn as well.
    void PutText(CDC* dc, int x, int y, const char* text, int length, COLORREF color) override {
        rows.push_back(Row{std::string(text, static_cast<size_t>(length)), x, y, color});
        CResultDlg::PutText(dc, x, y, text, length, color);
    }
};

// A name field has 32 bytes. Shorter names are padded with zeros, a name of 32 bytes or more fills
// the field and leaves no terminator.
void PutName(RESULT_PANEL_DATA& d, int chair, const std::string& name) {
    memset(d.names[chair], 0, 32);
    memcpy(d.names[chair], name.data(), std::min<size_t>(name.size(), 32));
}

class ResultPanelTest : public PanelTableTest<CMainFrame> {
protected:
    void SetUp() override {
        PanelTableTest::SetUp();
        m_panel = new RecordingPanel(m_view);
        ASSERT_TRUE(m_panel->Create(m_view));
    }
    void TearDown() override {
        // The panel goes before the base tears down the frame and the view that own it.
        delete m_panel;
        PanelTableTest::TearDown();
    }
    // Where the view puts the panel.
    POINT Place() const { return POINT{(kWidth - 217) / 2 + 140, (kHeight - 334) / 2 - 20}; }
    void Show(int countdown) {
        Pump();  // the view's own first paint
        m_panel->SetCountdown(countdown);
        // For the 800 by 600 view, Place gives (291 + 140, 133 - 20), which is (431, 113).
        m_panel->ShowAt(Place().x, Place().y, m_view);
        Pump();
    }
    // Panel coordinates in the frame's.
    POINT At(int x, int y) { return InFrame(m_panel, x, y); }
    // Only injects the message. Nothing reacts until the next Pump, so a press and a release can
    // be queued together.
    void Press(UINT message, int x, int y) {
        POINT p = At(x, y);
        m_display->MouseButton(m_frame->GetSafeHwnd(), message, p.x, p.y);
    }
    // A press at `from`, then, once the panel's move loop runs (it waits for the mouse), the moves and
    // the release, injected from another thread as the display would.
    void Drag(POINT from, const std::vector<POINT>& moves, POINT up) {
        // Cleared before the press, or the flag of an earlier drag would let the thread send its
        // moves before this drag's loop runs.
        m_panel->moving = false;
        Press(WM_LBUTTONDOWN, from.x, from.y);
        std::vector<POINT> points;
        // All points are converted before the drag begins, because At depends on where the panel
        // is and the panel moves meanwhile.
        for (POINT p : moves) points.push_back(At(p.x, p.y));
        POINT release = At(up.x, up.y);
        HWND top = m_frame->GetSafeHwnd();
        std::thread display([&] {
            // Waits at most 5000 times 1 ms and then injects anyway, so a press that starts no
            // drag ends in the failed check below and not in a hang.
            for (int i = 0; i < 5000 && !m_panel->moving; ++i) usleep(1000);
            for (POINT p : points) m_display->MouseMove(top, p.x, p.y, MK_LBUTTON);
            m_display->MouseButton(top, WM_LBUTTONUP, release.x, release.y);
        });
        // The panel's move loop runs inside this call and ends with the release from the thread,
        // so the join has to come after it. The second Pump takes whatever is still queued.
        Pump();
        display.join();
        Pump();
        EXPECT_TRUE(m_panel->moving) << "the press started no drag";
    }
    bool Open() const { return m_panel->GetSafeHwnd() && m_panel->IsShown() && m_panel->IsWindowVisible(); }
    // Counts timer messages that reached the view, not timers that are set, so a pending one is
    // not seen until the clock has moved and Pump has run.
    int CloseTimers() const {
        int n = 0;
        for (UINT_PTR id : m_view->timers) n += id == IDT_CLOSE_RESULT;
        return n;
    }

    RecordingPanel* m_panel = nullptr;
};

// ---- The texts

RESULT_PANEL_DATA VoidHand() {
    RESULT_PANEL_DATA d{};
    d.endReason = 0;
    d.levels[0] = 5;
    // Differs from chair 0's level on purpose: chair 1 is named as next banker, yet a void hand
    // must show chair 0's level.
    d.levels[1] = 9;
    d.bankerLevelDrop = 2;  // never shown for a void hand
    d.attackerLevelDrop = 1;
    d.nextBanker = 1;
    PutName(d, 1, "甲");
    return d;
}

TEST_F(ResultPanelTest, AVoidHandShowsNoTrumpAndANewBankerFightAtChairZerosLevel) {
    m_panel->SetData(VoidHand());
    Show(-1);
    // Level 5 is drawn as "６", one above the stored number, and chair 1's 9 appears nowhere. Own
    // chair 2 is the one row in the kOwn colour.
    std::vector<Row> expected = {
        {"无人叫主：流局", 35, 60, kText},
        {"下一局：重新抢庄", 35, 85, kText},
        {"打：６", 35, 102, kText},
        {"总输赢积分：", 35, 127, kText},
        {"玩家100：0分", 35, 144, kText},
        {"玩家101：0分", 35, 161, kText},
        {"玩家102：0分", 35, 178, kOwn},
        {"玩家103：0分", 35, 195, kText},
    };
    EXPECT_EQ(m_panel->Paint(), expected);
}

TEST_F(ResultPanelTest, ARoundOfLevelsDoneShowsTheNewBankerFightEvenWithTrumpCalled) {
    RESULT_PANEL_DATA d{};
    d.endReason = 1;
    d.completedRounds = 1;
    d.bottomPoints = 10;
    d.bottomMultiplier = 2;
    d.attackerPoints = 60;
    d.scores[0] = 5;
    d.scores[1] = -5;
    d.scores[2] = 5;
    d.scores[3] = -5;
    d.levels[0] = 13;
    d.bankerLevelDrop = 1;
    m_panel->SetData(d);
    Show(-1);
    // The bottom is worth 10 × 2 = 20, so the first row shows 60 - 20 = 40. Level 13 is drawn as
    // the ace, and nextBanker, left at 0, adds no banker's name.
    std::vector<Row> expected = {
        {"闲家牌面得分：40", 35, 60, kText},
        {"闲家总得分：60", 35, 77, kText},
        {"下一局：重新抢庄", 35, 102, kText},
        {"打：Ａ", 35, 119, kText},
        {"庄家退1 级", 35, 136, kText},
        {"庄家打过A奖励5分", 35, 153, kText},
        {"总输赢积分：", 35, 178, kText},
        {"玩家100：5分", 35, 195, kText},
        {"玩家101：-5分", 35, 212, kText},
        {"玩家102：5分", 35, 229, kOwn},
        {"玩家103：-5分", 35, 246, kText},
    };
    EXPECT_EQ(m_panel->Paint(), expected);
}

RESULT_PANEL_DATA NormalHand() {
    RESULT_PANEL_DATA d{};
    d.endReason = 2;
    d.bottomPoints = 15;
    d.bottomMultiplier = 4;
    // This is the total that the rows take apart: 15 × 4 = 60 from the bottom and -10 from the
    // throws leave 100 - 60 + 10 = 50 for the first row.
    d.attackerPoints = 100;
    d.throwBalance = -10;
    d.nextBanker = 3;
    d.levels[0] = 3;
    d.levels[3] = 14;  // no such level: no name
    d.attackerLevelDrop = 2;
    d.scores[0] = 10;
    d.scores[1] = -10;
    d.scores[2] = 10;
    d.scores[3] = -10;
    // A full 32-byte name with the next int right behind it.
    std::string full;
    for (int i = 0; i < 16; ++i) full += "张";
    PutName(d, 3, full);
    // Nonzero bytes right after a name without terminator: a reader that ran past the 32 bytes
    // would carry them into the banker's row and break the comparison.
    d.bankerSideWon = 0x41414141;
    return d;
}

TEST_F(ResultPanelTest, ANormalHandShowsHowThePointsWereMadeTheNextBankerAndTheCountdown) {
    m_panel->SetData(NormalHand());
    Show(15);
    std::string full;
    for (int i = 0; i < 16; ++i) full += "张";
    // Rows within a group are 17 apart and a new group starts 25 below the last row, as from 111
    // to 136. The two level texts share the row at 170, at x 35 and 111.
    std::vector<Row> expected = {
        {"闲家牌面得分：50", 35, 60, kText},
        {"闲家扣底得分：15×4=60", 35, 77, kText},
        {"甩牌失败得分：-10", 35, 94, kText},
        {"闲家总得分：100", 35, 111, kText},
        {"下一局：", 35, 136, kText},
        {"庄：" + full, 35, 153, kText},
        {"庄打：", 35, 170, kText},
        {"闲打：４", 111, 170, kText},
        {"闲家退2 级", 35, 187, kText},
        {"总输赢积分：", 35, 212, kText},
        {"玩家100：10分", 35, 229, kText},
        {"玩家101：-10分", 35, 246, kText},
        {"玩家102：10分", 35, 263, kOwn},
        {"玩家103：-10分", 35, 280, kText},
        {"15", 177, 301, kText},
    };
    EXPECT_EQ(m_panel->Paint(), expected);
}

TEST_F(ResultPanelTest, AnUnknownNextBankerLeavesTheNameAndLevelsBlank) {
    RESULT_PANEL_DATA d = NormalHand();
    // Only chairs 0 to 3 exist. The labels must still be drawn, with nothing after them.
    d.nextBanker = 7;
    PutName(d, 3, "乙");
    m_panel->SetData(d);
    Show(-1);
    std::vector<Row> rows = m_panel->Paint();
    // Stops here if rows are missing, since the next lines index up to rows[7].
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[5], (Row{"庄：", 35, 153, kText}));
    EXPECT_EQ(rows[6], (Row{"庄打：", 35, 170, kText}));
    EXPECT_EQ(rows[7], (Row{"闲打：", 111, 170, kText}));
}

TEST_F(ResultPanelTest, ThePanelShowsItsPicturesAndTheTableThroughItsCutCorners) {
    m_panel->SetData(VoidHand());
    POINT at = Place();
    HWND top = m_frame->GetSafeHwnd();
    // The table's own pixels where the corner and the notch will be (the cloth is no single colour).
    Pump();
    auto tableAt = [&](int x, int y) {
        POINT p = InFrame(m_view, at.x + x, at.y + y);
        return m_display->Pixel(top, p.x, p.y);
    };
    // Read before Show, because afterwards these points can only be read through the panel's
    // outline.
    const COLORREF corner = tableAt(1, 1), farCorner = tableAt(216, 333), notch = tableAt(0, 44);
    Show(-1);
    auto pixel = [&](int x, int y) {
        POINT p = At(x, y);
        return m_display->Pixel(top, p.x, p.y);
    };
    // The brush where the picture is magenta, the picture's dark frame, the button's face.
    EXPECT_EQ(pixel(150, 250), COLORREF(0x435933));
    // RGB takes red first, while the plain COLORREF literal above has blue in its high byte.
    EXPECT_EQ(pixel(3, 200), RGB(0x1C, 0x26, 0x20));
    EXPECT_EQ(pixel(80, 320), RGB(0x8A, 0x3A, 0x22));
    // The cut corners and the notch show the table as it was there.
    EXPECT_EQ(pixel(1, 1), corner);
    EXPECT_EQ(pixel(216, 333), farCorner);
    EXPECT_EQ(pixel(0, 44), notch);
    // Shows that the cut corner differs from the panel's own picture; if both had one colour, the
    // checks above would prove nothing.
    EXPECT_NE(pixel(1, 1), pixel(8, 1));
}

// ---- The countdown

TEST_F(ResultPanelTest, TheCountdownShowsFifteenToZeroThenClosesAndAsksTheView) {
    ManualClock clock(1000);
    // Set before the panel opens, so that its timers are measured on the manual clock from the
    // start.
    IClock* previous = SetClock(&clock);
    m_panel->SetData(NormalHand());
    Show(15);
    // Fifteen ticks lead from 15 down to 0, and at 0 the panel is still open. It takes the
    // sixteenth tick to close it.
    for (int i = 0; i < 15; ++i) {
        m_panel->Tick();
        EXPECT_EQ(m_panel->GetCountdown(), 14 - i);
        ASSERT_TRUE(Open()) << "tick " << i + 1;
    }
    std::vector<Row> rows = m_panel->Paint();
    EXPECT_EQ(rows.back(), (Row{"0", 177, 301, kText}));
    m_panel->Tick();
    EXPECT_FALSE(m_panel->IsShown());
    EXPECT_EQ(m_panel->GetSafeHwnd(), nullptr);
    EXPECT_EQ(CloseTimers(), 0) << "not before its 10 ms";
    // The view is told by a timer of 10 ms, not at once, so the clock has to reach it before Pump
    // can deliver the message.
    clock.Advance(10);
    Pump();
    EXPECT_EQ(CloseTimers(), 1);
    // Once closed, ticks reach nothing.
    m_panel->Tick();
    m_panel->Tick();
    clock.Advance(100);
    Pump();
    EXPECT_EQ(CloseTimers(), 1);
    // A closed panel reads -1, the same value as a panel shown without a countdown.
    EXPECT_EQ(m_panel->GetCountdown(), -1);
    SetClock(previous);
}

TEST_F(ResultPanelTest, WithoutACountdownNoNumberIsDrawnAndTheTicksNeverClose) {
    ManualClock clock(1000);
    IClock* previous = SetClock(&clock);
    m_panel->SetData(NormalHand());
    Show(-1);
    // -1 means no countdown and must not be counted down further; 40 ticks are far more than the
    // 16 that close a panel started at 15.
    for (int i = 0; i < 40; ++i) m_panel->Tick();
    clock.Advance(100);
    Pump();
    EXPECT_TRUE(Open());
    EXPECT_EQ(m_panel->GetCountdown(), -1);
    EXPECT_EQ(CloseTimers(), 0);
    // x 177 is the countdown's column; the other texts start at 35 or 111.
    for (const Row& r : m_panel->Paint()) EXPECT_NE(r.x, 177) << r;
    SetClock(previous);
}

TEST_F(ResultPanelTest, ATickAfterTheButtonClosedItDoesNothing) {
    ManualClock clock(1000);
    IClock* previous = SetClock(&clock);
    m_panel->SetData(NormalHand());
    Show(15);
    Press(WM_LBUTTONDOWN, 100, 310);
    Press(WM_LBUTTONUP, 100, 310);
    Pump();
    ASSERT_FALSE(m_panel->IsShown());
    // Twenty ticks would have run out a countdown of 15, so a panel that still counted would ask
    // the view a second time and make the timer count 2.
    for (int i = 0; i < 20; ++i) m_panel->Tick();
    clock.Advance(100);
    Pump();
    EXPECT_EQ(CloseTimers(), 1);
    EXPECT_EQ(m_panel->GetSafeHwnd(), nullptr);
    SetClock(previous);
}

// ---- The mouse and the keys

TEST_F(ResultPanelTest, TheButtonLightsUnderTheMouseAndPressesDown) {
    m_panel->SetData(VoidHand());
    Show(-1);
    POINT p = At(100, 310);
    m_display->MouseMove(m_frame->GetSafeHwnd(), p.x, p.y);
    Pump();
    // The states seen here are 3 with the mouse over the button, 0 with it away and 1 while
    // pressed.
    EXPECT_EQ(m_panel->GetButtonState(), 3);
    p = At(100, 200);
    m_display->MouseMove(m_frame->GetSafeHwnd(), p.x, p.y);
    Pump();
    EXPECT_EQ(m_panel->GetButtonState(), 0);
    Press(WM_LBUTTONDOWN, 100, 310);
    Pump();
    EXPECT_EQ(m_panel->GetButtonState(), 1);
    // The press alone must not close; that waits for the release.
    EXPECT_TRUE(Open());
}

TEST_F(ResultPanelTest, PressAndReleaseOnTheButtonCloses) {
    ManualClock clock(1000);
    IClock* previous = SetClock(&clock);
    m_panel->SetData(VoidHand());
    Show(-1);
    Press(WM_LBUTTONDOWN, 100, 310);
    Press(WM_LBUTTONUP, 100, 310);
    Pump();
    EXPECT_FALSE(m_panel->IsShown());
    EXPECT_EQ(m_panel->GetSafeHwnd(), nullptr);
    clock.Advance(10);
    Pump();
    EXPECT_EQ(CloseTimers(), 1);
    SetClock(previous);
}

TEST_F(ResultPanelTest, APressElsewhereThenAReleaseOnTheButtonDoesNotClose) {
    m_panel->SetData(VoidHand());
    Show(-1);
    // (100, 200) is above the close button, so the press takes hold of the panel. The release
    // point lies on the button as the panel stood before the drag.
    Drag(POINT{100, 200}, {POINT{100, 310}}, POINT{100, 310});
    EXPECT_TRUE(Open());
    // The release ended a drag, and the button was never pressed.
    Press(WM_LBUTTONUP, 100, 310);
    Pump();
    EXPECT_TRUE(Open());
    EXPECT_EQ(CloseTimers(), 0);
}

TEST_F(ResultPanelTest, EnterAndEscapeNeverClose) {
    m_panel->SetData(VoidHand());
    Show(15);
    m_panel->SetFocus();
    // Keys go to the window with the focus, so without it the test would pass with keys that never
    // reached the panel.
    ASSERT_EQ(GetFocus(), m_panel->GetSafeHwnd());
    for (UINT key : {UINT(VK_RETURN), UINT(VK_ESCAPE), UINT(VK_RETURN)}) {
        m_display->Key(m_frame->GetSafeHwnd(), key);
        Pump();
        EXPECT_TRUE(Open()) << key;
    }
    EXPECT_EQ(CloseTimers(), 0);
    // Sent straight as the dialog keys' commands they are ignored too.
    m_panel->SendMessage(WM_COMMAND, IDOK, 0);
    m_panel->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(Open());
}

TEST_F(ResultPanelTest, AClickOnACutCornerReachesTheTableView) {
    m_panel->SetData(VoidHand());
    Show(-1);
    // Drops presses from the setup, so that the one counted below is this click.
    m_view->presses.clear();
    POINT p = At(1, 1);
    m_display->Click(m_frame->GetSafeHwnd(), p.x, p.y);
    Pump();
    ASSERT_EQ(m_view->presses.size(), 1u);
    // The view gets the press in its own client coordinates, hence the panel's place plus 1.
    EXPECT_EQ(m_view->presses[0].x, Place().x + 1);
    EXPECT_EQ(m_view->presses[0].y, Place().y + 1);
    // Inside the outline the panel takes it.
    p = At(20, 100);
    m_display->Click(m_frame->GetSafeHwnd(), p.x, p.y);
    Pump();
    EXPECT_EQ(m_view->presses.size(), 1u);
}

TEST_F(ResultPanelTest, ADragMovesThePanelAndKeepsItInsideTheView) {
    m_panel->SetData(VoidHand());
    Show(-1);
    // The second point is 2000 pixels beyond the view, so the panel has to stop with its right and
    // bottom edges on the view's edges, its size unchanged.
    Drag(POINT{100, 150}, {POINT{60, 120}, POINT{100 + 2000, 150 + 2000}}, POINT{100 + 2000, 150 + 2000});
    ASSERT_TRUE(Open());
    CRect inView;
    m_panel->GetWindowRect(&inView);
    m_view->ScreenToClient(&inView);
    CRect client;
    m_view->GetClientRect(&client);
    EXPECT_EQ(inView.right, client.right);
    EXPECT_EQ(inView.bottom, client.bottom);
    EXPECT_EQ(inView.Width(), 217);
    EXPECT_EQ(inView.Height(), 334);
    // And back the other way, up to the top left corner.
    Drag(POINT{100, 150}, {POINT{100 - 3000, 150 - 3000}}, POINT{100 - 3000, 150 - 3000});
    m_panel->GetWindowRect(&inView);
    m_view->ScreenToClient(&inView);
    EXPECT_EQ(inView.left, 0);
    EXPECT_EQ(inView.top, 0);
}

TEST_F(ResultPanelTest, ShowingTwiceKeepsTheFirstPlaceAndTheViewCanCloseIt) {
    m_panel->SetData(VoidHand());
    Show(-1);
    // The panel is already open, so the new place (5, 5) must be ignored.
    m_panel->ShowAt(5, 5, m_view);
    CRect r;
    m_panel->GetWindowRect(&r);
    m_view->ScreenToClient(&r);
    EXPECT_EQ(r.left, Place().x);
    // Here the view itself closes the panel and needs no message about it, unlike the button and
    // the countdown. The repeated call at the end finds no window and must change nothing.
    m_panel->ClosePanel();
    EXPECT_EQ(m_panel->GetSafeHwnd(), nullptr);
    EXPECT_EQ(CloseTimers(), 0) << "closed by the view: no timer";
    m_panel->ClosePanel();
}

TEST(ResultPanelGeometry, TheOutlineCutsTheCornersAndNotchesTheSides) {
    int count = 0;
    const POINT* outline = CResultDlg::GetOutline(&count);
    ASSERT_EQ(count, 14);
    CRgn region;
    ASSERT_TRUE(region.CreatePolygonRgn(outline, count, ALTERNATE));
    // One point near each corner and one on each side at y 44 must lie outside, while points on
    // the straight parts of the edges lie inside.
    EXPECT_FALSE(region.PtInRegion(1, 1));
    EXPECT_FALSE(region.PtInRegion(215, 1));
    EXPECT_FALSE(region.PtInRegion(1, 332));
    EXPECT_FALSE(region.PtInRegion(215, 332));
    EXPECT_FALSE(region.PtInRegion(0, 44));
    EXPECT_FALSE(region.PtInRegion(216, 44));
    EXPECT_TRUE(region.PtInRegion(108, 1));
    EXPECT_TRUE(region.PtInRegion(1, 100));
    EXPECT_TRUE(region.PtInRegion(108, 333));
    EXPECT_EQ(CRect(CResultDlg::GetClientArea()), CRect(0, 0, 217, 334));
    // The tests press the button at (100, 310), inside this rectangle. The corner of the
    // countdown's one, (177, 301), is where its number is drawn.
    EXPECT_EQ(CRect(CResultDlg::GetCloseRect()), CRect(77, 296, 139, 324));
    EXPECT_EQ(CRect(CResultDlg::GetCountdownRect()), CRect(177, 301, 197, 321));
}

}  // namespace
