// The table rebuilt from the round state's table snapshot, phase by phase, and snapshots that fail
// their checks.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/table/calls_fixture.h"

namespace {

// Each test fills a round-state snapshot, calls RebuildFromSnapshot and checks the board's slots,
// the requests sent and the lines the host logged. The player tests start from a snapshot that
// passes the checks and then set the status word and the few fields they are about; the onlooker
// test fills its own. The snapshot counts seats by chair while the board's arrays go by view
// position, so expected places are written as Pos(chair) or kViewPosOwn. The own seat is chair 2
// throughout.
constexpr int kOwn = 2;

class RebuildTest : public CallsTest {
protected:
    // The default must pass all the rebuild's checks, so that a test which spoils one field fails
    // for that field alone. It leaves the status word to the tests, since that selects the phase.
    void SetUp() override {
        CallsTest::SetUp();
        TABLE_SNAPSHOT& s = State().Snapshot();
        s.currentChair = 1;
        s.bankerChair = 0;
        s.trumpSuit = 3;
        for (int c = 0; c < 4; ++c) s.handCardCounts[c] = 25;
        // The own list holds codes 30 to 54 in its first 25 entries; -1 marks an entry without a
        // card.
        for (int i = 0; i < kHandSlots; ++i) s.hand[i] = i < 25 ? 30 + i : -1;
        for (int i = 0; i < 8; ++i) s.bottom[i] = i;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < kHandSlots; ++i) s.trickPlayCards[c][i] = -1;
        for (int c = 0; c < 4; ++c) s.trickPlayChairs[c] = -1;
        // Every cell gets a value of its own, such as 2005 for chair 2, column 5, so a swapped row
        // or column shows up in the score test.
        for (int c = 0; c < 4; ++c)
            for (int b = 0; b < 100; ++b) s.scoreHistory[c][b] = 1000 * c + b;
        for (int c = 0; c < 4; ++c) s.scoreHistoryTotals[c] = 7 + c;
    }
    TABLE_SNAPSHOT& Snap() { return State().Snapshot(); }
    std::vector<DWORD> RequestIds() {
        std::vector<DWORD> ids;
        for (const ::Sent& s : Requests()) ids.push_back(s.id);
        return ids;
    }
    // The sum is a count only while present holds nothing but 0 or 1.
    int DeckShown() {
        int n = 0;
        for (const CARD_SLOT& s : Board().deck) n += s.present;
        return n;
    }
};

TEST_F(RebuildTest, CallingGivesUpAtOnceAndShowsTheDecksLastEight) {
    Snap().statusWord = TS_PLAYING | TS_CALLING;
    ASSERT_TRUE(Board().RebuildFromSnapshot());
    // Comparing the whole list also rules out a second request. It has to be an ASSERT because the
    // next lines index the first request.
    ASSERT_EQ(RequestIds(), std::vector<DWORD>{REQ_CALL_TRUMP});
    EXPECT_EQ(SentInt(Requests()[0], 16), -1);
    EXPECT_EQ(SentInt(Requests()[0], 28), 0);
    EXPECT_EQ(SentInt(Requests()[0], 32), -1);
    EXPECT_EQ(DeckShown(), 8);
    // The count alone would accept any eight cards; this loop pins them to the end of the deck.
    for (int i = kDealtCards; i < kDeckSlots; ++i) EXPECT_TRUE(Board().deck[i].present) << i;
    EXPECT_TRUE(Board().handSeen);
    EXPECT_TRUE(Host().Logged("screenshot"));
    EXPECT_TRUE(Host().Logged("clock timer"));
    EXPECT_TRUE(Host().Logged("result countdown off"));
}

TEST_F(RebuildTest, HandsComeBackFromTheCountsAndTheOwnList) {
    Snap().statusWord = TS_PLAYING | TS_CALLING;
    // Both counts differ from the default 25, so each chair can be told apart. 33 is still
    // accepted, while 34 is refused in the test of failing snapshots.
    Snap().handCardCounts[0] = 24;
    Snap().handCardCounts[3] = 33;
    ASSERT_TRUE(Board().RebuildFromSnapshot());
    EXPECT_EQ(Board().GetHandCount(Pos(0)), 24);
    EXPECT_EQ(Board().GetHandCount(Pos(3)), 33);
    EXPECT_EQ(Board().GetHandCount(Pos(1)), 25);
    EXPECT_FALSE(Board().IsHandVisible(Pos(0)));
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 25);
    EXPECT_TRUE(Board().IsHandVisible(kViewPosOwn));
    // Cards are looked up by code because sorting has moved them away from their places in the
    // list.
    for (int i = 0; i < 25; ++i) EXPECT_GE(Board().FindCardSlot(kViewPosOwn, 30 + i), 0) << i;
    // Sorted, highest first.
    int prev = 1000;
    for (int i = Board().FirstPresentSlot(kViewPosOwn); i <= Board().LastPresentSlot(kViewPosOwn); ++i) {
        int key = Board().CardSortKey(Board().hands[kViewPosOwn][i].card);
        EXPECT_LE(key, prev);
        prev = key;
    }
}

TEST_F(RebuildTest, TheTrickInProgressStandsInThePlayedAreas) {
    Snap().statusWord = TS_PLAYING | TS_TRICKS;
    // The trick entries go by order of play, not by chair. With position 2, entries 0 and 1 are in
    // use: entry 0 belongs to chair 3 and is the lead, so its type and its cards 40 and 53 also
    // become leadType and leadPlay. Chair 0 has not played and its area stays empty, although
    // entry 0 holds cards.
    Snap().trickPosition = 2;
    Snap().trickPlayChairs[0] = 3;
    Snap().trickPlayChairs[1] = kOwn;
    Snap().trickPlayTypes[0] = 2;
    Snap().trickPlayCards[0][0] = 40;
    Snap().trickPlayCards[0][1] = 53;
    Snap().trickPlayCards[1][0] = 41;
    Snap().trickPlayCards[1][1] = 42;
    ASSERT_TRUE(Board().RebuildFromSnapshot());
    EXPECT_EQ(Board().trickPlays, 2);
    EXPECT_EQ(Board().trickLeader, 3);
    EXPECT_EQ(Board().leadType, 2);
    EXPECT_EQ(Board().leadPlay[0], 40);
    EXPECT_EQ(Board().leadPlay[1], 53);
    EXPECT_EQ(Board().CountPlayed(Pos(3)), 2);
    EXPECT_EQ(Board().CountPlayed(kViewPosOwn), 2);
    EXPECT_EQ(Board().CountPlayed(Pos(0)), 0);
}

// One phase as seen from the own seat. The test writes counterChair to the snapshot's
// buryingChair.
struct PhaseCase {
    const char* name;
    int status, current, banker, counterChair;
    std::vector<std::string> shown;      // host lines that must appear
    std::vector<std::string> notShown;   // and must not
};

TEST_F(RebuildTest, EachPhaseGetsItsButtons) {
    const int W = TS_PLAYING | TS_COUNTER_CALL, B = TS_PLAYING | TS_BURYING, T = TS_PLAYING | TS_TRICKS;
    // The four burying cases combine two questions, whether the own seat buries and whether the
    // burier is the banker. Own seat, not banker gives tip 277; own seat as banker 283; another
    // seat, not banker 282; the banker elsewhere 284.
    const PhaseCase cases[] = {
        {"counter-call at the own seat", W, kOwn, 0, 0, {"pass shown", "call buttons shown"}, {"bury shown"}},
        {"counter-call at another seat", W, 1, 0, 0, {}, {"pass shown", "call buttons shown"}},
        {"burying at the own seat", B, kOwn, 0, -1, {"bury shown", "widen", "tip 277 shown"}, {"pass shown"}},
        {"the own banker burying", B, kOwn, kOwn, -1, {"bury shown", "tip 283 shown"}, {}},
        {"another seat burying", B, 1, 0, -1, {"tip 282 shown"}, {"bury shown", "widen"}},
        {"the banker burying elsewhere", B, 0, 0, -1, {"tip 284 shown"}, {"bury shown"}},
        {"own turn in the tricks, last burier", T, kOwn, 0, kOwn,
         {"view bottom shown", "play shown", "reviews shown", "auto-play 1"}, {"bury shown"}},
        {"another's turn in the tricks", T, 1, 0, 0, {"reviews shown", "auto-play 1"},
         {"play shown", "view bottom shown"}},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one board and host. Without clearing, "pass shown" from the first case
        // would still be in the log and fail the second.
        Host().log.clear();
        Requests().clear();
        Snap().statusWord = c.status;
        Snap().currentChair = c.current;
        Snap().bankerChair = c.banker;
        Snap().buryingChair = c.counterChair;
        Snap().callCount = 1;
        Snap().callCard = LevelCard(3);
        ASSERT_TRUE(Board().RebuildFromSnapshot());
        for (const std::string& line : c.shown) EXPECT_TRUE(Host().Logged(line)) << line;
        for (const std::string& line : c.notShown) EXPECT_FALSE(Host().Logged(line)) << line;
        EXPECT_TRUE(Requests().empty());
        EXPECT_TRUE(Host().Logged("clock timer"));
        // In the counter-call and the tricks the bottom lies face down, yet its slots already
        // carry the snapshot's codes 0 to 7.
        if (c.status == T || c.status == W) {
            for (int i = 0; i < 8; ++i) EXPECT_EQ(Board().bottom[i].card, i);
            for (const CARD_SLOT& s : Board().bottom) EXPECT_TRUE(s.present && !s.faceUp);
        }
        if (c.status == B) EXPECT_EQ(DeckShown(), 0);
    }
}

TEST_F(RebuildTest, NoHandInProgressShowsTheWholeDeckAndNoClock) {
    // With no status bit set the rebuild still succeeds; it is not treated as a failed check.
    Snap().statusWord = 0;
    ASSERT_TRUE(Board().RebuildFromSnapshot());
    EXPECT_EQ(DeckShown(), kDeckSlots);
    EXPECT_FALSE(Host().Logged("clock timer"));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(RebuildTest, TheScoreTableGoesIntoTheScorePanel) {
    Snap().statusWord = TS_PLAYING | TS_TRICKS;
    Snap().boutNumber = 6;
    ASSERT_TRUE(Board().RebuildFromSnapshot());
    RecordingScorePanel& panel = Host().scores;
    for (int c = 0; c < 4; ++c) {
        // The panel keeps one flat array with 100 entries per chair: chair 2, column 5 is entry
        // 205 and must hold 2005. Column 99 checks the end of each row.
        EXPECT_EQ(panel.history[100 * c + 5], 1000 * c + 5);
        EXPECT_EQ(panel.history[100 * c + 99], 1000 * c + 99);
        EXPECT_EQ(panel.totals[c], 7 + c);
    }
    // The panel is filled exactly once, with the bout number from the snapshot.
    EXPECT_EQ(panel.filled, std::vector<int>{6});
}

// A rebuild is all or nothing: the checks must refuse the snapshot before the first slot, request
// or host line is touched.
TEST_F(RebuildTest, ASnapshotThatFailsItsChecksChangesNothing) {
    struct Fault {
        const char* name;
        std::function<void(TABLE_SNAPSHOT&)> apply;
    } faults[] = {
        {"trick position 5", [](TABLE_SNAPSHOT& s) { s.trickPosition = 5; }},
        {"trick position -1", [](TABLE_SNAPSHOT& s) { s.trickPosition = -1; }},
        {"trick chair 7", [](TABLE_SNAPSHOT& s) {
             // Position 1 puts entry 0 in use, which leaves the chair as the only thing wrong.
             s.trickPosition = 1;
             s.trickPlayChairs[0] = 7;
         }},
        {"chair count 34", [](TABLE_SNAPSHOT& s) { s.handCardCounts[2] = 34; }},
        {"chair count -1", [](TABLE_SNAPSHOT& s) { s.handCardCounts[0] = -1; }},
        {"own card 108", [](TABLE_SNAPSHOT& s) { s.hand[4] = 108; }},
        {"bottom card -2", [](TABLE_SNAPSHOT& s) { s.bottom[7] = -2; }},
        {"trick card 4000", [](TABLE_SNAPSHOT& s) {
             s.trickPosition = 1;
             // The chair is valid here, so the refusal can come only from the card.
             s.trickPlayChairs[0] = 1;
             s.trickPlayCards[0][3] = 4000;
         }},
    };
    Snap().statusWord = TS_PLAYING | TS_CALLING;
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // Each fault gets a fresh fixture. The calls stay paired, because gtest ran the first
        // SetUp and will run the last TearDown.
        TearDown();
        SetUp();
        Snap().statusWord = TS_PLAYING | TS_CALLING;
        f.apply(Snap());
        // Whole arrays are compared byte by byte, so a change to any field of a slot counts, not
        // only to its card.
        CARD_SLOT hands[4][kHandSlots], played[4][kHandSlots], bottom[kBottomSlots], deck[kDeckSlots];
        memcpy(hands, Board().hands, sizeof hands);
        memcpy(played, Board().played, sizeof played);
        memcpy(bottom, Board().bottom, sizeof bottom);
        memcpy(deck, Board().deck, sizeof deck);
        EXPECT_FALSE(Board().RebuildFromSnapshot());
        EXPECT_EQ(memcmp(hands, Board().hands, sizeof hands), 0);
        EXPECT_EQ(memcmp(played, Board().played, sizeof played), 0);
        EXPECT_EQ(memcmp(bottom, Board().bottom, sizeof bottom), 0);
        EXPECT_EQ(memcmp(deck, Board().deck, sizeof deck), 0);
        EXPECT_FALSE(Board().handSeen);
        EXPECT_TRUE(Requests().empty());
        EXPECT_TRUE(Host().log.empty());
    }
}

// This does not derive from RebuildTest, so the default snapshot above is not filled in here.
class OnlookerRebuildTest : public OnlookerCallsTest {};

TEST_F(OnlookerRebuildTest, CallingSendsNothingAndNoButtonShows) {
    TABLE_SNAPSHOT& s = State().Snapshot();
    s.statusWord = TS_PLAYING | TS_CALLING;
    s.currentChair = kOwn;
    for (int c = 0; c < 4; ++c) s.handCardCounts[c] = 25;
    // The list names no card, so the 25 cards expected below can come only from handCardCounts.
    for (int i = 0; i < kHandSlots; ++i) s.hand[i] = -1;
    ASSERT_TRUE(Board().RebuildFromSnapshot());
    EXPECT_TRUE(Requests().empty());
    // The watched hand stays face down.
    EXPECT_EQ(Board().GetHandCount(kViewPosOwn), 25);
    EXPECT_FALSE(Board().IsHandVisible(kViewPosOwn));
    EXPECT_FALSE(Host().Logged("result countdown off"));
    // The own chair is both the current and the burying one, which gives a player the buttons. The
    // log is not cleared between phases, so the final loop covers them all.
    for (int status : {TS_PLAYING | TS_COUNTER_CALL, TS_PLAYING | TS_BURYING, TS_PLAYING | TS_TRICKS}) {
        s.statusWord = status;
        s.buryingChair = kOwn;
        ASSERT_TRUE(Board().RebuildFromSnapshot());
    }
    EXPECT_TRUE(Requests().empty());
    for (const char* line : {"pass shown", "bury shown", "play shown", "reviews shown", "view bottom shown",
                             "auto-play 1"})
        EXPECT_FALSE(Host().Logged(line)) << line;
}

}  // namespace
