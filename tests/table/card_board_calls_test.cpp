// Which call buttons the own hand may press, through the real rules engine; a call shown on the table;
// the bury tip's choice.
#include <gtest/gtest.h>

#include "tests/table/calls_fixture.h"

namespace {

// One situation and one attempt: the fields up to counterChair describe the table, card and n are
// what the own seat wants to call. In caller, callCard and counterChair, -1 means none; a callCard
// without a caller is a trump that nobody called.
struct CanCallCase {
    const char* name;
    int round, status, caller, callCard, callCount, trump, banker, counterChair;
    int card, n;
    bool allowed;
};

// Own chair 2; level cards: hearts 58, spades 84.
const CanCallCase kCanCall[] = {
    {"first round, calling: a pair of heart fives", 1, TS_PLAYING | TS_CALLING, -1, -1, 0, 4, 0, -1, 55, 2, false},
    {"first round, calling: a pair of big jokers", 1, TS_PLAYING | TS_CALLING, -1, -1, 0, 4, 0, -1, 107, 2, false},
    {"first round, dealing: a pair of small jokers", 1, 0, -1, -1, 0, 4, 0, -1, 106, 2, false},
    {"first round, calling: one level card", 1, TS_PLAYING | TS_CALLING, -1, -1, 0, 4, 0, -1, 84, 1, true},
    {"first round, counter-call window: a pair of heart fives", 1, TS_COUNTER_CALL, -1, 84, 1, 3, 0, 0, 55, 2, true},
    {"first round, counter-call window: a pair of big jokers", 1, TS_COUNTER_CALL, -1, 84, 1, 3, 0, 0, 107, 2, true},
    {"counter-call window, no caller: one level card", 2, TS_COUNTER_CALL, -1, 84, 1, 3, 0, 0, 58, 1, false},
    {"counter-call window, no caller: a level pair", 2, TS_COUNTER_CALL, -1, 84, 1, 3, 0, 0, 58, 2, true},
    {"counter-call window: the chair that buried never calls", 2, TS_COUNTER_CALL, -1, 84, 1, 3, 0, 2, 58, 2, false},
    {"standing heart five: a pair of big jokers", 2, TS_PLAYING | TS_CALLING, 1, 55, 2, 4, 0, -1, 107, 2, false},
    {"standing heart five: a level pair", 2, TS_PLAYING | TS_CALLING, 1, 55, 2, 4, 0, -1, 84, 2, false},
    {"standing heart five during the deal: a level pair", 2, 0, 1, 55, 2, 4, 0, -1, 84, 2, false},
    {"own standing call: more of the trump suit", 2, TS_PLAYING | TS_CALLING, 2, 84, 1, 3, 0, -1, 84, 2, true},
    {"own standing call: another suit", 2, TS_PLAYING | TS_CALLING, 2, 84, 1, 3, 0, -1, 58, 2, false},
    {"own standing call: the jokers", 2, TS_PLAYING | TS_CALLING, 2, 84, 1, 3, 0, -1, 107, 2, false},
    {"another's single call: a pair over-calls", 2, TS_PLAYING | TS_CALLING, 1, 84, 1, 3, 0, -1, 58, 2, true},
    {"another's single call: a single does not", 2, TS_PLAYING | TS_CALLING, 1, 84, 1, 3, 0, -1, 58, 1, false},
    {"a card of no call", 2, TS_PLAYING | TS_CALLING, -1, -1, 0, 4, 0, -1, 20, 2, false},
};

class CallButtonsTest : public CallsTest {
protected:
    // Writes all eight fields straight into the snapshot, so nothing of the previous case is left
    // over when a test loops over a table.
    void Situation(int round, int status, int caller, int callCard, int callCount, int trump, int banker,
                   int counterChair) {
        TABLE_SNAPSHOT& s = State().Snapshot();
        s.boutNumber = round;
        s.statusWord = status;
        s.bestCallerChair = caller;
        s.callCard = callCard;
        s.callCount = callCount;
        s.trumpSuit = trump;
        s.bankerChair = banker;
        s.buryingChair = counterChair;
    }
    // The counter-call window of a later round, spades fixed by the bottom for banker 0, who buried.
    void CounterWindow() { Situation(2, TS_COUNTER_CALL, -1, 84, 1, 3, 0, 0); }
};

TEST_F(CallButtonsTest, CanCallFollowsTheRoundAndTheEngine) {
    for (const CanCallCase& c : kCanCall) {
        // Adds the case's name to a failure message, since every row fails on the same line.
        SCOPED_TRACE(c.name);
        Situation(c.round, c.status, c.caller, c.callCard, c.callCount, c.trump, c.banker, c.counterChair);
        // CanCall returns a BOOL, where any value but 0 means yes, so it is turned into a bool
        // before the comparison.
        EXPECT_EQ(Board().CanCall(c.card, c.n) != FALSE, c.allowed);
    }
}

TEST_F(CallButtonsTest, PermanentTrumpsAreLevelCardsJokersAndRedFives) {
    // The two copies of a card are 13 apart: 3 and 16 are the fives of diamonds, 55 and 68 those
    // of hearts. 104 to 107 are the four jokers.
    for (int card : {3, 16, 55, 68, 104, 105, 106, 107, LevelCard(0), LevelCard(3, 1)})
        EXPECT_TRUE(Board().IsPermanentTrump(card)) << card;
    // 29 and 42 are the fives of clubs and 81 is a five of spades, each a multiple of 26 away from
    // a red five, so the rank alone does not make a trump. 103 is the last card before the jokers;
    // -1 and 108 lie outside the deck.
    for (int card : {-1, 0, 29, 42, 81, 103, 108}) EXPECT_FALSE(Board().IsPermanentTrump(card)) << card;
}

TEST_F(CallButtonsTest, ModeAEnablesPairsAndModeBOnlyTheFivesWithTwoDecks) {
    CounterWindow();
    // Pairs of every call card but the spades level card.
    OwnHand({55, 68, 3, 16, 105, 107, 104, 106, LevelCard(2), LevelCard(2, 1), LevelCard(1), LevelCard(1, 1),
             LevelCard(0), LevelCard(0, 1), 20, 21});
    ShowAllCallButtons();
    Board().UpdateCallButtons();
    std::map<UINT, bool> modeA = Enabled();
    // Spades stays off because the hand holds no level card of that suit.
    for (UINT id : kCallButtons) EXPECT_EQ(modeA[id], id != IDC_CALL_SPADES) << id;

    // The same hand, but now just the two red fives stay on. Buttons that the first mode had
    // enabled must be switched off again, not merely left alone.
    Board().UpdateCallButtonsAlt();
    for (UINT id : kCallButtons)
        EXPECT_EQ(Host().buttons[id].enabled, id == IDC_CALL_HEART_FIVE || id == IDC_CALL_DIAMOND_FIVE) << id;

    // Only while the calling plate shows.
    Board().UpdateCallButtons();
    // With the plate hidden the second mode must do nothing, so the first mode's result, restored
    // just before, has to survive the call.
    Host().plateShown = FALSE;
    Board().UpdateCallButtonsAlt();
    EXPECT_EQ(Enabled(), modeA);
}

TEST_F(CallButtonsTest, ModeALeavesHiddenButtonsAlone) {
    CounterWindow();
    // Holds a pair for each of two buttons. Only the hidden one may stay off, and the hearts
    // button shows that the update did run.
    OwnHand({105, 107, LevelCard(2), LevelCard(2, 1)});
    ShowAllCallButtons();
    Host().buttons[IDC_CALL_BIG_JOKER].visible = false;
    Board().UpdateCallButtons();
    EXPECT_FALSE(Host().buttons[IDC_CALL_BIG_JOKER].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_HEARTS].enabled);
}

TEST_F(CallButtonsTest, OnlookersButtonsAreNeverTouched) {
    CounterWindow();
    // A pair of big jokers would enable its button for a player in this window, so the buttons
    // stay off only because of the session.
    OwnHand({105, 107});
    ShowAllCallButtons();
    SESSION_ARGS args;
    args.userId = 102;
    args.chairNo = 2;
    args.onlooker = 1;
    m_app->GetRoster().SetSession(args);
    Board().UpdateCallButtons();
    Board().UpdateCallButtonsAlt();
    Board().UpdateCallButtonsFive();
    EXPECT_FALSE(Board().CanCallWithCard(105));
    for (UINT id : kCallButtons) EXPECT_FALSE(Host().buttons[id].enabled) << id;
}

TEST_F(CallButtonsTest, HeartFivePressedLeavesTheLevelCardsHeldToJoinIt) {
    CounterWindow();
    // Both fives of hearts, one level card each of hearts and clubs, and both big jokers. The
    // single level cards cannot call alone here, which makes the change after the five is pressed
    // visible.
    OwnHand({55, 68, LevelCard(2), LevelCard(1), 105, 107, 20});
    ShowAllCallButtons();
    Board().UpdateCallButtons();
    EXPECT_TRUE(Host().buttons[IDC_CALL_HEART_FIVE].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_BIG_JOKER].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_SMALL_JOKER].enabled);

    // The five was pressed: the level cards held may join it, the jokers keep their state.
    Board().UpdateCallButtonsFive();
    // Both fives go off once one is chosen, so that no second five can be pressed while the call
    // waits for its third card.
    EXPECT_FALSE(Host().buttons[IDC_CALL_HEART_FIVE].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_DIAMOND_FIVE].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_HEARTS].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_CLUBS].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_SPADES].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_DIAMONDS].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_BIG_JOKER].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_SMALL_JOKER].enabled);
    // A level card held once is enough, though alone it could not counter-call.
    EXPECT_FALSE(Board().CanCall(LevelCard(1), 1));

    // Waiting: the five shows as a pending two-card call; then five, five and the level card.
    Board().ShowCallCards(kViewPosOwn, 55, 2, -1);
    EXPECT_EQ(Board().CountPlayed(kViewPosOwn), 2);
    Board().ShowCallCards(kViewPosOwn, 55, 3, LevelCard(2));
    // A multiset keeps repeated cards, so two fives and one five do not compare equal.
    std::multiset<int> shown;
    for (const CARD_SLOT& s : Board().played[kViewPosOwn])
        if (s.present) shown.insert(s.card);
    EXPECT_EQ(shown, (std::multiset<int>{55, 55, LevelCard(2)}));
    // Only the five of hearts takes an extra third card.
    Board().ShowCallCards(kViewPosOwn, 107, 3, LevelCard(2));
    shown.clear();
    for (const CARD_SLOT& s : Board().played[kViewPosOwn])
        if (s.present) shown.insert(s.card);
    // The extra card is ignored for any card but 55: the called card is simply shown three times,
    // by the same number and not by its second copy.
    EXPECT_EQ(shown, (std::multiset<int>{107, 107, 107}));
}

TEST_F(CallButtonsTest, ADealtCardEnablesItsButtonOnlyWhenItMayCall) {
    // Status 0 is the deal still running, in a later round with no call made, where one level card
    // is enough.
    Situation(2, 0, -1, -1, 0, 4, 0, -1);
    ShowAllCallButtons();
    OwnHand({LevelCard(3), 105});
    EXPECT_TRUE(Board().CanCallWithCard(LevelCard(3)));
    // CanCallWithCard does more than answer: when the card may call, it switches the matching
    // button on.
    EXPECT_TRUE(Host().buttons[IDC_CALL_SPADES].enabled);
    // One big joker may not call; it is never disabled here either.
    Host().buttons[IDC_CALL_BIG_JOKER].enabled = true;
    EXPECT_FALSE(Board().CanCallWithCard(105));
    EXPECT_TRUE(Host().buttons[IDC_CALL_BIG_JOKER].enabled);
    // 20 is an ordinary card with no button, and -1 is no card at all; both must simply give
    // FALSE.
    EXPECT_FALSE(Board().CanCallWithCard(20));
    EXPECT_FALSE(Board().CanCallWithCard(-1));
}

TEST_F(CallButtonsTest, ACallShownPlaysItsSoundAndShowsItsCards) {
    ShowAllCallButtons();
    OwnHand({LevelCard(3), LevelCard(0), 20, 105});
    struct {
        int caller, card, count, extra;
        UINT sound;
    } calls[] = {{1, LevelCard(2), 1, -1, IDSND_PLAY}, {3, 105, 2, -1, IDSND_CALL_MULTI}};
    for (auto& c : calls) {
        // ShowTrumpCall takes no arguments and reads the call from the snapshot, so the situation
        // has to be stored first.
        Situation(2, TS_PLAYING | TS_CALLING, c.caller, c.card, c.count, CardSuit(c.card), 0, -1);
        // Emptied on every pass, so that exactly one sound is expected for each call: one for a
        // single card, another for two.
        m_sounds.played.clear();
        Board().ShowTrumpCall();
        EXPECT_EQ(m_sounds.Ids(), std::vector<UINT>{c.sound});
        // The cards must lie at the caller's place on the screen, which Pos derives from the
        // chair.
        EXPECT_EQ(Board().CountPlayed(Pos(c.caller)), c.count);
    }
    // The other seat's pair of big jokers now stands: a single level card cannot over-call.
    EXPECT_FALSE(Host().buttons[IDC_CALL_SPADES].enabled);
}

// The banker gets his own tip, with one exception: after a call of exactly two 55 he is treated
// like any other seat. With a third card, count 3, the banker's tip is back.
TEST_F(CallButtonsTest, TheBuryTipNamesWhoBuriesAndWhetherHeIsTheBanker) {
    const struct {
        const char* name;
        int chair, banker, callCard, callCount, tip;
    } cases[] = {
        {"own seat", 2, 0, LevelCard(1), 1, IDT_TIP_BURY},
        {"own seat as banker", 2, 2, LevelCard(1), 1, IDT_TIP_BURY_BANKER},
        {"own banker after two fives of hearts", 2, 2, 55, 2, IDT_TIP_BURY},
        {"own banker after three cards with the five", 2, 2, 55, 3, IDT_TIP_BURY_BANKER},
        {"another seat", 1, 0, LevelCard(1), 1, IDT_TIP_WAIT_OTHER},
        {"the banker elsewhere", 0, 0, LevelCard(1), 1, IDT_TIP_WAIT_BANKER},
        {"the banker elsewhere after two fives of hearts", 0, 0, 55, 2, IDT_TIP_WAIT_OTHER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The chair that made the call is 1 in all cases, so the tip can depend only on who
        // buries, on the banker and on the call.
        Situation(2, TS_PLAYING | TS_BURYING, 1, c.callCard, c.callCount, 2, c.banker, -1);
        EXPECT_EQ(Board().BuryTipFor(c.chair), c.tip);
    }
    // Switched on first, since a tip that was never shown would pass the check below without any
    // hiding.
    Host().tips[IDT_TIP_WAIT_OTHER] = true;
    Board().HideOtherBuryTip();
    EXPECT_FALSE(Host().tips[IDT_TIP_WAIT_OTHER]);
}

TEST_F(CallButtonsTest, TheTimeoutTimerStopsByTheIdTheBoardHolds) {
    Host().SetTimer(IDT_REPORT_TIMEOUT, 5000, nullptr);
    // The board stops whatever timer this field names, so a test that starts the timer by hand
    // must store the id here too.
    Board().reportTimer = IDT_REPORT_TIMEOUT;
    Board().KillTimeoutTimer();
    // Zero means no timer is running; this is what makes a second call harmless.
    EXPECT_EQ(Board().reportTimer, 0u);
    ASSERT_FALSE(Host().stopped.empty());
    EXPECT_EQ(Host().stopped.back(), IDT_REPORT_TIMEOUT);
    // Nothing runs out later.
    m_clock.now += 6000;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_TRUE(Host().expired.empty());
    Board().KillTimeoutTimer();
    // The second call found no id and must not stop anything again.
    EXPECT_EQ(Host().stopped.size(), 1u);
}

}  // namespace
