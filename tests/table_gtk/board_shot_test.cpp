// The table with its cards in a real window on a private X server: a full table (25 own cards, three
// hands of backs, four played sets, the stacked bottom and a bubble) saved as shots/table-board.png
// and checked by area, and a point card flying from the left seat, captured from another thread while
// the user-interface thread draws the flight's frames.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "platform/display/gtk.h"
#include "table/table_view.h"
#include "table/table_view2.h"
#include "tests/platform/gtk/fixture.h"
#include "tests/support/notify_seeds.h"
#include "tests/table_gtk/screen_capture.h"

namespace {

// Sets a table view and its point panel side by side in one frame window and judges them by the
// colours of captured pixels. The fixture first prepares the lobby folder, roster and round state,
// then the windows, and both tests start from the same dealt table. Drawing happens while messages
// are pumped, so each change to the table is pumped through before a capture is taken. The helpers
// turn captures into colours and counts, working in frame pixels for the saved picture and in
// screen pixels for the flight.
constexpr int kW = 1024, kH = 768, kPanelW = 200;

// Empties the message queue, then sleeps 5 ms, round after round, so messages that arrive during a
// sleep are handled in the next round. The wait is fixed and checks no condition: 20 rounds take
// at least 100 ms.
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

// A 33-entry card list.
std::vector<int> List(std::vector<int> cards) {
    // Pads with -1 up to 33 entries; a longer list would be cut to 33.
    cards.resize(33, -1);
    return cards;
}

// Each suit takes 26 numbers, two copies of 13 ranks, so adding 13 gives the second copy of the
// same card. Suit(1, 8) is 34 and its twin is 47.
int Suit(int suit, int rank) {
    return suit * 26 + rank;
}

struct Rgb {
    int r, g, b;
};
// Splits a 0xRRGGBB pixel and ignores the bits above red: 0x335943 gives 51, 89, 67.
Rgb At(cairo_surface_t* shot, int x, int y) {
    uint32_t p = PixelAt(shot, x, y);
    return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}
// Right and bottom edges are excluded, as usual for a CRect, so an empty rectangle counts 0.
template <typename Match>
int Count(cairo_surface_t* shot, const CRect& r, Match match) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += match(At(shot, x, y)) ? 1 : 0;
    return n;
}
// All three channels must exceed 225, which lets slightly greyed white pass but rejects a light
// tint.
bool White(Rgb c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}

class BoardShotTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, yet googletest still runs TearDown, which is why
    // that checks the frame for null.
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        ASSERT_NE(StartGtkDisplay(), nullptr);
        // The client finds the card module in the lobby's folder, which qnvt.ini names.
        char pattern[] = "/tmp/mavo-board-shot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_config = pattern;
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        std::string moduleFolder = std::filesystem::path(MAVO_CARD_MODULE_PATH).parent_path().string();
        // ExePath names a file, so a last component is added to leave the module's folder as its
        // parent. The test creates no file of that name.
        std::ofstream(m_config + "/qnvt.ini") << "[SYSTEM]\nExePath=" << moduleFolder << "/lobby\n";

        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        CRoundState& state = m_app.GetRoundState();
        state.SetBanker(2);
        state.SetLevel(3);
        state.SetTrumpSuit(3);

        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Tarvel - table", WS_POPUP | WS_VISIBLE, CRect(0, 0, kW + kPanelW, kH)));
        m_view = new CTableView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kW, kH), m_frame,
                                   AFX_IDW_PANE_FIRST, nullptr));
        // Leaves one pixel of the frame around the view; the first test shifts its rectangles by
        // the same pixel.
        m_view->MoveWindow(1, 1, kW - 2, kH - 2);
        m_panel = new CTableView2;
        ASSERT_TRUE(m_panel->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(kW, 0, kW + kPanelW, kH), m_frame,
                                    AFX_IDW_PANE_FIRST + 1, nullptr));
        m_panel->LayoutPointSlots(kPanelW);
        m_frame->SetActiveView(m_view);
        m_app.m_pMainWnd = m_frame;
        // The view needs the panel as the destination of a flying point card.
        m_view->SetPointPanel(m_panel);
        m_view->GetSeats().LoadSeats();
        m_frame->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override {
        // Cleared before the frame goes, so the application never points at a destroyed window.
        m_app.m_pMainWnd = nullptr;
        if (m_frame) m_frame->DestroyWindow();
        Pump(2);
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(m_config);
    }

    // The full table of the screenshot.
    void DealTable() {
        // Clears all three areas first, so nothing is left over from an earlier deal.
        CCardBoard& b = m_view->GetBoard();
        b.ResetHands();
        b.ResetPlayedAreas();
        b.ResetBottom();
        std::vector<int> own;
        // Thirteen cards of suit 3 and twelve of suit 2 make the 25 that SetHand is told.
        for (int rank = 0; rank < 13; ++rank) own.push_back(Suit(3, rank));
        for (int rank = 0; rank < 12; ++rank) own.push_back(Suit(2, rank));
        std::vector<int> ownList = List(own);
        b.SetHand(kViewPosOwn, 25, ownList.data());
        b.SetHandFaceDown(kViewPosOwn, FALSE);
        b.SortHand(kViewPosOwn);
        for (int pos = 0; pos < 3; ++pos) {
            std::vector<int> backs;
            // Suit repeats every 4 steps and rank every 13, so the 25 cards of one hand all
            // differ: for pos 1, i = 1 gives Suit(1, 6), which is 32. Lying face down, they need
            // not differ from the other hands' cards.
            for (int i = 0; i < 25; ++i) backs.push_back(Suit(i % 4, (i * 5 + pos) % 13));
            std::vector<int> list = List(backs);
            b.SetHand(pos, 25, list.data());
            b.SetHandFaceDown(pos, TRUE);
        }
        // Indexed by view position. The first set holds Suit(1, 8), which the flight test looks
        // for at the left seat; the third holds both copies of one card, 64 and 77; the last lies
        // beyond the four suits, which end at 103.
        const std::vector<int> sets[4] = {{Suit(1, 3), Suit(1, 8), Suit(1, 11), Suit(1, 0)},
                                          {Suit(0, 2), Suit(0, 4), Suit(0, 6), Suit(0, 9)},
                                          {Suit(2, 12), Suit(2, 12) + 13, Suit(2, 1), Suit(2, 5)},
                                          {104, 105, 106, 107}};
        for (int pos = 0; pos < 4; ++pos) {
            std::vector<int> list = List(sets[pos]);
            b.SetPlayed(pos, 4, list.data());
        }
        std::vector<int> bottom = List({Suit(0, 0), Suit(0, 1), Suit(1, 2), Suit(1, 5), Suit(2, 7), Suit(3, 9),
                                        Suit(3, 10), Suit(0, 12)});
        b.SetBottomCards(bottom.data());
        b.SetBottomPresent(TRUE);
        b.SpreadBottom(FALSE);
        // The seats keep their own card counts, apart from the board's hands, so they are set as
        // well.
        for (int pos = 0; pos < 4; ++pos) m_view->GetSeats().SetHandCount(pos, 25);
        // Long enough to wrap, since the first test expects two lines of ink.
        m_view->SetBubbleText(1, "大家好，今天手气不错，先出一对！");
        m_view->ShowSeatBubble(1);
        m_view->RefreshPane();
        Pump();
    }
    // Works on a copy and goes from view to screen coordinates, the ones that whole-screen
    // captures use.
    CRect ScreenRect(const CRect& viewRect) {
        CRect r = viewRect;
        m_view->ClientToScreen(&r);
        return r;
    }

    std::string m_config;
    CMavoApp m_app;
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
    CTableView2* m_panel = nullptr;
};

TEST_F(BoardShotTest, AFullTableShowsEveryAreaAndIsSaved) {
    DealTable();
    std::filesystem::create_directories(MAVO_SHOTS_DIR);
    std::string path = std::string(MAVO_SHOTS_DIR) + "/table-board.png";
    ASSERT_TRUE(SaveGtkWindowPng(m_frame->GetSafeHwnd(), path));
    // Reads the saved file back, so the checks below cover the PNG itself and not just the window.
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    CCardBoard& b = m_view->GetBoard();
    // The view lies at (1, 1) of the frame.
    auto inFrame = [](CRect r) {
        r.OffsetRect(1, 1);
        return r;
    };
    // Own faces are white; the backs of the other hands are not.
    CRect own = inFrame(b.GetHandCardsRect(kViewPosOwn));
    // 25 cards have 24 gaps, so the width must exceed 360 pixels.
    EXPECT_GT(own.Width(), 24 * 15) << "25 cards 15 pixels apart";
    EXPECT_GT(Count(shot, own, White), own.Width() * own.Height() / 3);
    for (int pos = 0; pos < 3; ++pos) {
        SCOPED_TRACE(pos);
        CRect hand = inFrame(b.GetHandCardsRect(pos));
        ASSERT_FALSE(hand.IsRectEmpty());
        // The backs' blue.
        EXPECT_GT(Count(shot, hand, [](Rgb c) { return c.b > c.r + 60 && c.b > c.g + 30; }), 1000) << "backs";
    }
    for (int pos = 0; pos < 4; ++pos) {
        SCOPED_TRACE(pos);
        CRect played = inFrame(b.GetPlayedCardsRect(pos));
        // One full card of 71 pixels plus three more showing 14 each: 113.
        EXPECT_GE(played.Width(), 71 + 3 * 14);
        EXPECT_GT(Count(shot, played, White), played.Width() * played.Height() / 3) << "faces up";
    }
    CRect bubble = inFrame(m_view->GetBubbleRect(1));
    // The text's light ink on the dark frame, on two lines.
    RECT ink{bubble.right, bubble.bottom, bubble.left, bubble.top};
    int inked = 0;
    // The margins keep the bubble's own frame out of the count.
    for (int y = bubble.top + 20; y < bubble.bottom - 30; ++y)
        for (int x = bubble.left + 30; x < bubble.right - 10; ++x) {
            Rgb c = At(shot, x, y);
            if (c.r < 200 || c.g < 200 || c.b < 180) continue;
            ++inked;
            // Bottom is one past the last inked row: ink on rows 40 to 60 gives a height of 21.
            ink.top = std::min<LONG>(ink.top, y), ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    EXPECT_GT(inked, 100) << "the bubble's text";
    EXPECT_GT(ink.bottom - ink.top, 16) << "two lines";
    cairo_surface_destroy(shot);
}

TEST_F(BoardShotTest, ACardFlyingFromTheLeftSeatIsSeenOnItsWay) {
    DealTable();
    // Hidden and pumped before the reference capture, so the bubble cannot count as a difference
    // later.
    m_view->HideAllBubbles();
    Pump();
    CCardBoard& b = m_view->GetBoard();
    const int card = Suit(1, 8);  // a "10": points
    // Stays -1 when the seat did not play the card, and the assertion below then stops the test
    // before the flight.
    int slot = -1;
    for (int i = 0; i < kHandSlots; ++i)
        if (b.played[kViewPosLeft][i].present && b.played[kViewPosLeft][i].card == card) slot = i;
    ASSERT_GE(slot, 0);
    cairo_surface_t* before = CaptureScreen();
    ASSERT_NE(before, nullptr);
    std::atomic<bool> flying{true};
    std::vector<cairo_surface_t*> shots;
    // Between here and the join, the watcher alone touches the list of captures; the two threads
    // share just the atomic flag.
    std::thread watcher([&] {
        while (flying.load())
            if (cairo_surface_t* s = CaptureScreen()) shots.push_back(s);
    });
    ASSERT_TRUE(b.FlyPointCard(kViewPosLeft, slot, card));
    // Must come before the join, or the watcher's loop would not end.
    flying = false;
    watcher.join();
    EXPECT_GE(m_panel->FindPointCardInPanel(card), 0) << "it reached the panel";
    // Where each capture differs from the table before the flight: the card on its way.
    CRect screen = ScreenRect(CRect(0, 0, kW + kPanelW, kH));
    std::vector<int> lefts;
    for (cairo_surface_t* s : shots) {
        InkStats box{};
        int minX = screen.right, n = 0;
        // Looks at every second pixel both ways, a quarter of the area, so a count of 50 stands
        // for about 200 changed pixels.
        for (int y = screen.top; y < screen.bottom; y += 2)
            for (int x = screen.left; x < screen.right; x += 2)
                if (PixelAt(s, x, y) != PixelAt(before, x, y)) {
                    minX = std::min(minX, x);
                    ++n;
                }
        (void)box;
        // Drops captures with hardly any change and those where the card moved less than 10
        // pixels: left edges 100, 104, 112 are kept as 100, 112. A move back to the left is kept
        // too, so the final check can catch it.
        if (n > 50 && (lefts.empty() || abs(lefts.back() - minX) >= 10)) lefts.push_back(minX);
        cairo_surface_destroy(s);
    }
    cairo_surface_destroy(before);
    EXPECT_GE(lefts.size(), 3u) << "captures: " << shots.size();
    for (size_t i = 1; i < lefts.size(); ++i) EXPECT_GT(lefts[i], lefts[i - 1]) << "rightwards, to the panel";
}

}  // namespace
