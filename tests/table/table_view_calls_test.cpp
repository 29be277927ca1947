// The table view's trump calls and passes: the request of every call form, the waiting five of
// hearts, a call nothing allows, and what a taken call records.
#include "tests/table/table_view_fixture.h"

namespace {

// Level "2": the spade level card twice, the heart fives, the big jokers, a diamond 9.
constexpr int kSpadeTwo = 78, kSpadeTwo2 = 91, kHeartFive = 55, kHeartFive2 = 68, kBig = 107, kBig2 = 105,
              kNine = 7;

using Command = void (CTableView::*)();

// One row of the table: the buttons pressed, in order, and the single request they must lead to.
// When request is 0, card, count and second are not read. A card of -1 marks a pass.
struct CallCase {
    const char* name;
    int status;
    int banker;
    std::vector<int> hand;
    std::vector<Command> commands;
    DWORD request;  // 0: nothing is sent
    int card, count, second;
};

// The list is built afresh on each call and a row is picked by its index, so the order of the rows
// decides the test number but nothing else. The own chair is 2, so banker 2 means that the caller
// is the banker.
std::vector<CallCase> CallCases() {
    // The same hand gives different requests in the two phases. A pair of level cards is called as
    // one card while calling, and two fives with the spade 2 are sent as count 3, the two fives
    // plus the second card.
    const int calling = TS_PLAYING | TS_CALLING, counter = TS_PLAYING | TS_COUNTER_CALL;
    return {
        {"level card while calling", calling, 0, {kSpadeTwo, kSpadeTwo2, kNine}, {&CTableView::OnCallSpades},
         REQ_CALL_TRUMP, kSpadeTwo, 1, -1},
        {"jokers while calling take two", calling, 0, {kBig, kBig2, kNine}, {&CTableView::OnCallBigJoker},
         REQ_CALL_TRUMP, kBig, 2, -1},
        {"counter-call is a pair", counter, 0, {kBig, kBig2, kNine}, {&CTableView::OnCallBigJoker},
         REQ_COUNTER_CALL, kBig, 2, -1},
        {"counter-call five with its level card", counter, 0, {kHeartFive, kHeartFive2, kSpadeTwo},
         {&CTableView::OnCallHeartFive, &CTableView::OnCallSpades}, REQ_COUNTER_CALL, kHeartFive, 3, kSpadeTwo},
        {"counter-call five alone", counter, 0, {kHeartFive, kHeartFive2, kNine}, {&CTableView::OnCallHeartFive},
         REQ_COUNTER_CALL, kHeartFive, 2, -1},
        {"banker's five called again", calling, 2, {kHeartFive, kHeartFive2, kSpadeTwo},
         {&CTableView::OnCallHeartFive, &CTableView::OnCallAgain}, REQ_CALL_TRUMP, kHeartFive, 2, -1},
        {"banker's five with its level card", calling, 2, {kHeartFive, kHeartFive2, kSpadeTwo},
         {&CTableView::OnCallHeartFive, &CTableView::OnCallSpades}, REQ_CALL_TRUMP, kHeartFive, 3, kSpadeTwo},
        {"no count allowed sends nothing", counter, 0, {kHeartFive, kNine}, {&CTableView::OnCallHeartFive}, 0, 0,
         0, 0},
        {"pass", counter, 0, {kNine}, {&CTableView::PassCall}, REQ_COUNTER_CALL, -1, 0, -1},
    };
}

// The parameter is a row index into CallCases(), so a failing test shows a bare number and the
// row's name comes from SCOPED_TRACE.
class CallTest : public TableViewTest, public ::testing::WithParamInterface<int> {
protected:
    // Puts the round state and the hand in place first and refreshes the call buttons last, once
    // status, banker and cards are all known.
    void Prepare(const CallCase& c) {
        State().SetStatus(c.status);
        State().Snapshot().boutNumber = 2;
        State().SetBanker(c.banker);
        // -1 stands for nobody having called. The row that sends nothing checks that it is still
        // there afterwards.
        State().SetCaller(-1);
        State().SetCallCard(0);
        State().SetCallCount(0);
        State().SetTrumpSuit(4);
        // Counter-call rows name the banker's chair, which is 0 in each of them; the calling rows
        // get -1, no chair.
        State().SetCounterCallChair((c.status & TS_COUNTER_CALL) ? c.banker : -1);
        // SetHand gets the number of cards and a list of kHandSlots entries, so a hand of three is
        // followed by -1 in the unused slots. A row may not hold more than kHandSlots cards, as
        // the copy does not check.
        std::vector<int> list(kHandSlots, -1);
        for (size_t i = 0; i < c.hand.size(); ++i) list[i] = c.hand[i];
        Board().SetHand(kViewPosOwn, static_cast<int>(c.hand.size()), list.data());
        m_view->ShowCallButtons(TRUE);
        m_view->GetTableButton(IDC_NO_CALL)->ShowWindow(SW_SHOW);
        Board().UpdateCallButtons();
    }
};

TEST_P(CallTest, SendsTheCallFormsRequest) {
    const CallCase c = CallCases()[GetParam()];
    SCOPED_TRACE(c.name);
    Prepare(c);
    // With two commands the first leaves the five waiting and the second settles it, so two
    // presses must still end in one request.
    for (Command command : c.commands) (m_view->*command)();
    // A lone five in the counter-call window allows no count, so the press must leave no trace: no
    // request, no waiting card, no caller.
    if (!c.request) {
        EXPECT_TRUE(SentRequests().empty());
        EXPECT_EQ(m_view->GetPendingCall(), 0);
        EXPECT_EQ(m_view->GetPendingExtra(), -1);
        EXPECT_EQ(State().GetCaller(), -1);
        return;
    }
    // The size is asserted because the next line takes element 0, and the record's length is
    // asserted below before fields are read from it by offset.
    ASSERT_EQ(SentRequests().size(), 1u);
    const Sent& s = SentRequests()[0];
    EXPECT_EQ(s.id, c.request);
    ASSERT_EQ(s.record.size(), sizeof(TRUMP_CALL_REQUEST));
    const BYTE* r = s.record.data();
    // User 102, table 4 and chair 2 are the session values the fixture's SetUp stored.
    EXPECT_EQ(ReadLe32(r + offsetof(TRUMP_CALL_REQUEST, head.userId)), 102u);
    EXPECT_EQ(ReadLe32(r + offsetof(TRUMP_CALL_REQUEST, head.tableNo)), 4u);
    EXPECT_EQ(ReadLe32(r + offsetof(TRUMP_CALL_REQUEST, head.chairNo)), 2u);
    // The cast to int turns the word 0xFFFFFFFF back into -1, which the pass sends as its card.
    EXPECT_EQ(static_cast<int>(ReadLe32(r + offsetof(TRUMP_CALL_REQUEST, card))), c.card);
    EXPECT_EQ(static_cast<int>(ReadLe32(r + offsetof(TRUMP_CALL_REQUEST, count))), c.count);
    EXPECT_EQ(static_cast<int>(ReadLe32(r + offsetof(TRUMP_CALL_REQUEST, secondCard))), c.second);
    // A pass records no call, so the checks on the round state below do not apply to it.
    if (c.card < 0) {
        EXPECT_EQ(m_sounds.Count(IDSND_PASS), 1);
        EXPECT_FALSE(m_view->IsButtonShown(IDC_PASS));
        return;
    }
    // The call taken: the round state knows it, the pair is cleared.
    EXPECT_EQ(State().GetCaller(), 2);
    EXPECT_EQ(State().GetCallCard(), c.card);
    EXPECT_EQ(State().GetCallCount(), c.count);
    EXPECT_EQ(State().GetCallExtra(), c.second);
    // The suit comes from the called card and not from the second one: a five of hearts with the
    // spade 2 is compared with the suit of the five.
    EXPECT_EQ(State().GetTrumpSuit(), CardSuit(c.card));
    EXPECT_EQ(m_view->GetPendingCall(), 0);
    EXPECT_EQ(m_view->GetPendingExtra(), -1);
    EXPECT_FALSE(m_view->IsButtonShown(IDC_CALL_AGAIN));
    EXPECT_FALSE(m_view->IsButtonShown(IDC_NO_CALL));
}

// The range is half open, 0 to 8 for the nine rows. A new row runs only once the upper bound is
// raised.
INSTANTIATE_TEST_SUITE_P(Forms, CallTest, ::testing::Range(0, 9));

// With both fives and a spade 2 in hand, the five could go alone or with its level card. The press
// therefore sends nothing and leaves the choice to a second button.
TEST_F(TableViewTest, TheFiveOfHeartsWaitsForItsLevelCardInTheCounterCallWindow) {
    State().SetStatus(TS_PLAYING | TS_COUNTER_CALL);
    State().Snapshot().boutNumber = 2;
    State().SetBanker(0);
    State().SetCaller(-1);
    State().SetCounterCallChair(0);
    SetOwnHand({kHeartFive, kHeartFive2, kSpadeTwo, kNine});
    m_view->ShowCallButtons(TRUE);
    m_view->ShowPassButton(TRUE);
    m_view->OnCallHeartFive();
    EXPECT_TRUE(SentRequests().empty());
    EXPECT_EQ(m_view->GetPendingCall(), kHeartFive);
    EXPECT_TRUE(m_view->IsButtonShown(IDC_CALL_AGAIN));
    EXPECT_FALSE(m_view->IsButtonShown(IDC_PASS));
    // The spade button stays usable because it completes the waiting call, while the five itself
    // cannot be pressed twice.
    EXPECT_TRUE(m_view->IsButtonEnabled(IDC_CALL_SPADES));
    EXPECT_FALSE(m_view->IsButtonEnabled(IDC_CALL_HEART_FIVE));
    EXPECT_EQ(Seats().GetClockPos(), kViewPosOwn);
    EXPECT_EQ(Seats().GetClockSeconds(), 6);
    // The five shown as a pending pair in the own played area.
    EXPECT_EQ(Board().CountPlayed(kViewPosOwn), 2);
}

TEST_F(TableViewTest, ARefusedCallReloadsTheTable) {
    State().SetStatus(TS_PLAYING | TS_CALLING);
    State().Snapshot().boutNumber = 2;
    State().SetBanker(0);
    State().SetCaller(-1);
    SetOwnHand({kSpadeTwo, kNine});
    m_view->ShowCallButtons(TRUE);
    Board().UpdateCallButtons();
    // One answer for the call and one for the table state request that follows its refusal, so
    // both fail and the caller stays -1.
    Script().push_back(Refused());
    Script().push_back(Refused());
    m_view->OnCallSpades();
    ASSERT_EQ(SentRequests().size(), 2u);
    EXPECT_EQ(SentRequests()[0].id, REQ_CALL_TRUMP);
    EXPECT_EQ(SentRequests()[1].id, REQ_GET_TABLE_STATE);
    EXPECT_EQ(State().GetCaller(), -1);
}

// The button on show is the one for the mode not in force: in mode 1 it is A, in mode 0 it is B.
TEST_F(TableViewTest, CallModesSwapTheirButtons) {
    State().SetStatus(TS_PLAYING | TS_CALLING);
    m_view->ShowCallButtons(TRUE);
    m_view->ShowCallModeButtonB(TRUE);
    m_view->OnCallModeB();
    EXPECT_EQ(m_view->GetCallMode(), 1);
    EXPECT_TRUE(m_view->IsButtonShown(IDC_CALL_MODE_A));
    EXPECT_FALSE(m_view->IsButtonShown(IDC_CALL_MODE_B));
    m_view->OnCallModeA();
    EXPECT_EQ(m_view->GetCallMode(), 0);
    EXPECT_FALSE(m_view->IsButtonShown(IDC_CALL_MODE_A));
    EXPECT_TRUE(m_view->IsButtonShown(IDC_CALL_MODE_B));
}

TEST_F(TableViewTest, TheCounterCallIsAcknowledgedOnlyInItsWindowOrOnTurn) {
    State().SetStatus(TS_PLAYING | TS_TRICKS);
    // The own chair is 2, so with chair 0 on turn and the tricks running nothing is sent. The
    // second half changes only the status, and the same call then sends one request.
    State().Snapshot().currentChair = 0;
    m_view->AckCounterCall();
    EXPECT_TRUE(SentRequests().empty());
    State().SetStatus(TS_PLAYING | TS_COUNTER_CALL);
    m_view->AckCounterCall();
    ASSERT_EQ(SentRequests().size(), 1u);
    EXPECT_EQ(SentRequests()[0].id, REQ_COUNTER_DONE);
}

}  // namespace
