// The round's result on the table view: the panel's 54 ints from HAND_RESULT, its countdown or none,
// the booking when it closes, the next round's banker, the leaves queued while it shows.

#include "tests/table/round_fixture.h"

namespace {

// A result with a distinct value in every int; the bottom cards, levels and next banker usable.
HAND_RESULT DistinctResult() {
    HAND_RESULT r;
    int32_t* ints = reinterpret_cast<int32_t*>(&r);
    // Int i gets 1000 + i, so a field copied from the wrong place shows in the failure message
    // which int it came from. The loop also initializes the whole struct, which is declared
    // without values.
    for (size_t i = 0; i < sizeof r / 4; ++i) ints[i] = 1000 + static_cast<int32_t>(i);
    // Eight bottom cards, 40 to 47; -1 marks the other 24 slots as empty.
    for (int i = 0; i < 32; ++i) r.bottom[i] = i < 8 ? 40 + i : -1;
    r.chairLevels[0] = 0;  // below 1: shown as 1
    r.chairLevels[1] = 5;
    r.chairLevels[2] = 9;
    r.chairLevels[3] = 13;
    r.nextBanker = 1;
    // The tests use three values: 1 gives the panel a countdown, 2 ends the match, and 0 is used
    // where the test closes the panel itself.
    r.resultFlags = 1;
    return r;
}

std::vector<BYTE> Body(const HAND_RESULT& r) {
    return Bytes(&r, sizeof r);
}

USER_RECORD Leaver(int chair) {
    USER_RECORD record{};
    record.userId = 100 + chair;
    record.chair = chair;
    return record;
}

}  // namespace

class ResultTest : public RoundTest {
protected:
    void Result(const HAND_RESULT& r) {
        State().SetStatus(TS_CALLING | TS_BURYING | TS_TRICKS);
        // The clock timer must be running before the result arrives, or a test could not tell that
        // the result stopped it.
        m_view->StartClockTimer();
        Dispatch(NTF_ROUND_RESULT, Body(r));
    }
    // The panel's close button pressed and released.
    void Close() {
        // A failed ASSERT leaves only this helper, and the calling test carries on with its own
        // checks.
        ASSERT_NE(m_view->GetResultPanel(), nullptr);
        RECT button = CResultDlg::GetCloseRect();
        // Mouse messages carry client coordinates, so the middle of the close button's rectangle
        // is passed without conversion.
        LPARAM at = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        HWND panel = m_view->GetResultPanel()->GetSafeHwnd();
        SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(panel, WM_LBUTTONUP, 0, at);
        // Lets the messages and timers that follow the click run before the caller looks at the
        // booking.
        Run(100);
    }
};

TEST_F(ResultTest, TheResultGivesThePanelItsFiftyFourInts) {
    // Set before the result arrives because the panel data includes the current banker. Seen from
    // the own chair 2, chair 3 sits on the left and chair 1 on the right.
    State().SetBanker(3);
    const HAND_RESULT r = DistinctResult();
    Result(r);
    ASSERT_NE(m_view->GetResultPanel(), nullptr);
    // Zeroed because all 54 ints are compared, including the unused tail of each name. The zeros
    // also terminate the names, which are copied below without a terminator.
    RESULT_PANEL_DATA expected{};
    for (int c = 0; c < 4; ++c) expected.scores[c] = r.scoreResults[c];
    expected.bottomPoints = r.bottomPoints;
    expected.bottomMultiplier = r.bottomMultiplier;
    expected.nextBanker = 1;
    expected.nextBankerViewPos = kViewPosRight;
    expected.levels[0] = 1;
    expected.levels[1] = 5;
    expected.levels[2] = 9;
    expected.levels[3] = 13;
    expected.endReason = r.endReason;
    expected.banker = 3;
    expected.bankerViewPos = kViewPosLeft;
    expected.completedRounds = r.roundsCompleted;
    expected.attackerPoints = r.attackerPoints;
    expected.throwBalance = r.failedThrowBalance;
    expected.bankerLevelDrop = r.bankerLevelsLost;
    expected.attackerLevelDrop = r.attackerLevelsLost;
    for (int c = 0; c < 4; ++c) {
        std::string name = "玩家" + std::to_string(100 + c);
        memcpy(expected.names[c], name.data(), name.size());
    }
    expected.bankerSideWon = r.bankerSideWon;
    expected.ownSeatIndex = kViewPosOwn;
    const int* got = reinterpret_cast<const int*>(&m_view->GetResultPanel()->GetData());
    const int* want = reinterpret_cast<const int*>(&expected);
    for (int i = 0; i < 54; ++i) EXPECT_EQ(got[i], want[i]) << "int " << i;
    // The panel stands where the table's middle is.
    CRect place;
    m_view->GetResultPanel()->GetWindowRect(&place);
    m_view->ScreenToClient(&place);
    // For the 800x600 view this gives (800 - 217) / 2 + 140 = 431, and the top below gives (600 -
    // 334) / 2 - 20 = 113.
    EXPECT_EQ(place.left, (m_view->GetViewWidth() - 217) / 2 + 140);
    EXPECT_EQ(place.top, (m_view->GetViewHeight() - 334) / 2 - 20);
    EXPECT_EQ(m_sounds.Count(IDSND_RESULT), 1);
    EXPECT_EQ(Board().bottomOnTop, 1);
    EXPECT_EQ(Board().bottom[0].card, 40);
}

TEST_F(ResultTest, ALongNameStopsAtThirtyOneBytesInThePanel) {
    USER_RECORD sat{};
    sat.chair = 1;
    memset(sat.userName, 'x', sizeof sat.userName);  // no terminator in the record
    m_view->OnUserSitDown(sat);
    EXPECT_EQ(strlen(Seats().GetSeatName(kViewPosRight)), 31u);
    Result(DistinctResult());
    const RESULT_PANEL_DATA& d = m_view->GetResultData();
    // strnlen stops at the array's size, so a name without a terminator would fail the comparison
    // instead of being read past its end.
    EXPECT_EQ(strnlen(d.names[1], sizeof d.names[1]), 31u);
}

TEST_F(ResultTest, AGoingMatchCountsDownFifteenSecondsThenStartsTheNextRound) {
    State().Snapshot().boutNumber = 5;
    Result(DistinctResult());
    ASSERT_NE(m_view->GetResultPanel(), nullptr);
    EXPECT_EQ(m_view->GetResultPanel()->GetCountdown(), 15);
    EXPECT_NE(m_view->GetClockTimer(), 0u);
    // After 15 seconds the start command has not been sent yet. It comes within the next 1.1
    // seconds, once the countdown has run out and the panel has closed.
    Run(15000);
    EXPECT_EQ(m_view->CountCommand(IDC_START), 0);
    Run(1000);
    Run(100);
    EXPECT_EQ(m_view->GetResultPanel(), nullptr);
    EXPECT_EQ(m_view->CountCommand(IDC_START), 1) << "the next round starts by itself";
    EXPECT_EQ(State().GetStatus(), 0);
    EXPECT_EQ(m_view->GetClockTimer(), 0u);
    // Booked: round 5 into the history and the totals, the list rebuilt for round 6.
    const HAND_RESULT r = DistinctResult();
    for (int c = 0; c < 4; ++c) {
        // The history keeps 100 entries per chair, indexed by round: round 5 of chair 2 is at 2 *
        // 100 + 5 = 205.
        EXPECT_EQ(m_frame->score.history[c * 100 + 5], r.scoreResults[c]) << c;
        EXPECT_EQ(m_frame->score.totals[c], r.scoreResults[c]) << c;
    }
    ASSERT_FALSE(m_frame->score.fills.empty());
    EXPECT_EQ(m_frame->score.fills.back(), 6);
    // The next banker and its level.
    EXPECT_EQ(State().GetBanker(), 1);
    // The level is the new banker's own, chairLevels[1] = 5. The marks below go to chair 1 and its
    // partner opposite, chair 3.
    EXPECT_EQ(State().GetLevel(), 5);
    EXPECT_EQ(Seats().Seat(kViewPosRight).teamMark, 1);
    EXPECT_EQ(Seats().Seat(kViewPosLeft).teamMark, 1);
    EXPECT_EQ(Seats().Seat(kViewPosOwn).teamMark, 0);
    // A late close timer and a refresh find nothing to book again.
    const std::vector<int> fills = m_frame->score.fills;
    m_view->PostMessage(WM_TIMER, IDT_CLOSE_RESULT, 0);
    m_view->SendMessage(WM_REFRESH_RANKING, 0, 0);
    Run(100);
    EXPECT_EQ(m_frame->score.fills, fills);
    // A second booking would have added the score to the total again.
    EXPECT_EQ(m_frame->score.totals[0], r.scoreResults[0]);
    EXPECT_EQ(m_view->CountCommand(IDC_START), 1);
}

TEST_F(ResultTest, AnEndedMatchShowsNoCountdownStopsTheClockAndStartsNothing) {
    HAND_RESULT r = DistinctResult();
    r.resultFlags = 2;
    Result(r);
    ASSERT_NE(m_view->GetResultPanel(), nullptr);
    EXPECT_EQ(m_view->GetResultPanel()->GetCountdown(), -1);
    EXPECT_EQ(m_view->GetClockTimer(), 0u);
    // Twice the length of the 15-second countdown, so a countdown started by mistake would have
    // closed the panel by now.
    Run(30000);
    ASSERT_NE(m_view->GetResultPanel(), nullptr) << "no countdown closes it";
    Close();
    EXPECT_EQ(m_view->GetResultPanel(), nullptr);
    EXPECT_EQ(m_view->CountCommand(IDC_START), 0);
}

TEST_F(ResultTest, RoundOneHundredBooksNothing) {
    // Chair 0's entry for round 100 would be index 100, which is already chair 1's first one.
    // Neither history nor totals may change, and the list is filled for round 1 again.
    State().Snapshot().boutNumber = 100;
    HAND_RESULT r = DistinctResult();
    r.resultFlags = 0;
    Result(r);
    Close();
    for (int v : m_frame->score.history) ASSERT_EQ(v, 0);
    for (int v : m_frame->score.totals) EXPECT_EQ(v, 0);
    ASSERT_FALSE(m_frame->score.fills.empty());
    EXPECT_EQ(m_frame->score.fills.back(), 1);
}

TEST_F(ResultTest, ANextBankerOutsideTheTableSkipsTheBankerAndTeams) {
    State().SetBanker(3);
    State().SetLevel(7);
    HAND_RESULT r = DistinctResult();
    r.resultFlags = 0;
    // Chair 9 has no view position, hence the -1, and no entry among the four chair levels. The
    // banker 3 and level 7 set above must therefore survive the close.
    r.nextBanker = 9;
    Result(r);
    EXPECT_EQ(m_view->GetResultData().nextBankerViewPos, -1);
    Close();
    EXPECT_EQ(State().GetBanker(), 3);
    EXPECT_EQ(State().GetLevel(), 7);
    for (int pos = 0; pos < 4; ++pos) EXPECT_EQ(Seats().Seat(pos).teamMark, 0) << pos;
}

class SystemSeatingResultTest : public ResultTest {
protected:
    int RoomOptionsB() const override { return ROOMB_SYSTEM_SEATING; }
};

TEST_F(SystemSeatingResultTest, LeavesWhileThePanelShowsWaitThreeAppliedTheFourthDropped) {
    HAND_RESULT r = DistinctResult();
    r.resultFlags = 0;
    Result(r);
    ASSERT_NE(m_view->GetResultPanel(), nullptr);
    // Through the dispatcher while no round runs (the clock stopped), then more than the queue holds.
    std::vector<BYTE> left = Zeros(32);
    PutInt(left, 0, 100);
    PutInt(left, 4, 0);
    PutInt(left, 28, 4);
    Dispatch(NTF_PLAYER_LEFT, left);
    ASSERT_EQ(m_view->GetLeaveQueueCount(), 1) << "queued, not applied";
    EXPECT_STRNE(Seats().GetSeatName(m_view->GetBoard().ChairToViewPos(0)), "");
    // Chair 0 is already queued, so 1, 3 and 2 take the remaining slots and the last leave finds
    // no room. Chair 2, the own seat, lands in the fourth slot, whose leave is not applied on
    // closing.
    for (int chair : {1, 3, 2, 1}) m_view->OnUserLeave(Leaver(chair));
    EXPECT_EQ(m_view->GetLeaveQueueCount(), 4) << "never past the fourth slot";
    Close();
    EXPECT_EQ(m_view->GetLeaveQueueCount(), 0);
    // The first three queued leaves have emptied their seats.
    for (int chair : {0, 1, 3})
        EXPECT_STREQ(Seats().GetSeatName(m_view->GetBoard().ChairToViewPos(chair)), "") << chair;
    EXPECT_STRNE(Seats().GetSeatName(kViewPosOwn), "") << "the fourth leave is dropped";
}
