// The score panel beside the table, headless: the score list, the tab strip and its return to the
// default tab, the captured point cards and their page, and the advert page's navigation.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/notify_ids.h"
#include "app/round_state.h"
#include "platform/base/clock.h"
#include "platform/display/fake_web_engine.h"
#include "platform/display/headless.h"
#include "platform/user/web_engine.h"
#include "table/table_view.h"
#include "table/table_view2.h"
#include "tests/app/config_home.h"
#include "tests/support/notify_seeds.h"
#include "tests/table/table_fixture.h"

namespace {

// The size of the panel's client area, which SetUp checks once the panel is placed. The expected
// page rectangles and corner pixels in the tests are computed from these two numbers.
constexpr int kPanelW = 260, kPanelH = 300;
constexpr int kTableW = 800, kTableH = 600;
constexpr COLORREF kBack = RGB(30, 60, 90);

// Ranks from "2" (0) to "A" (12); suits from diamonds (0) to spades (3).
int Card(int suit, int rank) {
    // Each suit takes 26 codes while a rank ends at 12, so this yields just the lower 13 codes of
    // a suit. The spade king is 3 * 26 + 11 = 89 and the heart five 2 * 26 + 3 = 55.
    return suit * 26 + rank;
}
constexpr int kFive = 3, kTen = 8, kKing = 11;
const int kSpadeKing = Card(3, kKing);   // 10 points, row 0
const int kHeartFive = Card(2, kFive);   // 5 points, row 1
// This card and the ten below add 20 points between them, so the four cards together make 35.
const int kClubKing = Card(1, kKing);    // row 2
const int kDiamondTen = Card(0, kTen);   // row 3

// Dispatches what is queued on this thread and returns as soon as the queue is empty, so a test
// never blocks here. Posted messages and due timers arrive through this call; SendMessage goes
// past it.
void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The frame with the table view and the panel beside it, the card-image module in a lobby folder.
class ScorePanelTest : public ::testing::Test {
protected:
    // Read from SetUp and not from a constructor: by then the object is complete, so the override
    // of a derived fixture takes effect.
    virtual bool SystemSeating() const { return false; }

    void SetUp() override {
        // The fake engine goes in before the app and the windows exist, and TearDown takes it out
        // only after the frame is destroyed.
        SetWebEngine(&m_engine);
        std::filesystem::copy_file(MAVO_CARD_MODULE, m_lobby.File("zqcardres.dll"));
        // The settings name a lobby.exe that SetUp does not create; its folder is the one that has
        // just received the card module. The file is written before the app object is made, in the
        // folder XDG_CONFIG_HOME already points at.
        WriteText(m_config.File("qnvt.ini"), "[SYSTEM]\nExePath=" + m_lobby.File("lobby.exe") + "\n");
        m_app = std::make_unique<CMavoApp>();
        SESSION_ARGS args;
        // User 102 sits in chair 2, in line with the names the score list tests expect: 玩家100 in
        // chair 0, 玩家102 in chair 2 and 玩家103 in chair 3.
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        args.roomOptionsB = SystemSeating() ? ROOMB_SYSTEM_SEATING : 0;
        m_app->GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        // The snapshot's room record comes first and decides the room's options.
        PutInt(snapshot, offsetof(LOBBY_ROOM_INFO, optionsB), SystemSeating() ? ROOMB_SYSTEM_SEATING : 0);
        // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, which for this reason checks its pointers before using them.
        ASSERT_TRUE(m_app->GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        ASSERT_EQ(m_app->GetRoster().IsSystemSeating(), SystemSeating() ? TRUE : FALSE);
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_POPUP, CRect(0, 0, kTableW + kPanelW, kTableH)));
        m_view = new CTableView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kTableW, kTableH), m_frame,
                                   AFX_IDW_PANE_FIRST, nullptr));
        m_view->MoveWindow(1, 1, kTableW - 2, kTableH - 2);
        m_frame->SetActiveView(m_view);
        m_app->m_pMainWnd = m_frame;
        // The seat panels take their names from the roster's chair records, so this follows the
        // snapshot, and a test that changes a record has to call it again.
        m_view->GetSeats().LoadSeats();
        // A plain colour and no bitmap: wherever a page draws nothing, the paint tests can look
        // for exactly kBack.
        m_view->SetBackground(kBack, nullptr);
        m_panel = new CTableView2;
        ASSERT_TRUE(m_panel->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(kTableW, 0, kTableW + kPanelW, kPanelH),
                                    m_frame, AFX_IDW_PANE_FIRST + 1, nullptr));
        // The pane base widens itself by a pixel on every side.
        m_panel->MoveWindow(kTableW + 1, 1, kPanelW - 2, kPanelH - 2);
        // The views were created by hand, without a document that would trigger the initial
        // update, so the fixture makes the call itself.
        m_panel->OnInitialUpdate();
        CRect client;
        m_panel->GetClientRect(&client);
        ASSERT_EQ(client.Width(), kPanelW);
        ASSERT_EQ(client.Height(), kPanelH);
    }
    void TearDown() override {
        // The app must not keep a pointer to the frame that the next line destroys.
        if (m_app) m_app->m_pMainWnd = nullptr;
        if (m_frame) m_frame->DestroyWindow();
        // Messages left behind by the destruction are dispatched first, then the engine finishes
        // its pending work while it is still installed. The app object goes last, after the
        // windows that used it.
        Pump();
        m_engine.Settle();
        SetWebEngine(nullptr);
        m_app.reset();
    }

    CListCtrl& List() { return m_panel->GetScoreList(); }
    // Asks for column after column until the list refuses one, so a list without columns gives 0.
    // Only the width is requested, which needs no text buffer.
    int Columns() {
        int n = 0;
        LVCOLUMN column{};
        column.mask = LVCF_WIDTH;
        while (List().GetColumn(n, &column)) ++n;
        return n;
    }
    std::vector<std::string> Row(int row) {
        std::vector<std::string> texts;
        for (int col = 0; col < Columns(); ++col) texts.push_back(List().GetItemText(row, col).GetString());
        return texts;
    }
    // A report-style list makes its rows at least as high as its small images, so this height is
    // the means of setting the row height. The result is 0 without an image list, which keeps that
    // case apart from the least height of 1.
    int SmallImageHeight() {
        CImageList* images = List().GetImageList(LVSIL_SMALL);
        int cx = 0, cy = 0;
        if (images) ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy);
        return cy;
    }
    // Sent, not posted: the list window exists and is filled when this returns.
    void Ready() { m_panel->SendMessage(WM_TABLE_READY, 0, 0); }
    // A y of 10 lies within the tab strip, so the point hits the caption area whichever tab is
    // current.
    CPoint TabCentre(int i) { return CPoint(m_panel->GetTabLeft(i) + m_panel->GetTabWidth(i) / 2, 10); }
    // Just the button press, delivered directly; no release follows and the real cursor does not
    // move.
    void Click(CPoint p) { m_panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    // Draws into the given canvas without a WM_PAINT, so the window's own update region plays no
    // part.
    void Paint(ViewCanvas& canvas) { m_panel->OnDraw(canvas.Dc()); }
    // Counts the scripts that equal the ranking click word for word; other scripts the page
    // control may run do not disturb the number.
    size_t ClickScripts() {
        const std::string click = CGameHtmlCtrl::BuildClickScript("刷新排名");
        size_t n = 0;
        for (const std::string& s : m_engine.Scripts()) n += s == click;
        return n;
    }

    // The order of these members matters. The display is constructed first and destroyed last, and
    // m_config has to stand before m_configHome, whose initializer reads its path.
    ScopedHeadlessDisplay m_display;
    FakeWebEngine m_engine;
    TempFolder m_config;
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_config.Path().c_str()};
    TempFolder m_lobby;
    std::unique_ptr<CMavoApp> m_app;
    // Plain pointers, because in MFC frames and views delete themselves when their windows are
    // destroyed. Destroying the frame takes both child views with it.
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
    CTableView2* m_panel = nullptr;
};

class SystemSeatingPanelTest : public ScorePanelTest {
protected:
    bool SystemSeating() const override { return true; }
};

// ---- The score list

TEST_F(ScorePanelTest, TheHistoryAndTotalsAreOneBlockThatTheHooksHandOut) {
    EXPECT_EQ(m_panel->GetRoundHistory(), &m_panel->scores.history[0][0]);
    // The hooks hand out bare int pointers, so the layout is part of the interface. Round 3 of
    // chair 2 lies at 2 * 100 + 3 = 203, and the totals begin right behind the last history value.
    EXPECT_EQ(m_panel->GetRoundTotals(), m_panel->GetRoundHistory() + kScoreHistoryInts) << "contiguous";
    EXPECT_EQ(&m_panel->scores.history[1][0], m_panel->GetRoundHistory() + 100) << "chair-major";
    for (int v : m_panel->scores.totals) EXPECT_EQ(v, 0);
    // Called through the base class to show that the panel really overrides the hook.
    CScorePanelHooks* hooks = m_panel;
    EXPECT_EQ(hooks->GetPageWindow(), m_panel->GetSafeHwnd());
}

TEST_F(ScorePanelTest, TheListIsReportStyleWithoutHeaderWithGridLinesAndItsColours) {
    EXPECT_EQ(List().GetSafeHwnd(), nullptr) << "made when the table is ready";
    Ready();
    ASSERT_NE(List().GetSafeHwnd(), nullptr);
    EXPECT_EQ(List().GetDlgCtrlID(), static_cast<int>(IDC_SCORE_LIST));
    const DWORD style = List().GetStyle();
    // The list type is a value of several bits and not a flag, so it is masked and compared; the
    // flags after it can be tested one by one.
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_NOCOLUMNHEADER);
    EXPECT_TRUE(style & WS_BORDER);
    EXPECT_TRUE(List().GetExtendedStyle() & LVS_EX_GRIDLINES);
    EXPECT_EQ(List().GetBkColor(), kScoreListColor);
    // Text has a background colour of its own in a list control. Unless it equals the list's
    // colour, each text would stand in a differently coloured box.
    EXPECT_EQ(List().GetTextBkColor(), kScoreListColor);
    LVCOLUMN column{};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    ASSERT_TRUE(List().GetColumn(0, &column));
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER);
    // At 7 pixels a byte, a name needs 11 bytes, or 77 pixels, before it outgrows the least width
    // of 75.
    EXPECT_EQ(column.cx, 75) << "\"玩家100\" is 7 bytes: 49 pixels, below the least";
    EXPECT_EQ(List().GetColumnWidth(1), 75);
    EXPECT_EQ(List().GetColumnWidth(2), 60);
    EXPECT_EQ(List().GetColumnWidth(4), 60);
}

TEST_F(ScorePanelTest, FillScoreListShowsRoundsNewestFirstForSeatedChairs) {
    Ready();
    for (int chair = 0; chair < 4; ++chair) {
        m_panel->scores.totals[chair] = 1000 * (chair + 1);
        // Rounds count from 1 and slot 0 stays unused. Each value names its own place, such as 204
        // for chair 2 in round 4, so a mixed-up chair or round shows in the text.
        for (int round = 1; round < kScoreRounds; ++round) m_panel->scores.history[chair][round] = chair * 100 + round;
    }
    // Chair 1 leaves: its record goes, the seat panels lose its name.
    memset(m_app->GetRoster().GetChairRecord(1), 0, sizeof(USER_RECORD));
    m_view->GetSeats().LoadSeats();

    // n counts the round in play too, so rounds n - 1 down to 1 are listed after the name and the
    // total. For 5 these are rounds 4 to 1 in columns 2 to 5, six columns in all. Fewer than 4
    // rounds still give five columns, with empty texts in the spare ones.
    struct Case {
        int n;
        int columns;
        std::vector<std::string> header;  // the first columns of row 0
        std::vector<std::string> chair2;  // the first columns of chair 2's row
    };
    const Case cases[] = {
        {1, 5, {"用户名", "累计积分", "", "", ""}, {"玩家102", "3000", "", "", ""}},
        {4, 5, {"用户名", "累计积分", "第3局", "第2局", "第1局"}, {"玩家102", "3000", "203", "202", "201"}},
        {5, 6, {"用户名", "累计积分", "第4局", "第3局", "第2局", "第1局"}, {"玩家102", "3000", "204", "203", "202", "201"}},
        {99, 100, {"用户名", "累计积分", "第98局", "第97局"}, {"玩家102", "3000", "298", "297"}},
        // Above 99 the list stays as it was.
        {100, 100, {"用户名", "累计积分", "第98局", "第97局"}, {"玩家102", "3000", "298", "297"}},
        // Fewer rounds again: the columns go back.
        {4, 5, {"用户名", "累计积分", "第3局", "第2局", "第1局"}, {"玩家102", "3000", "203", "202", "201"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The second pass shows that filling replaces the rows and columns instead of adding to
        // them.
        for (int twice = 0; twice < 2; ++twice) {
            m_panel->FillScoreList(c.n);
            ASSERT_EQ(Columns(), c.columns);
            ASSERT_EQ(List().GetItemCount(), 4) << "the header row and chairs 0, 2 and 3";
            // An empty chair takes no row and the rows close up behind it: row 1 is chair 0, row 2
            // is chair 2 and row 3 is chair 3.
            std::vector<std::string> header = Row(0), chair2 = Row(2);
            // Cut to the columns the case lists, since 100 columns would be too long to write out.
            // The column count itself was checked above.
            header.resize(c.header.size());
            chair2.resize(c.chair2.size());
            EXPECT_EQ(header, c.header);
            EXPECT_EQ(chair2, c.chair2);
            EXPECT_EQ(List().GetItemText(1, 0), "玩家100");
            EXPECT_EQ(List().GetItemText(3, 0), "玩家103");
            EXPECT_EQ(List().GetItemText(3, 1), "4000") << "each row its own chair's total";
        }
    }
    // The last case left four rounds, so the list is filled once more to look at its far end.
    // Column c shows round 100 - c here, and column 99 therefore round 1, with 301 for chair 3.
    m_panel->FillScoreList(99);
    EXPECT_EQ(List().GetItemText(0, 99), "第1局");
    EXPECT_EQ(List().GetItemText(3, 99), "301");
}

TEST_F(ScorePanelTest, RowHeightsComeFromTheImageListAndAreNeverBelowOne) {
    Ready();
    CRect window;
    m_panel->GetWindowRect(&window);
    const int kept = window.Height();
    m_panel->FillScoreList(4);
    // The panel is 300 high, which gives (300 - 20 - 15) / 5 = 53 for four rounds. Five rounds
    // lose no 15 and are divided by 6: 280 / 6 = 46, rounded down.
    EXPECT_EQ(SmallImageHeight(), (kept - 20 - 15) / 5);
    CRect row;
    // Asks the list for a real row as well: the image list alone would not prove that the rows
    // follow it.
    ASSERT_TRUE(List().GetItemRect(0, &row, LVIR_BOUNDS));
    EXPECT_EQ(row.Height(), (kept - 20 - 15) / 5);
    m_panel->FillScoreList(5);
    EXPECT_EQ(SmallImageHeight(), (kept - 20) / 6);
    // A panel too low for a row.
    m_panel->MoveWindow(kTableW + 1, 1, kPanelW - 2, 10);
    m_panel->FillScoreList(4);
    EXPECT_EQ(SmallImageHeight(), 1);
    m_panel->FillScoreList(7);
    EXPECT_EQ(SmallImageHeight(), 1);
}

TEST_F(ScorePanelTest, TableReadyAndFillLeaveMaxOfRoundsAndFourPlusOneColumnsHoweverOftenTheyRun) {
    for (int i = 0; i < 3; ++i) {
        Ready();
        EXPECT_EQ(Columns(), 5) << i;
    }
    m_panel->FillScoreList(7);
    EXPECT_EQ(Columns(), 8);
    m_panel->FillScoreList(7);
    EXPECT_EQ(Columns(), 8);
    // The table-ready message fills from the round state and not from the last count asked for, so
    // the eight columns go back to five.
    Ready();
    EXPECT_EQ(Columns(), 5);
    // Round 6 between hands: seven rounds counted, the seventh still to come.
    HAND_START hand = SeedHandStart();
    hand.boutNumber = 6;
    m_app->GetRoundState().LoadHandStart(hand);
    m_app->GetRoundState().SetStatus(0);
    Ready();
    // Seven rounds counted give a name, a total and rounds 6 to 1: eight columns.
    EXPECT_EQ(Columns(), 8);
    EXPECT_EQ(List().GetItemText(0, 2), "第6局");
    EXPECT_EQ(List().GetItemText(0, 7), "第1局");
    // Three calls in the loop, one after the fills and one for round 6.
    EXPECT_EQ(m_panel->GetTableReadyCount(), 5);
}

// ---- Tabs

TEST_F(ScorePanelTest, TabsLieSideBySideWithTheirTrapezoids) {
    ASSERT_EQ(m_panel->GetTabCount(), 3);
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabPoints) << "not a system-seating room";
    const int h = kTabStripHeight;
    // The first caption starts half a strip height in, which leaves room for the left slope.
    int x = h / 2;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int w = m_panel->GetTabWidth(i);
        EXPECT_GT(w, 10) << "caption width + 10";
        EXPECT_EQ(m_panel->GetTabLeft(i), x);
        // The points run from bottom left over the top to bottom right. The next tab starts at x +
        // w + h / 2, where this one's right foot is, and its own left foot stands at x + w.
        // Neighbouring slopes therefore cross, which is what makes the hit test below delicate.
        std::vector<POINT> outline = m_panel->GetTabOutline(i);
        ASSERT_EQ(outline.size(), 4u);
        EXPECT_EQ(outline[0].x, x - h / 2);
        EXPECT_EQ(outline[0].y, h);
        EXPECT_EQ(outline[1].x, x);
        EXPECT_EQ(outline[1].y, 0);
        EXPECT_EQ(outline[2].x, x + w);
        EXPECT_EQ(outline[3].x, x + w + h / 2);
        EXPECT_EQ(outline[3].y, h);
        x += w + h / 2;
    }
    // "战绩榜" and "闲家分" are as wide as each other; "Kavori" is narrower.
    EXPECT_EQ(m_panel->GetTabWidth(1), m_panel->GetTabWidth(2));
    EXPECT_LT(m_panel->GetTabWidth(0), m_panel->GetTabWidth(1));
}

TEST_F(ScorePanelTest, HitTestFindsTheOtherTabsByTheirOwnShape) {
    // The current tab is also the answer to a miss, so it is set to the last tab here: a result of
    // 0 or 1 then has to come from a real hit.
    m_panel->currentTab = kTabScores;
    const int h = kTabStripHeight;
    const int right0 = m_panel->GetTabLeft(0) + m_panel->GetTabWidth(0);
    struct Case {
        const char* what;
        int x, y, tab;
    };
    // Tab 0's right slope and tab 1's left slope cross at half height, at right0 + h / 4, so one
    // pixel left of that belongs to tab 0 alone. At h - 2 tab 0 reaches to right0 + h / 2 - 1
    // while tab 1 already starts at right0 + 1. The point right0 + 3 lies in both, and tab 1 has
    // to win.
    const Case cases[] = {
        {"tab 0's caption", TabCentre(0).x, 10, 0},
        {"tab 1's caption", TabCentre(1).x, 10, 1},
        {"the current tab's caption", TabCentre(2).x, 10, 2},
        {"tab 0's point at half height", right0 + h / 4 - 1, h / 2, 0},
        {"low under tab 0's right slope: tab 1's", right0 + 3, h - 2, 1},
        {"left of every tab", 1, 2, 2},
        {"below the strip", TabCentre(0).x, h + 5, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(m_panel->HitTestTab(c.x, c.y), c.tab) << c.what;
    m_panel->currentTab = kTabAdvert;
    // The same shared point with tab 0 current: the other tab still wins over the current one.
    EXPECT_EQ(m_panel->HitTestTab(right0 + 3, h - 2), 1);
    EXPECT_EQ(m_panel->HitTestTab(TabCentre(0).x, 10), 0) << "the current one";
}

TEST_F(ScorePanelTest, AClickOnTheCurrentTabStartsNothing) {
    ViewCanvas canvas(kPanelW, kPanelH);
    Paint(canvas);
    // The paint and this call leave the update region empty, so a region found after the click
    // could only come from the click.
    m_panel->ValidateRect(nullptr);
    Click(TabCentre(kTabPoints));
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabPoints);
    EXPECT_FALSE(m_panel->IsTabReturnRunning());
    EXPECT_FALSE(m_panel->GetUpdateRect(nullptr, FALSE)) << "no repaint";
    Click(CPoint(TabCentre(0).x, 60));
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabPoints) << "the page is no tab";
    EXPECT_FALSE(m_panel->IsTabReturnRunning());
}

// The tab return on the manual clock: a look at the panel keeps the chosen tab.
class TabReturnTest : public ScorePanelTest {
protected:
    void SetUp() override {
        // The manual clock is in place before the base fixture makes any window, and it is taken
        // away only after the windows are gone, so no timer of the panel sees two clocks.
        m_previous = SetClock(&m_clock);
        ScorePanelTest::SetUp();
    }
    void TearDown() override {
        ScorePanelTest::TearDown();
        SetClock(m_previous);
    }
    // Moving the clock alone delivers nothing: a timer message reaches the panel only when the
    // queue is pumped.
    void Wait(int ms) {
        m_clock.Advance(ms);
        Pump();
    }
    // Screen coordinates. Outside means 50 pixels left of the panel, which is still over the table
    // and inside the frame.
    void CursorInside(bool inside) {
        CRect window;
        m_panel->GetWindowRect(&window);
        if (inside)
            SetCursorPos(window.CenterPoint().x, window.CenterPoint().y);
        else
            SetCursorPos(window.left - 50, window.top + 20);
    }
    ManualClock m_clock{10000};
    IClock* m_previous = nullptr;
};

TEST_F(TabReturnTest, TheDefaultTabComesBackFiveSecondsAfterTheCursorLeft) {
    Ready();
    CursorInside(true);
    Click(TabCentre(kTabScores));
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabScores);
    EXPECT_TRUE(m_panel->IsTabReturnRunning());
    // One millisecond short of the delay.
    Wait(4999);
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabScores);
    // Each wait is long enough for the timer to fire. With the cursor inside it has to keep both
    // the tab and itself going, or nothing would be left to switch back later.
    for (int i = 0; i < 3; ++i) {
        Wait(5000);
        EXPECT_EQ(m_panel->GetCurrentTab(), kTabScores) << "the cursor is inside";
        EXPECT_TRUE(m_panel->IsTabReturnRunning());
    }
    CursorInside(false);
    Wait(5000);
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabPoints);
    EXPECT_FALSE(m_panel->IsTabReturnRunning());
    Wait(20000);
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabPoints);
    // Back to the default tab by a click: nothing to return from; the timer still stops.
    Click(TabCentre(kTabAdvert));
    EXPECT_TRUE(m_panel->IsTabReturnRunning());
    Click(TabCentre(kTabPoints));
    // The cursor is inside on purpose: the timer has to stop because the default tab is showing,
    // and not because the cursor left.
    CursorInside(true);
    Wait(5000);
    EXPECT_FALSE(m_panel->IsTabReturnRunning()) << "already at the default";
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabPoints);
}

TEST_F(SystemSeatingPanelTest, TheAdvertIsTheDefaultUntilPointsAreCaptured) {
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabAdvert) << "the first tab added";
    EXPECT_EQ(m_panel->GetDefaultTab(), kTabAdvert);
    m_panel->LayoutPointSlots(kPanelW);
    ASSERT_GE(m_panel->AddPointCard(kHeartFive), 0);
    // The default is worked out from the captured points at the time of asking, so one card
    // changes it and clearing the cards changes it back.
    EXPECT_EQ(m_panel->GetDefaultTab(), kTabPoints);
    m_panel->ClearPointCards();
    EXPECT_EQ(m_panel->GetDefaultTab(), kTabAdvert);
    // Clicking the advert tab away from the points page is no return timer's business then.
    m_panel->currentTab = kTabPoints;
    Click(TabCentre(kTabAdvert));
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabAdvert);
    EXPECT_FALSE(m_panel->IsTabReturnRunning()) << "the default tab";
}

// ---- Point cards

TEST_F(ScorePanelTest, AddPointCardShowsThePointsPageFromEveryOtherTab) {
    for (int from : {kTabAdvert, kTabScores}) {
        SCOPED_TRACE(from);
        // Empties the page for the second pass, so the spade king gets slot 0 again and the
        // returned index can be compared exactly.
        m_panel->ClearPointCards();
        m_panel->currentTab = from;
        EXPECT_EQ(m_panel->AddPointCard(kSpadeKing), 0);
        EXPECT_EQ(m_panel->GetCurrentTab(), kTabPoints);
    }
    // Codes without a row take nothing and change nothing.
    m_panel->currentTab = kTabScores;
    // The four suits end at 4 * 26 - 1 = 103, so 104 is the first code past the spades.
    for (int card : {-1, 104, 105, 107, 108, -7})
        EXPECT_EQ(m_panel->AddPointCard(card), -1) << card;
    EXPECT_EQ(m_panel->GetCurrentTab(), kTabScores);
    // Still the spade king from the last pass of the loop; the refused codes added nothing.
    EXPECT_EQ(m_panel->SumPoints(), 10);
    EXPECT_GE(m_panel->AddPointCard(kHeartFive), 0);
    EXPECT_GE(m_panel->AddPointCard(kDiamondTen), 0);
    EXPECT_GE(m_panel->AddPointCard(kClubKing), 0);
    EXPECT_EQ(m_panel->SumPoints(), 35);
    m_panel->ClearPointCards();
    EXPECT_EQ(m_panel->SumPoints(), 0);
}

TEST_F(ScorePanelTest, ThePointsPageOverlapsTheRowsAndShowsTheSumBox) {
    ViewCanvas canvas(kPanelW, kPanelH);
    m_panel->AddPointCard(kSpadeKing);
    m_panel->AddPointCard(kHeartFive);
    Paint(canvas);
    CCardBoard& board = m_view->GetBoard();
    const POINT_SLOT& top = m_panel->PointSlot(0);
    // A row holds nine slots, so slot 9 opens row 1, where the heart five belongs.
    const POINT_SLOT& next = m_panel->PointSlot(9);
    ASSERT_EQ(top.card, kSpadeKing);
    ASSERT_EQ(next.card, kHeartFive);
    ASSERT_EQ(next.y - top.y, 32);
    HBITMAP spade = board.GetFaceBitmap(kSpadeKing), heart = board.GetFaceBitmap(kHeartFive);
    ASSERT_NE(spade, nullptr);
    // The spade's top 32 rows show; the heart covers the rest of it and shows whole.
    EXPECT_GT(PictureMatch(canvas, top.x, top.y + 4, spade, 0, 4, 71, 26, CLR_INVALID), 0.95);
    // Both comparisons skip the first 4 rows of the picture. The spade's covers picture rows 4 to
    // 29 and so ends above row 32, where the heart begins; the heart's runs over 88 rows.
    EXPECT_GT(PictureMatch(canvas, next.x, next.y + 4, heart, 0, 4, 71, 88, CLR_INVALID), 0.95);
    // The strip.
    EXPECT_EQ(canvas.At(1, 1), kTabStripColor);
    EXPECT_EQ(canvas.At(TabCentre(kTabPoints).x, 2), kCurrentTabColor);
    EXPECT_EQ(canvas.At(TabCentre(kTabScores).x, 2), kOtherTabColor);
    // "共15分" in the sum box at the bottom right, on the table's colour.
    auto yellow = [](COLORREF c) { return c == RGB(255, 255, 0); };
    // The smallest rectangle around all yellow pixels below the strip. It must keep to the bottom
    // right corner, which also shows that nothing else on the page is yellow.
    RECT ink = canvas.Ink(CRect(0, kTabStripHeight, kPanelW, kPanelH), yellow);
    EXPECT_GT(ink.left, kPanelW - 80);
    EXPECT_GT(ink.top, kPanelH - 30);
    EXPECT_GT(ink.bottom - ink.top, 10);
    EXPECT_EQ(canvas.At(kPanelW - 1, kPanelH - 1), kBack);
    EXPECT_EQ(canvas.At(kPanelW - 1, kPanelH - 40), kBack) << "the page's tiled background without a bitmap";

    // Without points no box.
    m_panel->ClearPointCards();
    // A fresh canvas, because the first one still carries the old cards and the old box.
    ViewCanvas empty(kPanelW, kPanelH);
    Paint(empty);
    RECT none = empty.Ink(CRect(0, kTabStripHeight, kPanelW, kPanelH), yellow);
    EXPECT_GE(none.left, none.right);
    EXPECT_EQ(empty.At(top.x + 30, top.y + 30), kBack);
}

TEST_F(ScorePanelTest, EachTabShowsItsPage) {
    // Without this the list would have no window whose style could be read.
    Ready();
    ViewCanvas canvas(kPanelW, kPanelH);
    struct Case {
        int tab;
        bool html, list;
    };
    for (Case c : {Case{kTabScores, false, true}, Case{kTabAdvert, true, false}, Case{kTabPoints, false, false}}) {
        SCOPED_TRACE(c.tab);
        // Set directly, without a click: it is the drawing that shows and hides the child windows
        // and places them.
        m_panel->currentTab = c.tab;
        Paint(canvas);
        // The style bit is read because IsWindowVisible also asks the parents, and the frame here
        // is created without WS_VISIBLE.
        EXPECT_EQ((m_panel->GetHtmlCtrl().GetStyle() & WS_VISIBLE) != 0, c.html);
        EXPECT_EQ((List().GetStyle() & WS_VISIBLE) != 0, c.list);
        CWnd& shown = c.html ? static_cast<CWnd&>(m_panel->GetHtmlCtrl()) : List();
        // The points page is drawn on the panel itself, so it has no child window to measure.
        if (!c.html && !c.list) continue;
        CRect r;
        shown.GetWindowRect(&r);
        m_panel->ScreenToClient(&r);
        EXPECT_EQ(r, CRect(0, kTabStripHeight, kPanelW, kPanelH));
    }
}

// ---- The advert page

TEST_F(ScorePanelTest, TheRankingClickOfAnAdvertPaintComesAfterThePaint) {
    m_panel->currentTab = kTabAdvert;
    ViewCanvas canvas(kPanelW, kPanelH);
    Paint(canvas);
    Paint(canvas);
    m_engine.Settle();
    EXPECT_EQ(ClickScripts(), 0u) << "never inside the paint";
    // The click waits in the message queue. Pumping delivers it, and settling the engine
    // afterwards runs its script.
    Pump();
    m_engine.Settle();
    EXPECT_EQ(ClickScripts(), 1u) << "one click for the paints before it";
    m_panel->currentTab = kTabPoints;
    Paint(canvas);
    Pump();
    m_engine.Settle();
    EXPECT_EQ(ClickScripts(), 1u);
}

TEST_F(ScorePanelTest, NavigateTakesThePostedAddressAndANullOneGoesNowhere) {
    CGameHtmlCtrl& html = m_panel->GetHtmlCtrl();
    ASSERT_NE(html.GetSafeHwnd(), nullptr);
    html.SetUrlFilter(FALSE);
    m_engine.AddPage("http://rank.test/list.html", {"Rank", {}});
    ASSERT_TRUE(PostMessageOwned(m_panel->GetSafeHwnd(), WM_NAVIGATE_PAGE,
                                 reinterpret_cast<WPARAM>(NewNavigateCopy("http://rank.test/list.html")), 0,
                                 FreeNavigatePageMessage));
    // Messages can give the engine work and its results can come back as messages, so the two take
    // turns until nothing is left.
    for (int i = 0; i < 10; ++i) {
        Pump();
        m_engine.Settle();
    }
    EXPECT_EQ(html.GetBrowserWindow().Uri(), "http://rank.test/list.html");
    // The address alone would not reveal a reload of the same page, so the number of fetches is
    // kept too.
    const size_t fetched = m_engine.Fetched().size();
    m_panel->SendMessage(WM_NAVIGATE_PAGE, 0, 0);
    for (int i = 0; i < 10; ++i) {
        Pump();
        m_engine.Settle();
    }
    EXPECT_EQ(html.GetBrowserWindow().Uri(), "http://rank.test/list.html");
    EXPECT_EQ(m_engine.Fetched().size(), fetched);
}

}  // namespace
