// The dispatcher reaches the parts of the real table view, not only its hooks: a trump call shows on
// the view's own card board, and the play phase marks the banker's team on the view's own seat panels.

#include "tests/table/round_fixture.h"

namespace {

constexpr int kCaller = 1;

std::vector<BYTE> TrumpCalledBody(int chair, int card, int suit, int count) {
    std::vector<BYTE> body = Zeros(48);
    PutInt(body, 4, chair);
    PutInt(body, 8, card);
    PutInt(body, 12, suit);
    PutInt(body, 20, count);
    PutInt(body, 24, -1);
    return body;
}

}  // namespace

class TablePartsTest : public RoundTest {};

TEST_F(TablePartsTest, AnotherSeatsTrumpCallShowsOnTheViewsBoard) {
    State().SetStatus(TS_PLAYING | TS_CALLING);
    Board().ResetHands();
    Board().ResetPlayedAreas();
    std::vector<int> backs(33, -1);
    for (int i = 0; i < 25; ++i) backs[i] = 0;
    for (int pos = 0; pos < 3; ++pos) {
        Board().SetHand(pos, 25, backs.data());
        Board().SetHandFaceDown(pos, TRUE);
    }
    const int pos = Board().ChairToViewPos(kCaller);
    ASSERT_NE(pos, kViewPosOwn);
    ASSERT_EQ(Board().CountPlayed(pos), 0);

    Dispatch(NTF_TRUMP_CALLED, TrumpCalledBody(kCaller, 105, 4, 2));

    EXPECT_EQ(State().GetCaller(), kCaller);
    // The pair of big jokers lies in the caller's played area.
    EXPECT_EQ(Board().CountPlayed(pos), 2);
}

TEST_F(TablePartsTest, ThePlayPhaseMarksTheBankersTeamOnTheViewsSeats) {
    State().SetStatus(TS_PLAYING | TS_CALLING | TS_BURYING);
    State().SetBanker(kCaller);
    for (int chair = 0; chair < 4; ++chair) Seats().SetTeamMark(chair, 0);

    Dispatch(NTF_PLAY_PHASE, {});

    for (int chair = 0; chair < 4; ++chair) {
        const bool team = chair == kCaller || chair == (kCaller + 2) % 4;
        EXPECT_EQ(Seats().Seat(Seats().ChairToViewPos(chair)).teamMark, team ? 1 : 0) << chair;
    }
}
