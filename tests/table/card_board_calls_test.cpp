// Which call buttons the own hand may press, through the real rules engine, and the requests each
// form of call sends.
#include <gtest/gtest.h>

#include "tests/table/calls_fixture.h"

namespace {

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
        SCOPED_TRACE(c.name);
        Situation(c.round, c.status, c.caller, c.callCard, c.callCount, c.trump, c.banker, c.counterChair);
        EXPECT_EQ(Board().CanCall(c.card, c.n) != FALSE, c.allowed);
    }
}

TEST_F(CallButtonsTest, PermanentTrumpsAreLevelCardsJokersAndRedFives) {
    for (int card : {3, 16, 55, 68, 104, 105, 106, 107, LevelCard(0), LevelCard(3, 1)})
        EXPECT_TRUE(Board().IsPermanentTrump(card)) << card;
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
    for (UINT id : kCallButtons) EXPECT_EQ(modeA[id], id != IDC_CALL_SPADES) << id;

    Board().UpdateCallButtonsAlt();
    for (UINT id : kCallButtons)
        EXPECT_EQ(Host().buttons[id].enabled, id == IDC_CALL_HEART_FIVE || id == IDC_CALL_DIAMOND_FIVE) << id;

    // Only while the calling plate shows.
    Board().UpdateCallButtons();
    Host().plateShown = FALSE;
    Board().UpdateCallButtonsAlt();
    EXPECT_EQ(Enabled(), modeA);
}

TEST_F(CallButtonsTest, ModeALeavesHiddenButtonsAlone) {
    CounterWindow();
    OwnHand({105, 107, LevelCard(2), LevelCard(2, 1)});
    ShowAllCallButtons();
    Host().buttons[IDC_CALL_BIG_JOKER].visible = false;
    Board().UpdateCallButtons();
    EXPECT_FALSE(Host().buttons[IDC_CALL_BIG_JOKER].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_HEARTS].enabled);
}

TEST_F(CallButtonsTest, OnlookersButtonsAreNeverTouched) {
    CounterWindow();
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

TEST_F(CallButtonsTest, HeartFiveWithALevelCardWaitsThenTheLevelButtonSendsThreeCards) {
    CounterWindow();
    OwnHand({55, LevelCard(2), LevelCard(1), 105, 107, 20});
    ShowAllCallButtons();
    Board().UpdateCallButtons();
    // One heart five alone may not counter-call.
    EXPECT_FALSE(Host().buttons[IDC_CALL_HEART_FIVE].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_BIG_JOKER].enabled);
    Host().buttons[IDC_CALL_HEART_FIVE].enabled = true;

    // The five was pressed: the level cards held may join it, the jokers keep their state.
    Board().UpdateCallButtonsFive();
    EXPECT_FALSE(Host().buttons[IDC_CALL_HEART_FIVE].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_DIAMOND_FIVE].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_HEARTS].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_CLUBS].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_SPADES].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_DIAMONDS].enabled);
    EXPECT_TRUE(Host().buttons[IDC_CALL_BIG_JOKER].enabled);
    EXPECT_FALSE(Host().buttons[IDC_CALL_SMALL_JOKER].enabled);

    // Waiting: the five alone shows as a pending two-card call.
    Board().ShowCallCards(kViewPosOwn, 55, 2, -1);
    EXPECT_EQ(Board().CountPlayed(kViewPosOwn), 2);
    CALL_PLAN plan{};
    EXPECT_EQ(Board().PlanCall(55, 55, -1, &plan), kCallNotAllowed);
    EXPECT_TRUE(Requests().empty());

    // The hearts level button: five of hearts, three cards, the level card as the extra.
    ASSERT_EQ(Board().PlanCall(55, 55, LevelCard(2), &plan), kCallSend);
    EXPECT_EQ(plan.request, REQ_COUNTER_CALL);
    EXPECT_EQ(plan.card, 55);
    EXPECT_EQ(plan.count, 3);
    EXPECT_EQ(plan.extra, LevelCard(2));
    ASSERT_TRUE(Board().SendCall(plan));
    ASSERT_EQ(Requests().size(), 1u);
    const ::Sent& s = Requests()[0];
    EXPECT_EQ(s.id, REQ_COUNTER_CALL);
    ASSERT_EQ(s.record.size(), sizeof(TRUMP_CALL_REQUEST));
    EXPECT_EQ(SentInt(s, 12), 2);
    EXPECT_EQ(SentInt(s, 16), 55);
    EXPECT_EQ(SentInt(s, 20), 2);  // the suit of the level card that joins it
    EXPECT_EQ(SentInt(s, 24), 4);  // face of a "5"
    EXPECT_EQ(SentInt(s, 28), 3);
    EXPECT_EQ(SentInt(s, 32), LevelCard(2));

    // Shown on the table: two fives and the level card third.
    Board().ShowCallCards(kViewPosOwn, 55, 3, LevelCard(2));
    int shown[kHandSlots];
    int n = 0;
    for (int i = kHandSlots - 1; i >= 0; --i)
        if (Board().played[kViewPosOwn][i].present) shown[n++] = Board().played[kViewPosOwn][i].card;
    ASSERT_EQ(n, 3);
    std::multiset<int> cards(shown, shown + n);
    EXPECT_EQ(cards, (std::multiset<int>{55, 55, LevelCard(2)}));
}

struct FormCase {
    const char* name;
    int status, caller, callCard, callCount, trump, banker, counterChair;
    std::vector<int> hand;
    int card, pendingCard, pendingExtra;
    int result;
    DWORD request;
    int count, extra, suit, face;
};

TEST_F(CallButtonsTest, EachCallFormSendsItsRecord) {
    const int C = TS_PLAYING | TS_CALLING, W = TS_COUNTER_CALL;
    const FormCase cases[] = {
        {"calling: one level card", C, -1, -1, 0, 4, 0, -1, {84}, 84, 0, -1, kCallSend, REQ_CALL_TRUMP, 1, -1, 3, 7},
        {"calling: the first count the engine allows", C, 1, 58, 1, 2, 0, -1, {84, 97}, 84, 0, -1, kCallSend,
         REQ_CALL_TRUMP, 2, -1, 3, 7},
        {"banker calling: the five of hearts alone", C, 1, 84, 1, 3, 2, -1, {55, 68}, 55, 55, -1, kCallSend,
         REQ_CALL_TRUMP, 2, -1, 4, 4},
        {"banker calling: the five of hearts with a level card", C, 1, 84, 1, 3, 2, -1, {55, 58}, 55, 55, 58,
         kCallSend, REQ_CALL_TRUMP, 3, 58, 2, 4},
        {"counter-call: a level pair", W, -1, 84, 1, 3, 0, 0, {58, 71}, 58, 0, -1, kCallSend, REQ_COUNTER_CALL, 2,
         -1, 2, 7},
        {"counter-call: the five of hearts with a level card", W, -1, 84, 1, 3, 0, 0, {55, 58}, 55, 55, 58,
         kCallSend, REQ_COUNTER_CALL, 3, 58, 2, 4},
        {"counter-call: one level card has no allowed count", W, -1, 84, 1, 3, 0, 0, {58}, 58, 0, -1,
         kCallNotAllowed, 0, 0, 0, 0, 0},
        {"calling: a card that calls nothing", C, -1, -1, 0, 4, 0, -1, {20, 21}, 20, 0, -1, kCallNone, 0, 0, 0, 0,
         0},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        Situation(2, c.status, c.caller, c.callCard, c.callCount, c.trump, c.banker, c.counterChair);
        Board().ResetHands();
        std::vector<int> list = c.hand;
        list.resize(kHandSlots, -1);
        Board().SetHand(kViewPosOwn, static_cast<int>(c.hand.size()), list.data());
        Requests().clear();
        CALL_PLAN plan{};
        ASSERT_EQ(Board().PlanCall(c.card, c.pendingCard, c.pendingExtra, &plan), c.result);
        if (c.result != kCallSend) {
            EXPECT_TRUE(Requests().empty());
            continue;
        }
        ASSERT_TRUE(Board().SendCall(plan));
        ASSERT_EQ(Requests().size(), 1u);
        const ::Sent& s = Requests()[0];
        EXPECT_EQ(s.id, c.request);
        EXPECT_EQ(s.record.size(), sizeof(TRUMP_CALL_REQUEST));
        EXPECT_EQ(SentInt(s, 0), 102);
        EXPECT_EQ(SentInt(s, 12), 2);
        EXPECT_EQ(SentInt(s, 16), c.card);
        EXPECT_EQ(SentInt(s, 20), c.suit);
        EXPECT_EQ(SentInt(s, 24), c.face);
        EXPECT_EQ(SentInt(s, 28), c.count);
        EXPECT_EQ(SentInt(s, 32), c.extra);
    }
}

TEST_F(CallButtonsTest, ADealtCardEnablesItsButtonOnlyWhenItMayCall) {
    Situation(2, 0, -1, -1, 0, 4, 0, -1);
    ShowAllCallButtons();
    OwnHand({LevelCard(3), 105});
    EXPECT_TRUE(Board().CanCallWithCard(LevelCard(3)));
    EXPECT_TRUE(Host().buttons[IDC_CALL_SPADES].enabled);
    // One big joker may not call; it is never disabled here either.
    Host().buttons[IDC_CALL_BIG_JOKER].enabled = true;
    EXPECT_FALSE(Board().CanCallWithCard(105));
    EXPECT_TRUE(Host().buttons[IDC_CALL_BIG_JOKER].enabled);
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
        Situation(2, TS_PLAYING | TS_CALLING, c.caller, c.card, c.count, CardSuit(c.card), 0, -1);
        m_sounds.played.clear();
        Board().ShowTrumpCall();
        EXPECT_EQ(m_sounds.Ids(), std::vector<UINT>{c.sound});
        EXPECT_EQ(Board().CountPlayed(Pos(c.caller)), c.count);
    }
    // The other seat's pair of big jokers now stands: a single level card cannot over-call.
    EXPECT_FALSE(Host().buttons[IDC_CALL_SPADES].enabled);
}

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
        Situation(2, TS_PLAYING | TS_BURYING, 1, c.callCard, c.callCount, 2, c.banker, -1);
        EXPECT_EQ(Board().BuryTipFor(c.chair), c.tip);
    }
    Host().tips[IDT_TIP_WAIT_OTHER] = true;
    Board().HideOtherBuryTip();
    EXPECT_FALSE(Host().tips[IDT_TIP_WAIT_OTHER]);
}

TEST_F(CallButtonsTest, TheTimeoutTimerStopsByTheIdTheBoardHolds) {
    Host().SetTimer(IDT_REPORT_TIMEOUT, 5000, nullptr);
    Board().reportTimer = IDT_REPORT_TIMEOUT;
    Board().KillTimeoutTimer();
    EXPECT_EQ(Board().reportTimer, 0u);
    ASSERT_FALSE(Host().stopped.empty());
    EXPECT_EQ(Host().stopped.back(), IDT_REPORT_TIMEOUT);
    // Nothing runs out later.
    m_clock.now += 6000;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_TRUE(Host().expired.empty());
    Board().KillTimeoutTimer();
    EXPECT_EQ(Host().stopped.size(), 1u);
}

}  // namespace
