// The round state: the hand-start copy, the phase tests, the banker question, trumps by class, the
// trump order, the level names, the automatic-play counter and the table-ready adjustments.

#include "app/round_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/mavo_app.h"
#include "platform/display/headless.h"
#include "rules/game_helpers.h"
#include "tests/app/app_fixture.h"
#include "tests/support/box_answerer.h"
#include "tests/support/recording_panes.h"

namespace {

// Seats the player on chair 2 and makes a recording frame the application's main window, so that
// calls the round state sends to the table end up in m_log, where the tests compare them by name.
class RoundStateTest : public AppFolderTest {
protected:
    void SetUp() override {
        AppFolderTest::SetUp();
        m_app.GetRoster().SetChairNo(2);
        m_app.m_pMainWnd = &m_frame;
    }
    // The frame is a member of the fixture, so the application must let go of the pointer before
    // the rest is torn down.
    void TearDown() override {
        m_app.m_pMainWnd = nullptr;
        AppFolderTest::TearDown();
    }
    CRoundState& State() { return m_app.GetRoundState(); }

    CMavoApp m_app;
    // Has to stay above m_frame, which takes its address: members are built in declaration order
    // and destroyed in reverse.
    HookLog m_log;
    RecordingFrame m_frame{&m_log};
};

// Copies the four bytes out instead of casting the pointer, so any offset works whatever its
// alignment. The caller must keep offset + 4 inside the block.
int32_t IntAt(const BYTE* block, size_t offset) {
    int32_t v;
    memcpy(&v, block + offset, 4);
    return v;
}

TEST_F(RoundStateTest, TheBlockIsTheApplicationsAndStartsWithNoCaller) {
    BYTE* block = m_app.GetRoundStateBlock();
    ASSERT_EQ(block, State().GetBlock());
    // Walks the whole block word by word: the word at offset 80 must be -1 and the others 0, so a
    // field with a non-zero start value would show up here with its offset.
    for (size_t offset = 0; offset < TABLE_SNAPSHOT_SIZE; offset += 4)
        EXPECT_EQ(IntAt(block, offset), offset == 80 ? -1 : 0) << offset;
    EXPECT_EQ(State().GetAutoPlayCount(), 0);
}

TEST_F(RoundStateTest, AHandStartFillsItsFieldsAndLeavesTheStatusWord) {
    HAND_START hand;
    auto* words = reinterpret_cast<int32_t*>(&hand);
    // Word i holds 1000 + i, so a value tells where it came from: the word at source offset 24 is
    // 1006 and must turn up at offset 28 of the block.
    for (size_t i = 0; i < HAND_START_SIZE / 4; ++i) words[i] = 1000 + static_cast<int32_t>(i);
    BYTE* block = State().GetBlock();
    // The fill has to come before the setters, because the status word lives inside the block and
    // would be overwritten. Afterwards a word that still reads 0x5A5A5A5A is one that nothing
    // wrote.
    memset(block, 0x5A, TABLE_SNAPSHOT_SIZE);
    State().SetStatus(0x104);
    State().SetCallExtra(77);
    State().CountAutoPlay();  // the counter goes back to 0 below, whatever it was
    State().LoadHandStart(hand);

    // HAND_START offset -> TABLE_SNAPSHOT offset.
    const struct {
        // The first six words keep their offsets. From 24 on, most fields move up by 4 to leave
        // room for the status word at 24. The exception is the pair at 40 and 44: 40 goes to 48
        // while 44 stays at 44, so one straight memory copy cannot do this.
        size_t from, to;
    } moved[] = {{0, 0},   {4, 4},   {8, 8},   {12, 12}, {16, 16}, {20, 20}, {24, 28}, {28, 32}, {32, 36},
                 {36, 40}, {40, 48}, {44, 44}, {48, 52}, {52, 56}, {56, 60}, {60, 64}, {64, 68}, {68, 72}};
    for (const auto& m : moved) EXPECT_EQ(IntAt(block, m.to), 1000 + static_cast<int>(m.from / 4)) << m.from;
    // Two runs of 33 words follow the 18 single ones: words 18 to 50 land at 824 to 955 and words
    // 51 to 83 at 956 to 1087. Offset 1088, checked below, is the first byte after them.
    for (size_t i = 0; i < 33; ++i) {
        EXPECT_EQ(IntAt(block, 824 + 4 * i), 1000 + static_cast<int>(18 + i)) << "hand " << i;
        EXPECT_EQ(IntAt(block, 956 + 4 * i), 1000 + static_cast<int>(51 + i)) << "call state " << i;
    }
    EXPECT_EQ(IntAt(block, 24), 0x104) << "the status word is not copied";
    EXPECT_EQ(State().GetCaller(), -1);
    EXPECT_EQ(State().GetCallCard(), -1);
    EXPECT_EQ(State().GetCallCount(), 0);
    EXPECT_EQ(State().GetCallExtra(), 77) << "the call extra is not a hand-start field";
    EXPECT_EQ(State().GetAutoPlayCount(), 0);
    // Bytes the copy does not own stay as they were.
    EXPECT_EQ(IntAt(block, 76), 0x5A5A5A5A);
    EXPECT_EQ(IntAt(block, 100), 0x5A5A5A5A);
    EXPECT_EQ(IntAt(block, 1088), 0x5A5A5A5A);
}

// The phase bits pile up during a hand, so a predicate cannot test its own bit alone: TS_CALLING
// is still set while burying, yet IsCalling must then be false. A counter call happens within the
// burial, so both of those tests hold, whereas TS_TRICKS ends the burial although its bit remains.
TEST_F(RoundStateTest, PhaseTestsReadTheStatusWord) {
    const struct {
        int word;
        BOOL idle, calling, burying, counter, tricks;
    } cases[] = {
        {0, TRUE, FALSE, FALSE, FALSE, FALSE},
        {TS_PLAYING, FALSE, FALSE, FALSE, FALSE, FALSE},
        {TS_CALLING, FALSE, TRUE, FALSE, FALSE, FALSE},
        {TS_CALLING | TS_BURYING, FALSE, FALSE, TRUE, FALSE, FALSE},
        {TS_CALLING | TS_BURYING | TS_COUNTER_CALL, FALSE, FALSE, TRUE, TRUE, FALSE},
        {TS_CALLING | TS_BURYING | TS_TRICKS, FALSE, FALSE, FALSE, FALSE, TRUE},
    };
    for (const auto& c : cases) {
        State().SetStatus(c.word);
        EXPECT_EQ(State().IsIdle(), c.idle) << c.word;
        EXPECT_EQ(State().IsCalling(), c.calling) << c.word;
        EXPECT_EQ(State().IsBurying(), c.burying) << c.word;
        EXPECT_EQ(State().IsCounterCalling(), c.counter) << c.word;
        EXPECT_EQ(State().IsPlayingTricks(), c.tricks) << c.word;
    }
    State().SetStatus(TS_CALLING);
    // AddStatus hands back the combined word, the old bits together with the new one.
    EXPECT_EQ(State().AddStatus(TS_BURYING), TS_CALLING | TS_BURYING);
}

// Three things decide the answer: the bout number, the status and the chair. In bout 0 it is FALSE
// even for the banker's chair, in bout 1 the status must be non-zero as well, and in bout 2 a
// status of 0 is enough. A chair other than the banker's gets FALSE throughout.
TEST_F(RoundStateTest, TheBankerIsKnownFromTheFirstHandsStartOn) {
    const struct {
        int round, status, banker, chair;
        BOOL answer;
    } cases[] = {{0, TS_TRICKS, 1, 1, FALSE}, {1, 0, 1, 1, FALSE},        {1, TS_CALLING, 1, 1, TRUE},
                 {1, TS_CALLING, 1, 2, FALSE}, {2, 0, 3, 3, TRUE},        {5, 0, 3, 0, FALSE}};
    for (const auto& c : cases) {
        State().Snapshot().boutNumber = c.round;
        State().SetStatus(c.status);
        State().SetBanker(c.banker);
        EXPECT_EQ(State().IsBanker(c.chair), c.answer) << c.round << " " << c.status << " " << c.chair;
    }
}

// A level is one less than the card rank it names: 1 is "２", 9 is "１０" and 13 is the ace. Level 0
// gives a blank, while -1 and 14, just outside the range, give an empty string.
TEST_F(RoundStateTest, LevelNamesAndTheTrumpOrder) {
    EXPECT_STREQ(CRoundState::LevelName(-1), "");
    EXPECT_STREQ(CRoundState::LevelName(0), " ");
    EXPECT_STREQ(CRoundState::LevelName(13), "Ａ");
    EXPECT_STREQ(CRoundState::LevelName(9), "１０");
    EXPECT_STREQ(CRoundState::LevelName(14), "");
    State().SetLevel(1);
    EXPECT_STREQ(State().GetLevelName(), "２");

    // The rows fit 26 * suit + level - 1, with suit 4 (no trump suit) counted as 3. Suit 2 at
    // level 4 gives 52 + 3 = 55, and suit 4 at level 4 gives 78 + 3 = 81.
    const struct {
        int suit, level, card;
    } orders[] = {{0, 1, 0}, {2, 4, 55}, {3, 13, 90}, {4, 4, 81}, {4, 1, 78}};
    for (const auto& o : orders) {
        State().SetTrumpSuit(o.suit);
        State().SetLevel(o.level);
        EXPECT_EQ(State().GetTrumpOrder(), o.card) << o.suit << " " << o.level;
    }
    EXPECT_EQ(State().GetAutoPlayLimit(), 3);
}

// Looks at all 33 slots instead of stopping at the first -1, so stale entries behind the result
// are counted too.
int Count(const int* list) {
    int n = 0;
    for (int i = 0; i < 33; ++i) n += list[i] != -1;
    return n;
}

TEST_F(RoundStateTest, CardsFilteredByTheirPlaySuit) {
    // Trump hearts at level "7": the spade "7" and the red fives play as hearts.
    State().SetTrumpSuit(2);
    State().SetLevel(6);
    int hand[33];
    ClearCardList(hand, 33);
    // The -1 sits in the middle on purpose: the club after it must still be found, so a gap does
    // not end the hand.
    const int cards[] = {0, 83, 53, 3, 56, 104, -1, 26};  // d2, s7, h3, d5, h6, small joker, -, c2
    for (size_t i = 0; i < std::size(cards); ++i) hand[i] = cards[i];
    int out[33];
    // Fills the output with a value that is not -1. Unless the filter clears the slots it does not
    // use, Count would give 33 instead of 5.
    memset(out, 0x11, sizeof out);
    EXPECT_EQ(State().FilterByClass(hand, out, 2), 5);
    // The matches keep the order they have in the hand; they are not sorted.
    const int trumps[] = {83, 53, 3, 56, 104};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], trumps[i]) << i;
    EXPECT_EQ(Count(out), 5) << "the rest is -1";
    // Only the diamond 2 is left in suit 0, because the diamond 5 already plays as a trump.
    EXPECT_EQ(State().FilterByClass(hand, out, 0), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(State().FilterByClass(hand, out, 1), 1);
    EXPECT_EQ(out[0], 26);
}

TEST_F(RoundStateTest, UpToThreeDifferentTrumpsArePicked) {
    int hand[33], out[33];
    // No trump suit (4) at level "2": jokers, red fives and the "2"s are the trumps.
    State().SetTrumpSuit(4);
    State().SetLevel(1);
    ClearCardList(hand, 33);
    // The second 105 is passed over as a repeat, and the club 5 is no trump since only the red
    // fives are. That leaves 105, 55 and 0, which fill the three places, so 107 is not returned.
    const int cards[] = {5, 105, 105, 29, 55, 0, 107};  // d7, big joker twice, c5, h5, d2, big joker
    for (size_t i = 0; i < std::size(cards); ++i) hand[i] = cards[i];
    EXPECT_EQ(State().PickTrumpCards(hand, out), 3);
    EXPECT_EQ(out[0], 105);
    EXPECT_EQ(out[1], 55);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(Count(out), 3);

    // Trump clubs at level "9": clubs, the level cards and the fixed trumps count.
    State().SetTrumpSuit(1);
    State().SetLevel(8);
    ClearCardList(hand, 33);
    hand[0] = 52;  // h2: neither
    hand[1] = 20;  // d9, the level
    hand[2] = 27;  // c3
    EXPECT_EQ(State().PickTrumpCards(hand, out), 2);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[1], 27);
    ClearCardList(hand, 33);
    hand[4] = 52;
    // With no trump in the hand the output is still cleared, so the 20 and 27 of the previous call
    // must be gone.
    EXPECT_EQ(State().PickTrumpCards(hand, out), 0);
    EXPECT_EQ(Count(out), 0);
}

// The first count is silent, the second shows a message box with the number, and the third reaches
// the limit of 3 and turns automatic play on at the table without another box.
TEST_F(RoundStateTest, AutomaticPlaysWarnOnTheSecondAndHandOverOnTheThird) {
    ScopedHeadlessDisplay display;
    BoxAnswerer answerer;
    State().CountAutoPlay();
    EXPECT_TRUE(m_log.calls.empty());
    State().CountAutoPlay();
    ASSERT_EQ(answerer.Texts().size(), 1u);
    EXPECT_NE(answerer.Texts()[0].find("您已经有2次自动出牌"), std::string::npos) << answerer.Texts()[0];
    EXPECT_TRUE(m_log.calls.empty()) << "the warning alone";
    State().CountAutoPlay();
    EXPECT_EQ(m_log.Names(), (std::vector<std::string>{"table.OnAutoPlayOn", "table.RefreshPane"}));
    EXPECT_EQ(answerer.Texts().size(), 1u);
    EXPECT_EQ(State().GetAutoPlayCount(), 3);
}

TEST_F(RoundStateTest, AnOnlookerNeverCounts) {
    SESSION_ARGS args = m_app.GetRoster().GetSession();
    args.onlooker = 1;
    m_app.GetRoster().SetSession(args);
    // Four rounds go past the limit of 3, so both the warning and the hand-over would have shown
    // if an onlooker were counted.
    for (int i = 0; i < 4; ++i) State().CountAutoPlay();
    EXPECT_EQ(State().GetAutoPlayCount(), 0);
    EXPECT_TRUE(m_log.calls.empty());
}

TEST_F(RoundStateTest, ATableReadyDuringTheBurialWithoutACallShowsOneCardAndNoChairNumber) {
    // Card codes run from 0 to 107, so 108 is the first value past the range and -7 lies below it;
    // both become -1. The count rises from 0 to 1 only while burying.
    const struct {
        int status, count, card;
        int countAfter, cardAfter;
    } cases[] = {
        {TS_CALLING | TS_BURYING, 0, 2, 1, 2},     // a real card code stays
        {TS_CALLING | TS_BURYING, 0, 108, 1, -1},  // not a card: nothing drawn
        {TS_CALLING | TS_BURYING, 0, -7, 1, -1},
        {TS_CALLING | TS_BURYING, 2, 40, 2, 40},   // a recorded call stays
        {TS_CALLING, 0, 3, 0, 3},                  // not burying
    };
    for (const auto& c : cases) {
        State().SetStatus(c.status);
        State().SetBanker(3);
        State().SetCallCount(c.count);
        State().SetCallCard(c.card);
        // Set back to 0 for each row, since OnTableReady raises it to 1 whatever the status or the
        // call count is.
        State().SetLevel(0);
        State().OnTableReady();
        EXPECT_EQ(State().GetCallCount(), c.countAfter) << c.card;
        EXPECT_EQ(State().GetCallCard(), c.cardAfter) << c.card;
        EXPECT_EQ(State().GetLevel(), 1) << "a level of 0 becomes 1";
    }
}

TEST_F(RoundStateTest, ResetCallAndTheBankersLevel) {
    State().SetCallCard(4);
    State().SetCallCount(2);
    State().SetCounterCallChair(1);
    State().SetCaller(1);
    State().OwnCalls().push_back(4);
    State().ResetCall();
    EXPECT_EQ(State().GetCallCard(), -1);
    EXPECT_EQ(State().GetCallCount(), 0);
    EXPECT_EQ(State().GetCounterCallChair(), -1);
    EXPECT_EQ(State().GetCaller(), -1);
    EXPECT_TRUE(State().OwnCalls().empty());

    // ResetCall has just left the count at 0, so it needs a non-zero value before SetBankerLevel
    // can be seen to clear it.
    State().SetCallCount(3);
    // One call sets the current level, the banker and that chair's own level together.
    State().SetBankerLevel(2, 9);
    EXPECT_EQ(State().GetLevel(), 9);
    EXPECT_EQ(State().GetBanker(), 2);
    EXPECT_EQ(State().GetChairLevel(2), 9);
    EXPECT_EQ(State().GetCallCount(), 0);
}

}  // namespace
