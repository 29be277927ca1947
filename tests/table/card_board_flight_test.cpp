// Point cards flying from the played areas into the score panel's slots.
#include <gtest/gtest.h>

#include "tests/table/board_fixture.h"

namespace {

constexpr int kHeartFive = 55, kHeartTen = 60, kDiamondKing = 11, kDiamondJack = 9, kClubFive = 29;

class FlightTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        m_previousClock = SetClock(&m_clock);
        State().SetTrumpSuit(2);
        State().SetLevel(7);
        State().SetCallCount(1);
        // The own chair is the banker: the own seat and the partner at the top are its side.
        State().SetBanker(2);
        Board().ResetHands();
        Board().ResetPlayedAreas();
        Board().LayoutDeck();
    }
    void TearDown() override {
        BoardTest::TearDown();
        SetClock(m_previousClock);
    }
    void Play(int pos, std::initializer_list<int> cards) {
        std::vector<int> list = CardList(cards);
        Board().SetPlayed(pos, static_cast<int>(cards.size()), list.data());
    }
    void PlayTrick() {
        Play(0, {kHeartFive, kDiamondJack});
        Play(1, {kDiamondKing});
        Play(2, {kHeartTen});
        Play(3, {1});
    }
    int Flights() const {
        int n = 0;
        for (auto& p : m_sounds.played) n += p.first == IDSND_POINT_FLY;
        return n;
    }

    ManualClock m_clock{1000};
    IClock* m_previousClock = nullptr;
};

TEST_F(FlightTest, NoneForATrickOfTheBankersSide) {
    PlayTrick();
    EXPECT_FALSE(Board().CollectTrick(kViewPosOwn));
    EXPECT_FALSE(Board().CollectTrick(kViewPosTop));
    EXPECT_EQ(Flights(), 0);
    EXPECT_EQ(Host().panel.FindPointCardInPanel(kHeartFive), -1);
    EXPECT_EQ(m_clock.NowMs(), 1000u) << "no frame was waited for";
}

TEST_F(FlightTest, TheAttackersPointCardsFlyToTheirSuitRows) {
    PlayTrick();
    ASSERT_TRUE(Board().CollectTrick(kViewPosLeft));
    // The heart 5, the diamond K and the heart 10, one after the other.
    EXPECT_EQ(Flights(), 3);
    ASSERT_FALSE(m_sounds.played.empty());
    EXPECT_EQ(m_sounds.played.back().first, IDSND_NONE) << "the sound still playing is stopped";
    EXPECT_EQ(m_clock.NowMs(), 1000u + 10 * (30 + 15 + 10));
    const POINT_SLOT& heartFive = Host().panel.PointSlot(9);
    EXPECT_TRUE(heartFive.present);
    EXPECT_EQ(heartFive.card, kHeartFive);
    EXPECT_EQ(Host().panel.PointSlot(10).card, kHeartTen);
    EXPECT_EQ(Host().panel.PointSlot(27).card, kDiamondKing);
    EXPECT_EQ(Host().panel.FindPointCardInPanel(kDiamondJack), -1);
    // The cards stay in their areas until the view clears the trick.
    EXPECT_EQ(Board().CountPlayed(kViewPosLeft), 2);
    // None twice.
    m_sounds.played.clear();
    EXPECT_FALSE(Board().CollectTrick(kViewPosRight));
    EXPECT_EQ(Flights(), 0);
}

TEST_F(FlightTest, FramesPerSourceAndTheLastOnTarget) {
    struct Case {
        int pos, frames;
    };
    for (Case c : {Case{0, 30}, Case{1, 15}, Case{2, 10}, Case{3, 20}}) {
        Host().panel.ClearPointCards();
        Board().ResetPlayedAreas();
        Play(c.pos, {kClubFive});
        const int slot = c.pos == kViewPosTop || c.pos == kViewPosOwn ? 16 : 0;
        int x = 0, y = 0;
        const int target = Host().panel.FindFreePointSlot(kClubFive, &x, &y);
        ASSERT_EQ(target, 18) << "clubs fill slots 18..26";
        const uint64_t before = m_clock.NowMs();
        ASSERT_TRUE(Board().FlyPointCard(c.pos, slot, kClubFive)) << c.pos;
        const FLIGHT_RECORD& f = Board().Flight();
        EXPECT_EQ(m_clock.NowMs() - before, 10u * c.frames) << "one 10 ms wait per frame";
        EXPECT_EQ(f.steps, c.frames);
        EXPECT_EQ(f.step, c.frames);
        EXPECT_EQ(f.targetX, 1024 + x);
        EXPECT_EQ(f.targetY, y);
        POINT source = Board().GetPlayedCardOrigin(c.pos, slot);
        EXPECT_EQ(f.frames[0].left, source.x);
        EXPECT_EQ(f.frames[0].top, source.y);
        EXPECT_EQ(f.frames[c.frames - 1].left, f.targetX) << c.pos;
        EXPECT_EQ(f.frames[c.frames - 1].top, f.targetY);
        EXPECT_EQ(f.frames[c.frames - 1].right - f.frames[c.frames - 1].left, 71);
        // Single precision, truncated towards zero.
        const float dx = static_cast<float>(f.targetX - f.sourceX) / static_cast<float>(c.frames - 1);
        const int mid = c.frames / 2;
        EXPECT_EQ(f.frames[mid].left, static_cast<int>(static_cast<float>(f.sourceX) + static_cast<float>(mid) * dx));
        EXPECT_EQ(Host().panel.PointSlot(target).card, kClubFive);
        EXPECT_TRUE(Host().panel.PointSlot(target).present);
    }
}

TEST_F(FlightTest, NoneIntoAFullRow) {
    // Nine hearts fill the hearts row.
    for (int card : {52, 53, 54, 56, 57, 59, 61, 62, 63}) ASSERT_GE(Host().panel.AddPointCard(card), 9);
    Play(0, {kHeartFive, kDiamondKing});
    m_sounds.played.clear();
    EXPECT_TRUE(Board().CollectTrick(kViewPosLeft));
    EXPECT_EQ(Flights(), 1) << "only the diamond K";
    EXPECT_EQ(Host().panel.FindPointCardInPanel(kHeartFive), -1);
    EXPECT_FALSE(Board().FlyPointCard(0, 0, kHeartFive));
    // Without a score panel nothing flies.
    Host().withPanel = false;
    EXPECT_FALSE(Board().FlyPointCard(0, 1, kClubFive));
}

TEST_F(FlightTest, TheLeftAreaStartsWhereItsCardIsDrawn) {
    // Three cards in the mirrored left area: slot 2 is drawn first, at the area's left edge.
    Play(0, {kDiamondJack, 1, kHeartFive});
    ASSERT_EQ(Board().played[0][2].card, kHeartFive);
    CRect area = Board().GetPlayedRect(0);
    ASSERT_TRUE(Board().FlyPointCard(0, 2, kHeartFive));
    EXPECT_EQ(Board().Flight().sourceX, area.left);
    EXPECT_EQ(Board().Flight().sourceY, area.top);
    EXPECT_EQ(Board().GetPlayedCardOrigin(0, 0).x, area.left + 28);
}

TEST_F(FlightTest, WonPointsCollectEachCardOnceUpToThirtyThree) {
    PlayTrick();
    Board().SaveLastTrick();
    Board().AddWonPoints(1);  // chair 1 sits at the right
    int list[kHandSlots];
    auto won = [&](int pos) {
        int n = 0;
        for (int i = 0; i < kHandSlots; ++i)
            if (Board().wonPoints[pos][i].present) list[n++] = Board().wonPoints[pos][i].card;
        return n;
    };
    ASSERT_EQ(won(kViewPosRight), 3);
    EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int>{kHeartFive, kHeartTen, kDiamondKing}));
    // The same trick again adds nothing; a chair outside the table does nothing.
    Board().AddWonPoints(1);
    EXPECT_EQ(won(kViewPosRight), 3);
    for (int chair : {-1, 4, 77}) Board().AddWonPoints(chair);
    for (int pos : {0, 1, 3}) EXPECT_EQ(won(pos), 0);
    // A full list stops at 33: 30 cards won before, five point cards in the trick.
    std::vector<int> before(kHandSlots, -1);
    for (int i = 0; i < 30; ++i) before[i] = 70 + i;
    Board().SetWonPoints(kViewPosTop, before.data());
    ASSERT_EQ(won(kViewPosTop), 30);
    for (int pos = 0; pos < 4; ++pos) Board().ClearPlayed(pos);
    Play(0, {kHeartFive, kHeartTen});
    Play(2, {kDiamondKing, kClubFive, 3});
    Board().SaveLastTrick();
    Board().AddWonPoints(0);  // the top seat
    EXPECT_EQ(won(kViewPosTop), 33);
    EXPECT_EQ(Board().wonPoints[kViewPosRight][0].card, kHeartFive) << "the right seat's list is its own";
}

}  // namespace
