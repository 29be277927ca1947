// The score panel beside the table in a real window on a private X server: the points page with the
// cards the attacking side captured and their sum, saved as shots/score-panel.png and checked there.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "platform/display/gtk.h"
#include "table/table_view.h"
#include "table/table_view2.h"
#include "tests/platform/gtk/fixture.h"
#include "tests/support/notify_seeds.h"

namespace {

// The frame is 902 by 440, with the table from x 0 and the panel from x 640. SetUp then insets
// both views by one pixel on each side, which puts the panel window at (641, 1) with a size of 260
// by 438.
constexpr int kTableW = 640, kH = 440, kPanelW = 262;

// Each round empties the message queue and then waits 5 ms, so the default of 20 rounds takes at
// least 100 ms. Messages that arrive during one wait, such as paints, are handled in the next
// round.
void Pump(int rounds = 20) {
    for (int r = 0; r < rounds; ++r) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        usleep(5000);
    }
}

// Ranks from "2" (0) to "A" (12); suits from diamonds (0) to spades (3).
int Card(int suit, int rank) {
    // A suit takes 26 numbers, its second copy lying 13 above the first: the "5" of diamonds is 0
    // * 26 + 3 = 3 and its twin 16, the king of clubs is 1 * 26 + 11 = 37.
    return suit * 26 + rank;
}

// The stride counts bytes, so the row is found on a byte pointer before it is read as 32-bit
// pixels. The mask drops the unused top byte and leaves 0xRRGGBB; x and y must lie inside the
// surface.
uint32_t At(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// Each test gets its own app, frame, table view and panel. As a member, m_app is constructed
// before SetUp points XDG_CONFIG_HOME at the temporary folder. A test changes the panel, calls
// RefreshPane and Pump, and only then ShootPanel, which captures whatever has been painted by that
// time.
class ScorePanelShotTest : public ::testing::Test {
protected:
    // The panel's client area cut out of the frame's window, also saved as shots/<name>.
    cairo_surface_t* ShootPanel(const char* name) {
        cairo_surface_t* frame = CaptureGtkWindow(m_frame->GetSafeHwnd());
        if (!frame) return nullptr;
        CRect panel;
        m_panel->GetWindowRect(&panel);
        m_frame->ScreenToClient(&panel);
        CRect client;
        m_panel->GetClientRect(&client);
        cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.Width(), client.Height());
        cairo_t* cr = cairo_create(shot);
        // The negative offset moves the panel's corner to the origin: with the panel at (641, 1),
        // frame pixel (641, 1) lands on (0, 0) of the shot.
        cairo_set_source_surface(cr, frame, -panel.left, -panel.top);
        cairo_paint(cr);
        cairo_destroy(cr);
        // At reads the pixel memory directly, so cairo must have finished its pending drawing
        // first.
        cairo_surface_flush(shot);
        cairo_surface_destroy(frame);
        std::filesystem::create_directories(MAVO_SHOTS_DIR);
        const std::string path = std::string(MAVO_SHOTS_DIR) + "/" + name;
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The caller
        // owns the returned surface and destroys it.
        EXPECT_EQ(cairo_surface_write_to_png(shot, path.c_str()), CAIRO_STATUS_SUCCESS);
        return shot;
    }

    void SetUp() override {
        // The private X server has to be up before GTK opens its display.
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        ASSERT_NE(StartGtkDisplay(), nullptr);
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/mavo-score-shot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_config = pattern;
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        std::string moduleFolder = std::filesystem::path(MAVO_CARD_MODULE_PATH).parent_path().string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything below can read it.
        std::ofstream(m_config + "/qnvt.ini") << "[SYSTEM]\nExePath=" << moduleFolder << "/lobby\n";

        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));

        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Tarvel - score", WS_POPUP | WS_VISIBLE, CRect(0, 0, kTableW + kPanelW, kH)));
        m_view = new CTableView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kTableW, kH), m_frame,
                                   AFX_IDW_PANE_FIRST, nullptr));
        m_view->MoveWindow(1, 1, kTableW - 2, kH - 2);
        m_panel = new CTableView2;
        ASSERT_TRUE(m_panel->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(kTableW, 0, kTableW + kPanelW, kH),
                                    m_frame, AFX_IDW_PANE_FIRST + 1, nullptr));
        m_panel->MoveWindow(kTableW + 1, 1, kPanelW - 2, kH - 2);
        m_frame->SetActiveView(m_view);
        m_app.m_pMainWnd = m_frame;
        m_view->SetPointPanel(m_panel);
        m_view->OnInitialUpdate();
        m_view->GetSeats().LoadSeats();
        m_panel->OnInitialUpdate();
        m_panel->SendMessage(WM_TABLE_READY, 0, 0);
        m_frame->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override {
        m_app.m_pMainWnd = nullptr;
        // TearDown also runs when an ASSERT in SetUp has failed, possibly before the frame was
        // created.
        if (m_frame) m_frame->DestroyWindow();
        Pump(2);
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(m_config);
    }

    std::string m_config;
    CMavoApp m_app;
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
    CTableView2* m_panel = nullptr;
};

TEST_F(ScorePanelShotTest, ThePointsPageShowsTheCapturedCardsAndTheirSum) {
    // 5 + 10 + 10 in spades, 5 + 10 in hearts, a king of clubs, two fives and a ten of diamonds: 70.
    const int cards[] = {Card(3, 3), Card(3, 8), Card(3, 11), Card(2, 3), Card(2, 8),
                         Card(1, 11), Card(0, 3), Card(0, 3) + 13, Card(0, 8)};
    // Starting on the other tab makes the later check meaningful: nothing but AddPointCard runs in
    // between, so it must be what switches to the points page.
    m_panel->currentTab = kTabScores;
    for (int card : cards) ASSERT_GE(m_panel->AddPointCard(card), 0);
    ASSERT_EQ(m_panel->GetCurrentTab(), kTabPoints);
    ASSERT_EQ(m_panel->SumPoints(), 70);
    m_panel->RefreshPane();
    Pump();

    cairo_surface_t* shot = ShootPanel("score-panel.png");
    ASSERT_NE(shot, nullptr);
    CRect client;
    m_panel->GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // The strip and the current tab's colour.
    EXPECT_EQ(At(shot, 1, 1), 0x467655u) << "COLORREF 0x557646";
    // The middle of the tab, taken from its left edge and width, so the check follows the tab if
    // the strip's layout changes.
    const int tabX = m_panel->GetTabLeft(kTabPoints) + m_panel->GetTabWidth(kTabPoints) / 2;
    EXPECT_EQ(At(shot, tabX, 2), 0x6EA56Eu);
    // Each captured card's visible top shows a white face.
    for (int i = 0; i < kPointSlots; ++i) {
        const POINT_SLOT& slot = m_panel->PointSlot(i);
        if (!slot.present) continue;
        SCOPED_TRACE(i);
        int white = 0;
        for (int y = slot.y + 4; y < slot.y + 30; ++y)
            for (int x = slot.x + 4; x < slot.x + 20; ++x) white += At(shot, x, y) == 0xFFFFFFu;
        // The sampled patch is 16 by 26, or 416 pixels, of which more than 138 must be pure white;
        // the rest leaves room for the rank and suit.
        EXPECT_GT(white, 16 * 26 / 3);
    }
    // The sum's yellow ink at the bottom right, nowhere else on the page.
    int left = w, top = h, inked = 0;
    // Only exact yellow counts, so blended glyph edges are left out. left and top shrink to the
    // ink's upper left corner.
    for (int y = kTabStripHeight; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (At(shot, x, y) == 0xFFFF00u) {
                ++inked;
                left = std::min(left, x);
                top = std::min(top, y);
            }
    // Without any ink, left and top would keep their start values w and h and pass the two
    // position checks, so the count has to be checked as well.
    EXPECT_GT(inked, 40);
    EXPECT_GT(left, w - 90);
    EXPECT_GT(top, h - 30);
    cairo_surface_destroy(shot);
}

TEST_F(ScorePanelShotTest, TheScorePageListsTheRoundsOnTheListsColour) {
    for (int chair = 0; chair < 4; ++chair) {
        // Odd chairs lose and even ones win: the totals are 40, -80, 120 and -160, and round 3
        // gives 30 or -30.
        m_panel->scores.totals[chair] = (chair % 2 ? -1 : 1) * 40 * (chair + 1);
        for (int round = 1; round <= 5; ++round) m_panel->scores.history[chair][round] = (chair % 2 ? -10 : 10) * round;
    }
    m_panel->FillScoreList(6);
    m_panel->currentTab = kTabScores;
    m_panel->RefreshPane();
    Pump();
    cairo_surface_t* shot = ShootPanel("score-list.png");
    ASSERT_NE(shot, nullptr);
    CRect list;
    m_panel->GetScoreList().GetWindowRect(&list);
    // The shot starts at the panel's corner, so the list's screen rectangle must be turned into
    // panel coordinates before its pixels are looked up.
    m_panel->ScreenToClient(&list);
    EXPECT_EQ(list.top, kTabStripHeight);
    // The list's own colour (COLORREF 0xFFFFF0) fills most of it; dark text shows in its rows.
    int light = 0, dark = 0;
    for (int y = list.top + 2; y < list.bottom - 2; ++y)
        for (int x = list.left + 2; x < list.right - 2; ++x) {
            uint32_t p = At(shot, x, y);
            // A COLORREF keeps red in the low byte, so 0xFFFFF0 reads as 0xF0FFFF in the shot.
            light += p == 0xF0FFFFu;
            dark += (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p >> 16) < 0x60;
        }
    EXPECT_GT(light, list.Width() * list.Height() / 2);
    EXPECT_GT(dark, 200);
    cairo_surface_destroy(shot);
}

}  // namespace
