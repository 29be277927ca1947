// The reviews (the bottom, the won point cards, the last trick) and the score panel's point slots.
#include <gtest/gtest.h>

#include "tests/table/board_fixture.h"

namespace {

// Starts the board's reviews and reads the outcome from window pixels, recorded timers and click
// sounds. Hands, played areas and bottom are emptied first, so a pixel that is not cloth comes
// from what the test put there. Starting one review ends the other, and the onlooker variant runs
// the same calls without their visible effects. The point slot test needs no board and works on a
// panel alone.
class ReviewTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Board().ResetHands();
        Board().ResetPlayedAreas();
        Board().ResetBottom();
    }
    int Clicks() const {
        int n = 0;
        for (auto& p : m_sounds.played) n += p.first == IDSND_CLICK;
        return n;
    }
    // Searches all stops since the fixture was set up, so it tells that a timer was stopped, not
    // when.
    bool Stopped(UINT_PTR id) const {
        return std::find(m_host->stopped.begin(), m_host->stopped.end(), id) != m_host->stopped.end();
    }
};

TEST_F(ReviewTest, OneReviewEndsTheOther) {
    std::vector<int> trick = CardList({64});
    Board().SetPlayed(1, 1, trick.data());
    // The trick has to be saved while its card still lies in the area. Clearing the area
    // afterwards means that the card seen later can come only from the review.
    Board().SaveLastTrick();
    Board().ClearPlayed(1);
    std::vector<int> won = CardList({55, 60});
    Board().SetWonPoints(3, won.data());

    Board().ShowLastTrick();
    EXPECT_TRUE(Board().lastTrickShown);
    EXPECT_EQ(Host().TimerMs(IDT_LAST_TRICK), kReviewMs);
    // The last trick shows in the played areas, which keep their own cards.
    POINT top = Board().GetPlayedCardOrigin(1, 16);
    EXPECT_NE(Pixel(top.x + 35, top.y + 48), kCloth);
    EXPECT_EQ(Board().CountPlayed(1), 0);

    Board().ShowWonPoints();
    EXPECT_FALSE(Board().lastTrickShown) << "the last trick ended first";
    EXPECT_TRUE(Stopped(IDT_LAST_TRICK));
    EXPECT_TRUE(Board().wonPointsShown);
    EXPECT_EQ(Host().TimerMs(IDT_WON_POINTS), kReviewMs);
    EXPECT_EQ(Pixel(top.x + 35, top.y + 48), kCloth) << "the whole view was repainted without it";
    // The won cards appear in the own seat's played area, so this point is apart from the one the
    // last trick used.
    POINT own = Board().GetPlayedCardOrigin(3, 16);
    EXPECT_NE(Pixel(own.x + 35, own.y + 48), kCloth);

    Board().ShowLastTrick();
    EXPECT_FALSE(Board().wonPointsShown);
    EXPECT_TRUE(Stopped(IDT_WON_POINTS));
    // Three reviews were started, one click each; ending a review makes no sound.
    EXPECT_EQ(Clicks(), 3);
}

TEST_F(ReviewTest, TheBottomIsShownSpreadForThreeSeconds) {
    int eight[8] = {1, 2, 4, 6, 7, 8, 10, 12};
    Board().SetBottomCards(eight);
    Board().SetBottomPresent(TRUE);
    Board().ShowBottom();
    EXPECT_EQ(Host().TimerMs(IDT_BOTTOM_VIEW), kBottomViewMs);
    EXPECT_EQ(Clicks(), 1);
    // On the screen spread; in the model stacked again.
    CRect area = Board().GetBottomRect();
    // Read without a paint in between, since the model is already stacked again. The point lies in
    // the first card's visible strip, 14 pixels wide.
    EXPECT_NE(Pixel(area.left + 5, area.top + 14 + 48), kCloth);
    EXPECT_FALSE(Board().bottom[0].fullSize);
    EXPECT_EQ(Board().HitTestBottom(area.left + 5, area.top + 14 + 48), -1);
}

class OnlookerReviewTest : public ReviewTest {
protected:
    bool Onlooker() const override { return true; }
};

// The flag changes, but no timer is started that would end the review.
TEST_F(OnlookerReviewTest, AnOnlookerSeesNoReview) {
    Board().ShowBottom();
    Board().ShowWonPoints();
    EXPECT_TRUE(Board().wonPointsShown) << "the flag is set all the same";
    EXPECT_EQ(Clicks(), 0);
    EXPECT_TRUE(Host().started.empty());
}

TEST(PointSlots, RowsBySuitLaidOutForTheWidth) {
    CTableView2 panel;
    panel.LayoutPointSlots(260);
    // b = 187: x = (187 mod 8 + 2) / 2 + i * (187 / 8).
    struct Case {
        int slot, x, y;
    };
    // 187 mod 8 is 3, so rows start at x = 2 with a step of 23. A row has 9 slots and rows are 32
    // apart: slot 35 is row 3, column 8, at 186, 118.
    for (Case c : {Case{0, 2, 22}, Case{1, 25, 22}, Case{8, 2 + 8 * 23, 22}, Case{9, 2, 54}, Case{35, 186, 118}}) {
        EXPECT_EQ(panel.PointSlot(c.slot).x, c.x) << c.slot;
        EXPECT_EQ(panel.PointSlot(c.slot).y, c.y) << c.slot;
    }
    struct Row {
        int card, row;
    };
    // The rows run against the codes and fit 3 - card / 26: 90 gives 0 and 3 gives 3. Codes from
    // 104 up and -1 have no row.
    for (Row r : {Row{90, 0}, Row{55, 1}, Row{29, 2}, Row{3, 3}, Row{104, -1}, Row{-1, -1}, Row{108, -1}})
        EXPECT_EQ(CTableView2::PointRowOf(r.card), r.row) << r.card;
    int x = -1, y = -1;
    // Row 3 starts at slot 3 * 9 = 27. Finding a slot does not take it, so the add below gets 27
    // too, and card 16 of the same row gets 28.
    EXPECT_EQ(panel.FindFreePointSlot(3, &x, &y), 27);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 118);
    EXPECT_EQ(panel.AddPointCard(3), 27);
    EXPECT_EQ(panel.FindPointCardInPanel(3), 27);
    EXPECT_EQ(panel.AddPointCard(16), 28);
    EXPECT_EQ(panel.AddPointCard(104), -1);
    panel.ClearPointCards();
    EXPECT_EQ(panel.FindPointCardInPanel(3), -1);
    EXPECT_EQ(panel.FindFreePointSlot(3, nullptr, nullptr), 27);
}

}  // namespace
