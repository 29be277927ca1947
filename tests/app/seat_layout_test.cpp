// The seat geometry: chairs to screen positions and back, the turn order and the other team.

#include "app/seat_layout.h"

#include <gtest/gtest.h>

#include "app/mavo_app.h"
#include "tests/app/app_fixture.h"

namespace {

class SeatLayoutTest : public AppFolderTest {
protected:
    // The layout is not handed the application, yet its answers follow the chair number set in
    // this object's roster.
    CMavoApp m_app;
    CSeatLayout m_layout;
};

// Counting up from the own chair, the next one sits left, then top, then right. With own chair 2,
// chair 3 is left, 0 is top and 1 is right. Chairs or positions outside 0 to 3 give -1.
TEST_F(SeatLayoutTest, ChairsMapToPositionsAroundTheOwnSeat) {
    m_app.GetRoster().SetChairNo(2);
    EXPECT_EQ(m_layout.ChairToViewPos(2), kViewPosOwn);
    EXPECT_EQ(m_layout.ChairToViewPos(3), kViewPosLeft);
    EXPECT_EQ(m_layout.ChairToViewPos(0), kViewPosTop);
    EXPECT_EQ(m_layout.ChairToViewPos(1), kViewPosRight);
    for (int chair : {5, -1, 4, 100}) EXPECT_EQ(m_layout.ChairToViewPos(chair), -1) << chair;
    for (int pos : {-1, 4}) EXPECT_EQ(m_layout.ViewPosToChair(pos), -1) << pos;
    // Going there and back in both directions, for each own chair, shows that no two chairs share
    // a position.
    for (int own = 0; own < 4; ++own) {
        m_app.GetRoster().SetChairNo(own);
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_EQ(m_layout.ViewPosToChair(m_layout.ChairToViewPos(chair)), chair) << own << " " << chair;
        for (int pos = 0; pos < 4; ++pos)
            EXPECT_EQ(m_layout.ChairToViewPos(m_layout.ViewPosToChair(pos)), pos) << own << " " << pos;
    }
    m_app.GetRoster().SetChairNo(-1);
    EXPECT_EQ(m_layout.ChairToViewPos(0), -1) << "no own chair yet";
}

TEST_F(SeatLayoutTest, TheTurnRunsFromTheOwnSeatToTheRightTopAndLeft) {
    EXPECT_EQ(CSeatLayout::NextViewPos(kViewPosOwn), kViewPosRight);
    EXPECT_EQ(CSeatLayout::NextViewPos(kViewPosRight), kViewPosTop);
    EXPECT_EQ(CSeatLayout::NextViewPos(kViewPosTop), kViewPosLeft);
    EXPECT_EQ(CSeatLayout::NextViewPos(kViewPosLeft), kViewPosOwn);
    EXPECT_EQ(CSeatLayout::NextViewPos(7), -1);
    // The play order of chairs (c -> c - 1) is the same turn on screen.
    m_app.GetRoster().SetChairNo(1);
    // Adding 3 modulo 4 steps back one chair without going negative: chair 0 is followed by chair
    // 3.
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(CSeatLayout::NextViewPos(m_layout.ChairToViewPos(chair)), m_layout.ChairToViewPos((chair + 3) % 4));
}

TEST_F(SeatLayoutTest, TheOtherTeamSitsBeside) {
    const struct {
        int pos, a, b;
    } cases[] = {{0, 1, 3}, {2, 1, 3}, {1, 0, 2}, {3, 0, 2}, {4, -1, -1}};
    for (const auto& c : cases) {
        // Neither 9 is a valid answer, so for position 4 the call must itself write -1 to both
        // outputs even though it returns false.
        int a = 9, b = 9;
        EXPECT_EQ(CSeatLayout::GetOpponentPositions(c.pos, &a, &b), c.a >= 0);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
    EXPECT_EQ(CSeatLayout::PanelWidth(), 280);
    EXPECT_EQ(CSeatLayout::PanelHeight(), 27);
    EXPECT_EQ(CSeatLayout::MarkStep(), 16);
    // Without a table view the width falls back to 0 instead of failing.
    EXPECT_EQ(m_layout.TableWidth(), 0) << "no table view";
}

}  // namespace
