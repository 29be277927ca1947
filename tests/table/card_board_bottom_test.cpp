// The bottom's moves on the card board: counter-call turns and takes, the banker's bottom, a chair's
// bury, the own bury by hand and by the clock; malformed bodies change nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/table/calls_fixture.h"

namespace {

constexpr int kOwn = 2;

// The board's cards and the round state, to show that nothing changed.
struct BoardImage {
    // memcpy takes the slots with their flags and the whole snapshot, so a changed selection, mark
    // or status shows up as well as a moved card. Take the image after the test has set its scene,
    // or the setup itself counts as a change.
    explicit BoardImage(CCardBoard& b, CRoundState& s) {
        memcpy(hands, b.hands, sizeof hands);
        memcpy(played, b.played, sizeof played);
        memcpy(bottom, b.bottom, sizeof bottom);
        memcpy(deck, b.deck, sizeof deck);
        memcpy(&snapshot, &s.Snapshot(), sizeof snapshot);
    }
    // All five blocks must match byte for byte. A mismatch only says that something changed, not
    // which block it was.
    bool operator==(const BoardImage& o) const {
        return !memcmp(hands, o.hands, sizeof hands) && !memcmp(played, o.played, sizeof played) &&
               !memcmp(bottom, o.bottom, sizeof bottom) && !memcmp(deck, o.deck, sizeof deck) &&
               !memcmp(&snapshot, &o.snapshot, sizeof snapshot);
    }
    CARD_SLOT hands[4][kHandSlots];
    CARD_SLOT played[4][kHandSlots];
    CARD_SLOT bottom[kBottomSlots];
    CARD_SLOT deck[kDeckSlots];
    TABLE_SNAPSHOT snapshot;
};

// Starts from the moment the deal is over and adds helpers for the two ways a bottom changes
// hands: a counter-call body and a banker body. Tests set the status and the standing call
// themselves before they feed a body to the board.
class BottomTest : public CallsTest {
protected:
    void SetUp() override {
        CallsTest::SetUp();
        // After the deal: 25 cards each, the deck's last eight and nothing played.
        std::vector<int> own;
        // The own hand is cards 20 to 44, so no card of Eight() is in it and a bottom card can be
        // told from a dealt one.
        for (int i = 0; i < 25; ++i) own.push_back(20 + i);
        std::vector<int> list = own;
        // SetHand gets a full row of slots; the entries after the 25 cards are -1, meaning no
        // card.
        list.resize(kHandSlots, -1);
        Board().SetHand(kViewPosOwn, 25, list.data());
        for (int pos = 0; pos < 3; ++pos) Placeholders(pos, 25);
        Board().ShowDeckRest();
        State().Snapshot().trumpSuit = 2;
    }
    // Eight distinct cards, none of them in the own hand. Tests where the own seat may not see the
    // bottom send eight zeros instead.
    static std::vector<int> Eight() { return {0, 1, 2, 4, 5, 6, 7, 8}; }
    // counterChair is the chair that buried last. The turn runs down the chair numbers, 3 then 2,
    // and the round of counter-calls is over when it comes back to this chair.
    void CounterWindow(int counterChair) {
        State().SetStatus(TS_COUNTER_CALL);
        State().SetCounterCallChair(counterChair);
    }
    // What the dispatcher stores before a counter-call reaches the board.
    void StoreCall(int chair, int card, int count, int suit) {
        State().SetCaller(chair);
        State().SetCallCard(card);
        State().SetCallCount(count);
        State().SetTrumpSuit(suit);
        // No third card joins the call.
        State().SetCallExtra(-1);
    }
    std::vector<DWORD> RequestIds() {
        std::vector<DWORD> ids;
        for (const ::Sent& s : Requests()) ids.push_back(s.id);
        return ids;
    }
    // cards needs at least eight entries, in the order of the outer slots: cards[3] is compared
    // with slot 3 and cards[4] with slot 29.
    bool OuterSlotsHold(int pos, const std::vector<int>& cards) {
        // The four slots at each end of the 33. Slots 4 to 28 between them are exactly the 25 that
        // a hand keeps without the bottom.
        const int outer[8] = {0, 1, 2, 3, 29, 30, 31, 32};
        for (int i = 0; i < 8; ++i)
            if (Board().hands[pos][outer[i]].card != cards[i]) return false;
        return true;
    }
};

// ---- Counter-call turns

TEST_F(BottomTest, APassHandsTheTurnToTheNextChairAndAcknowledges) {
    CounterWindow(0);
    // The extra playing bit lets the test see that the status is replaced when the turn opens:
    // only TS_COUNTER_CALL may be left afterwards.
    State().SetStatus(TS_COUNTER_CALL | TS_PLAYING);
    auto body = CounterBody(3, -1, -1, 0, -1);
    Board().OnCounterCall(body.data(), body.size());
    // Chair 3 passed: chair 2, the own seat, is next.
    EXPECT_EQ(State().GetStatus(), TS_COUNTER_CALL);
    EXPECT_TRUE(Host().pass);
    EXPECT_TRUE(Host().plateShown);
    EXPECT_EQ(m_sounds.Ids(), std::vector<UINT>{IDSND_COUNTER_TURN});
    EXPECT_EQ(Host().clockPos, kViewPosOwn);
    EXPECT_EQ(Host().clockSeconds, 10);
    // The acknowledgement is the only request, so the own seat was left to choose and no pass went
    // out for it.
    EXPECT_EQ(RequestIds(), std::vector<DWORD>{REQ_COUNTER_DONE});
}

// With a pair of 55 standing there is nothing for the own seat to decide, so the board answers for
// the player as soon as the turn arrives.
TEST_F(BottomTest, AnOwnTurnUnderTheFiveOfHeartsPassesAtOnce) {
    CounterWindow(0);
    StoreCall(1, 55, 2, 4);
    auto body = CounterBody(3, -1, -1, 0, -1);
    Board().OnCounterCall(body.data(), body.size());
    // The order matters: the pass goes out first, then the acknowledgement of chair 3's pass.
    // ASSERT stops the test here if the list is wrong, because the next lines index into it.
    ASSERT_EQ(RequestIds(), (std::vector<DWORD>{REQ_COUNTER_CALL, REQ_COUNTER_DONE}));
    // A pass travels as a counter-call without a card: -1 at offset 16 and 0 at offset 28.
    EXPECT_EQ(SentInt(Requests()[0], 16), -1);
    EXPECT_EQ(SentInt(Requests()[0], 28), 0);
}

// After chair 3 comes chair 2, which is also the chair that buried last, so no turn opens. The
// body is well formed, yet even the playing bit stays and no acknowledgement goes out.
TEST_F(BottomTest, APassBackAtTheChairThatBuriedLastChangesNothing) {
    CounterWindow(kOwn);
    State().SetStatus(TS_COUNTER_CALL | TS_PLAYING);
    BoardImage before(Board(), State());
    auto body = CounterBody(3, -1, -1, 0, -1);
    Board().OnCounterCall(body.data(), body.size());
    EXPECT_TRUE(BoardImage(Board(), State()) == before);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(m_sounds.played.empty());
    EXPECT_FALSE(Host().pass);
}

// A take that arrives while tricks are played does not fit the table. The board must not apply any
// of it, and asks the host for a reload as its only logged action.
TEST_F(BottomTest, ACounterCallDuringTricksReloadsTheTable) {
    State().SetStatus(TS_PLAYING | TS_TRICKS);
    BoardImage before(Board(), State());
    auto body = CounterBody(3, LevelCard(1), -1, 2, 1, std::vector<int>(8, 0));
    Board().OnCounterCall(body.data(), body.size());
    EXPECT_EQ(Host().log, std::vector<std::string>{"reload"});
    EXPECT_TRUE(BoardImage(Board(), State()) == before);
}

// The taker is chair 1 in both cases; only the banker differs. Banker 0 gives the tip for another
// seat, banker 1 the tip for the banker himself.
struct TakeCase {
    int taker, banker, tip;
};

// WithParamInterface is added beside the fixture because BottomTest already brings the gtest base
// class; TestWithParam would bring a second one.
class OtherTakeTest : public BottomTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(OtherTakeTest, TheBottomMovesAfterTheCallWasShownFor1000Ms) {
    {
        const TakeCase c = GetParam();
        State().SetBanker(c.banker);
        CounterWindow(0);
        StoreCall(c.taker, LevelCard(1), 2, 1);
        const int pos = Pos(c.taker);
        // The starting values make the test fail if the pause never comes: -1 is not the expected
        // count of 2, and a pixel left at kCloth breaks the check for a drawn card.
        int shownAtPause = -1;
        COLORREF pixelAtPause = kCloth;
        // Pauses recorded while the fixture was set up must not count in the exact comparison
        // below.
        m_clock.pauses.clear();
        // The cards lie on the table only while the board waits, since it clears them before
        // OnCounterCall returns. The hook is the one place where the test can see them.
        m_clock.onPause = [&](DWORD) {
            shownAtPause = Board().CountPlayed(pos);
            CRect cards = Board().GetPlayedCardsRect(pos);
            pixelAtPause = Pixel(cards.left + 30, cards.top + 40);
        };
        // Makes the bottom visible first, so that finding every bottom slot absent later proves
        // that the take removed it.
        Board().SetBottomPresent(TRUE);
        auto body = CounterBody(c.taker, LevelCard(1), -1, 2, 1, std::vector<int>(8, 0));
        Board().OnCounterCall(body.data(), body.size());
        // The hook holds references to locals of this block. It must be gone before they are,
        // since the clock belongs to the fixture and lives longer.
        m_clock.onPause = nullptr;
        // The call stood on the table, drawn, through the pause.
        EXPECT_EQ(m_clock.pauses, std::vector<DWORD>{1000});
        EXPECT_EQ(shownAtPause, 2);
        EXPECT_NE(pixelAtPause, kCloth);
        EXPECT_EQ(m_sounds.Ids().front(), IDSND_CALL_MULTI);
        // Then the table is cleared and the bottom is in the taker's hand.
        for (int p = 0; p < 4; ++p) EXPECT_EQ(Board().CountPlayed(p), 0) << p;
        // 25 dealt cards and the eight of the bottom.
        EXPECT_EQ(Board().GetHandCount(pos), 33);
        // The body carried eight zeros, so the taker's outer slots are present but hold
        // placeholders and not real cards.
        EXPECT_TRUE(OuterSlotsHold(pos, std::vector<int>(8, 0)));
        for (const CARD_SLOT& s : Board().bottom) EXPECT_FALSE(s.present);
        for (const CARD_SLOT& s : Board().deck) EXPECT_FALSE(s.present);
        EXPECT_TRUE(Host().tips[c.tip]);
        // The own hand is neither selected nor marked.
        EXPECT_EQ(Board().CountSelected(kViewPosOwn), 0);
        for (const CARD_SLOT& s : Board().hands[kViewPosOwn]) EXPECT_FALSE(s.fromBottom);
        EXPECT_FALSE(Host().bury);
        EXPECT_EQ(Host().clockPos, pos);
        EXPECT_EQ(Host().clockSeconds, 40);
        EXPECT_EQ(Host().clockSound, 1);
        EXPECT_EQ(State().GetStatus(), TS_BURYING);
        EXPECT_EQ(RequestIds(), std::vector<DWORD>{REQ_COUNTER_DONE});
    }
}

INSTANTIATE_TEST_SUITE_P(Tips, OtherTakeTest,
                         ::testing::Values(TakeCase{1, 0, IDT_TIP_WAIT_OTHER}, TakeCase{1, 1, IDT_TIP_WAIT_BANKER}));

// The call is stored with the own chair as caller before the body arrives, so the board can tell
// that it comes back from the own seat.
TEST_F(BottomTest, TheOwnSeatTakesTheBottomIntoItsOuterSlotsSelectedAndMarked) {
    CounterWindow(0);
    StoreCall(kOwn, LevelCard(2), 2, 2);
    auto body = CounterBody(kOwn, LevelCard(2), -1, 2, 2, Eight());
    Board().OnCounterCall(body.data(), body.size());
    // The own call was on the table already: no sound of a call.
    EXPECT_EQ(Board().CountPlayed(kViewPosOwn), 0);
    for (UINT id : m_sounds.Ids()) EXPECT_NE(id, IDSND_CALL_MULTI);
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 33);
    int selected[kHandSlots];
    // ASSERT, because the set below reads eight entries of an array that holds only as many cards
    // as were selected.
    ASSERT_EQ(Board().GetSelectedCards(kViewPosOwn, selected), 8);
    // A set ignores the order in which the slots give the cards, and a card selected twice would
    // leave it one short.
    std::set<int> picked(selected, selected + 8);
    EXPECT_EQ(picked, (std::set<int>{0, 1, 2, 4, 5, 6, 7, 8}));
    int marked = 0;
    // fromBottom counts as 0 or 1, so the sum is the number of marked slots in the whole own hand.
    for (const CARD_SLOT& s : Board().hands[kViewPosOwn]) marked += s.fromBottom;
    EXPECT_EQ(marked, 8);
    EXPECT_TRUE(Host().bury);
    EXPECT_TRUE(Host().buryEnabled);
    EXPECT_TRUE(Host().tips[IDT_TIP_BURY]);
    EXPECT_EQ(Host().widened, 1);
    // The snapshot must keep the bottom in the order of the body, while the hand may arrange it
    // differently.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(State().Snapshot().bottom[i], Eight()[i]);
    EXPECT_EQ(Host().clockPos, kViewPosOwn);
    EXPECT_EQ(State().GetStatus(), TS_BURYING);
}

// ---- Banker fixed

TEST_F(BottomTest, TheOwnBankerGetsTheBottomSelectedAndTheTipTimerStarts) {
    State().SetBanker(kOwn);
    // Leaves a called card on the left seat's place, so that the count of 0 afterwards shows the
    // table was cleared.
    Board().SetPlayed(kViewPosLeft, 1, CardList({LevelCard(0)}).data());
    auto body = BankerBody(kOwn, 1, LevelCard(0), 0, kLevel, 1, Eight());
    Board().GiveBottomToBanker(body.data(), body.size());
    EXPECT_EQ(Board().CountPlayed(kViewPosLeft), 0);
    for (const CARD_SLOT& s : Board().deck) EXPECT_FALSE(s.present);
    for (const CARD_SLOT& s : Board().bottom) EXPECT_FALSE(s.present);
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 33);
    EXPECT_EQ(Board().CountSelected(kViewPosOwn), 8);
    int marked = 0;
    // Both flags must be on the same slot. Eight selected and eight marked slots would not prove
    // that they are the same cards.
    for (const CARD_SLOT& s : Board().hands[kViewPosOwn]) marked += s.fromBottom && s.selected;
    EXPECT_EQ(marked, 8);
    EXPECT_TRUE(Host().bury && Host().buryEnabled);
    EXPECT_EQ(Host().widened, 1);
    EXPECT_EQ(Host().TimerMs(IDT_BURY_TIP), 500u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(State().Snapshot().bottom[i], Eight()[i]);
    for (int v : State().Snapshot().attackerPointCards) EXPECT_EQ(v, -1);
}

// The body names chair 1 and carries zeros. Only that seat grows to 33; the own hand keeps its 25
// without a selection or a bury button, but the tip timer starts here too.
TEST_F(BottomTest, AnotherBankerShowsThirtyThreeBacks) {
    auto body = BankerBody(1, -1, LevelCard(0), 0, kLevel, 1, std::vector<int>(8, 0));
    Board().GiveBottomToBanker(body.data(), body.size());
    EXPECT_EQ(Board().GetHandCount(Pos(1)), 33);
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 25);
    EXPECT_EQ(Board().CountSelected(kViewPosOwn), 0);
    EXPECT_FALSE(Host().bury);
    EXPECT_EQ(Host().TimerMs(IDT_BURY_TIP), 500u);
}

// ---- Bottom buried

TEST_F(BottomTest, AnotherSeatsBuryShowsItsTwentyFiveCardsAndOpensTheOwnTurn) {
    // Chair 3 took the bottom (33 backs) and buries; chair 2, the own seat, is next.
    const int pos = Pos(3);
    // Makes all 33 slots of the seat present, which is how a hand looks that has taken the bottom
    // but not yet buried.
    Board().SetHandPresent(pos, TRUE);
    ASSERT_EQ(Board().GetHandCount(pos), 33);
    State().SetStatus(TS_BURYING);
    // A pair of 55 from chair 1 stands, so the turn that opens after the bury is one the board
    // passes by itself.
    StoreCall(1, 55, 2, 4);
    auto body = BuriedBody(3, std::vector<int>(8, 0));
    Board().OnBottomBuried(body.data(), body.size());
    EXPECT_EQ(Board().GetHandCount(pos), 25);
    // Chair 3 is now the one that buried last, so the new round of counter-calls ends when the
    // turn gets back to it.
    EXPECT_EQ(State().GetCounterCallChair(), 3);
    for (const CARD_SLOT& s : Board().bottom) EXPECT_TRUE(s.present && !s.faceUp);
    for (int tip : {IDT_TIP_BURY, IDT_TIP_WAIT_OTHER, IDT_TIP_BURY_BANKER, IDT_TIP_WAIT_BANKER})
        EXPECT_FALSE(Host().tips.at(tip)) << tip;
    EXPECT_FALSE(Host().bury);
    EXPECT_EQ(Host().widened, 0);
    EXPECT_EQ(Host().clockPos, kViewPosOwn);
    EXPECT_EQ(Host().clockSound, 0);
    EXPECT_EQ(State().GetStatus(), TS_COUNTER_CALL);
    EXPECT_TRUE(Host().plateShown);
    // The hand update sounds first, then the turn: the bury is finished before the next chair is
    // asked.
    EXPECT_EQ(m_sounds.Ids(), (std::vector<UINT>{IDSND_HAND_UPDATE, IDSND_COUNTER_TURN}));
    // The standing five of hearts: the own turn passes at once.
    ASSERT_EQ(RequestIds(), std::vector<DWORD>{REQ_COUNTER_CALL});
    EXPECT_EQ(SentInt(Requests()[0], 28), 0);
}

// ---- The own bury

class OwnBuryTest : public BottomTest {
protected:
    // Reaches the own bury through GiveBottomToBanker, so the eight are selected and marked as in
    // play. If the count is wrong, the ASSERT keeps the test body from running.
    void SetUp() override {
        BottomTest::SetUp();
        State().SetBanker(kOwn);
        auto body = BankerBody(kOwn, -1, LevelCard(0), 0, kLevel, 1, Eight());
        Board().GiveBottomToBanker(body.data(), body.size());
        ASSERT_EQ(Board().CountSelected(kViewPosOwn), 8);
        // Drops what the setup sent, so that each test counts only its own requests.
        Requests().clear();
    }
};

TEST_F(OwnBuryTest, SendsTheEightAndKeepsTheRest) {
    Board().BuryBottom();
    ASSERT_EQ(RequestIds(), std::vector<DWORD>{REQ_BURY_BOTTOM});
    const ::Sent& s = Requests()[0];
    // The size is checked before fields are read by offset. The chair is at 12 and the eight cards
    // run from 16 to 44 in steps of four.
    ASSERT_EQ(s.record.size(), sizeof(BURY_REQUEST));
    EXPECT_EQ(SentInt(s, 12), kOwn);
    std::set<int> buried;
    for (size_t i = 0; i < 8; ++i) buried.insert(SentInt(s, 16 + 4 * i));
    EXPECT_EQ(buried, (std::set<int>{0, 1, 2, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 25);
    // Card 0 is among the eight, and the emptied outer slots hold 0 as well. The search must skip
    // slots that are not present, or it would find card 0 there.
    for (int card : Eight()) EXPECT_EQ(Board().FindCardSlot(kViewPosOwn, card), -1) << card;
    for (const CARD_SLOT& s2 : Board().hands[kViewPosOwn]) EXPECT_FALSE(s2.fromBottom);
    // The 25 cards kept have moved to the middle slots, and the outer ones are cleared to 0.
    EXPECT_TRUE(OuterSlotsHold(kViewPosOwn, std::vector<int>(8, 0)));
    EXPECT_FALSE(Host().bury);
}

TEST_F(OwnBuryTest, ARefusalShowsTheTextAndLeavesTheTable) {
    // The next request is answered with FALSE and a text, as when the server turns the bury down.
    Scripted refused;
    refused.result = FALSE;
    refused.text = "扣底失败";
    m_app->requester.script.push_back(refused);
    CARD_SLOT hand[kHandSlots];
    // The copy includes the selected and marked flags, so the comparison shows that the eight are
    // still picked after the refusal, not only still in the hand.
    memcpy(hand, Board().hands[kViewPosOwn], sizeof hand);
    CARD_SLOT bottom[kBottomSlots];
    memcpy(bottom, Board().bottom, sizeof bottom);
    Board().BuryBottom();
    EXPECT_EQ(RequestIds(), std::vector<DWORD>{REQ_BURY_BOTTOM});
    EXPECT_TRUE(Host().Logged("message 扣底失败"));
    EXPECT_EQ(memcmp(hand, Board().hands[kViewPosOwn], sizeof hand), 0);
    EXPECT_EQ(memcmp(bottom, Board().bottom, sizeof bottom), 0);
}

// Seven selected cards are one too few, so BuryBottom must return before it sends anything. The
// loop takes back just the first selected slot it meets.
TEST_F(OwnBuryTest, NothingWithoutEightSelected) {
    for (int i = 0; i < kHandSlots; ++i)
        if (Board().IsSlotSelected(kViewPosOwn, i)) {
            Board().SetSlotSelected(kViewPosOwn, i, FALSE);
            break;
        }
    ASSERT_EQ(Board().CountSelected(kViewPosOwn), 7);
    Board().BuryBottom();
    EXPECT_TRUE(Requests().empty());
}

// The setup has left the bottom cards selected. AutoBury has to replace that selection, since
// adding to it could leave more than eight picked.
TEST_F(OwnBuryTest, TheClockBuriesTheEightLowestAfter500Ms) {
    // The eight cards of the highest slots, the lowest in display order once sorted.
    int lowest[8];
    int selectedAtPause = -1;
    const uint64_t start = m_clock.now;
    COLORREF raised = kCloth, lowered = 0;
    m_clock.onPause = [&](DWORD) {
        selectedAtPause = Board().CountSelected(kViewPosOwn);
        // Read during the pause, when the hand is sorted and still has 33 cards. Slots 25 to 32
        // are the last eight; after the bury they are empty.
        for (int i = 0; i < 8; ++i) lowest[i] = Board().hands[kViewPosOwn][25 + i].card;
        // Drawn before the pause: the raised cards stand in the strip above the others.
        CRect hand = Board().GetHandRect(kViewPosOwn);
        // Cards are 15 pixels apart. Slot 32 starts at 480 and nothing covers it, so 520 is on the
        // last card; 365 is on slot 24, just before slot 25 begins at 375. Five pixels from the
        // top only a raised card is drawn.
        raised = Pixel(hand.left + 15 * 32 + 40, hand.top + 5);
        lowered = Pixel(hand.left + 15 * 24 + 5, hand.top + 5);
    };
    Board().AutoBury();
    m_clock.onPause = nullptr;
    EXPECT_EQ(m_clock.pauses, std::vector<DWORD>{500});
    EXPECT_EQ(selectedAtPause, 8);
    EXPECT_NE(raised, kCloth);
    EXPECT_EQ(lowered, kCloth);
    ASSERT_EQ(Host().commands.size(), 1u);
    // The clock buries through the same command as the button, stamped with the time after the 500
    // ms wait.
    EXPECT_EQ(Host().commands[0].first, IDC_BURY);
    EXPECT_EQ(Host().commands[0].second, static_cast<DWORD>(start + 500));
    ASSERT_EQ(RequestIds(), std::vector<DWORD>{REQ_BURY_BOTTOM});
    std::set<int> buried, expected(lowest, lowest + 8);
    for (size_t i = 0; i < 8; ++i) buried.insert(SentInt(Requests()[0], 16 + 4 * i));
    EXPECT_EQ(buried, expected);
    // Lowest: every buried card sorts at or below every card kept.
    for (int i = Board().FirstPresentSlot(kViewPosOwn); i <= Board().LastPresentSlot(kViewPosOwn); ++i)
        for (int b : buried) EXPECT_GE(Board().CardSortKey(Board().hands[kViewPosOwn][i].card), Board().CardSortKey(b));
}

TEST_F(OwnBuryTest, ABuryTheServerMadeForTheOwnSeatTakesTheEightOut) {
    // The own clock ran out and the server buried the eight lowest itself.
    int buried[8];
    // Slots 25 to 32 are the last eight of the 33. They are copied out before the notice takes
    // them from the hand.
    for (int i = 0; i < 8; ++i) buried[i] = Board().hands[kViewPosOwn][25 + i].card;
    std::vector<int> eight(buried, buried + 8);
    auto body = BuriedBody(kOwn, eight);
    Board().OnBottomBuried(body.data(), body.size());
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 25);
    for (int card : eight) EXPECT_EQ(Board().FindCardSlot(kViewPosOwn, card), -1) << card;
    // Only present slots are asked here: a mark left on an emptied slot does not matter to this
    // test.
    for (const CARD_SLOT& s : Board().hands[kViewPosOwn]) EXPECT_FALSE(s.present && s.fromBottom);
    EXPECT_TRUE(Requests().empty());
}

// The own bury already took the eight out when the request succeeded. The notice that follows must
// not take out cards a second time, which would leave fewer than 25.
TEST_F(OwnBuryTest, TheNoticeOfTheOwnBuryKeepsTheRebuiltHand) {
    Board().BuryBottom();
    ASSERT_EQ(Board().GetHandCount(kViewPosOwn), 25);
    int hand[kHandSlots];
    Board().GetHandCards(kViewPosOwn, hand);
    auto body = BuriedBody(kOwn, Eight());
    Board().OnBottomBuried(body.data(), body.size());
    int after[kHandSlots];
    EXPECT_EQ(Board().GetHandCards(kViewPosOwn, after), 25);
    // Compares the whole array, so the cards must also be in the same slots as before the notice.
    EXPECT_EQ(memcmp(hand, after, sizeof hand), 0);
}

// ---- Malformed bodies

TEST_F(BottomTest, MalformedBodiesChangeNothing) {
    CounterWindow(0);
    State().SetStatus(TS_COUNTER_CALL);
    auto shortTake = CounterBody(1, LevelCard(1), -1, 2, 1, std::vector<int>(8, 0));
    shortTake.resize(24);
    auto badChair = CounterBody(7, -1, -1, 0, -1);
    // Cards run from 0 to 107, so 200 is out of range although chair, count and suit are fine.
    auto badCard = CounterBody(1, 200, -1, 2, 1, std::vector<int>(8, 0));
    // One bad card among the eight is enough to refuse the whole body; the three before it must
    // not be taken over either.
    auto badBottom = CounterBody(1, LevelCard(1), -1, 2, 1, {0, 0, 0, 300, 0, 0, 0, 0});
    // Contradicts itself: no card, as in a pass, but a count of 2.
    auto passWithCount = CounterBody(1, -1, -1, 2, -1);
    auto cutPass = CounterBody(3, -1, -1, 0, -1);
    cutPass.resize(12);
    auto bankerShort = BankerBody(kOwn, -1, 0, 0, kLevel, 1, Eight());
    bankerShort.resize(100);
    auto bankerChair = BankerBody(9, -1, 0, 0, kLevel, 1, Eight());
    // The bad card comes last, so a board that moved cards while still checking them would already
    // have changed seven slots.
    auto bankerCard = BankerBody(kOwn, -1, 0, 0, kLevel, 1, {0, 1, 2, 3, 4, 5, 6, 500});
    auto buriedShort = BuriedBody(3, Eight());
    buriedShort.resize(20);
    auto buriedChair = BuriedBody(-2, Eight());
    // 108 is the first number past the last card, the exact edge of the range.
    auto buriedCard = BuriedBody(3, {0, 1, 2, 3, 4, 5, 6, 108});
    BoardImage before(Board(), State());
    // All bodies go to the same board one after another, and the image is compared once at the
    // end. A failure therefore does not tell which body caused it.
    for (auto* body : {&shortTake, &badChair, &badCard, &badBottom, &passWithCount, &cutPass})
        Board().OnCounterCall(body->data(), body->size());
    Board().OnCounterCall(nullptr, 0);
    for (auto* body : {&bankerShort, &bankerChair, &bankerCard}) Board().GiveBottomToBanker(body->data(), body->size());
    for (auto* body : {&buriedShort, &buriedChair, &buriedCard}) Board().OnBottomBuried(body->data(), body->size());
    Board().OnBottomBuried(nullptr, 0);
    EXPECT_TRUE(BoardImage(Board(), State()) == before);
    EXPECT_TRUE(Requests().empty());
    // A refused body also leaves no trace outside the board: no host call, no sound and no pause.
    EXPECT_TRUE(Host().log.empty());
    EXPECT_TRUE(m_sounds.played.empty());
    EXPECT_TRUE(m_clock.pauses.empty());
}

// ---- An onlooker never sends a game request

class OnlookerBottomTest : public OnlookerCallsTest {};

TEST_F(OnlookerBottomTest, NoPassNoAcknowledgementNoBury) {
    State().SetStatus(TS_COUNTER_CALL);
    State().SetCounterCallChair(0);
    // A pair of 55 is the call under which a player's turn passes at once, so the silence here is
    // due to the onlooker.
    State().SetCallCard(55);
    State().SetCallCount(2);
    State().SetCaller(1);
    auto pass = CounterBody(3, -1, -1, 0, -1);
    Board().OnCounterCall(pass.data(), pass.size());
    auto take = CounterBody(1, LevelCard(1), -1, 2, 1, std::vector<int>(8, 0));
    Board().OnCounterCall(take.data(), take.size());
    // The take has brought its own call card, so 55 is put back to make the turn after the bury
    // one that a player would pass.
    State().SetCallCard(55);
    auto buried = BuriedBody(3, std::vector<int>(8, 0));
    Board().OnBottomBuried(buried.data(), buried.size());
    auto banker = BankerBody(kOwn, -1, 0, 0, kLevel, 1, std::vector<int>(8, 0));
    Board().GiveBottomToBanker(banker.data(), banker.size());
    // Gives BuryBottom a selection to work with, so that an empty one is not the reason nothing is
    // sent. AutoBury then tries the other way, which would post a command.
    Board().SelectAll(kViewPosOwn, TRUE);
    Board().BuryBottom();
    Board().AutoBury();
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(Host().Logged("pass call"));
    EXPECT_FALSE(Host().Logged("ack"));
    EXPECT_TRUE(Host().commands.empty());
}

}  // namespace
