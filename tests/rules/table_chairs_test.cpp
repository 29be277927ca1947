// Chairs, users and visitors, the start of a game, turns and their stamps, teams and the
// placeholder players.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "rules/rules_random.h"
#include "tests/rules/rules_test_support.h"

namespace {

using rules_test::CTestMavoRules;
using rules_test::KindsMatchCardTable;

// A user that counts its deletions.
class CountedUser : public CHostUser {
public:
    // The counter is borrowed, not owned, so it must outlive every object that points at it,
    // including those the table deletes late.
    CountedUser(int id, int* deleted) : CHostUser(id), m_deleted(deleted) {}
    // Runs when the table deletes the object through a base class pointer, which works because the
    // base destructor is virtual. One increment per object makes a leak show as a low count and a
    // double delete as a high one.
    ~CountedUser() override { ++*m_deleted; }

private:
    int* m_deleted;
};

// Puts a hand-driven clock in place before each test body runs and gives back the previous one
// afterwards. The engines are built inside the test bodies, so their stamps come from this clock
// and time moves only through Advance.
class TableClockTest : public testing::Test {
protected:
    void SetUp() override { m_previous = SetClock(&m_clock); }
    void TearDown() override { SetClock(m_previous); }
    // Ticks are milliseconds. Starting at 100000 rather than zero lets a test tell a written stamp
    // from a field that is still 0.
    ManualClock m_clock{100000};
    IClock* m_previous = nullptr;
};

// ---- users ----

TEST(TableUsers, TheTableOwnsItsUsersAndDeletesEachOnce) {
    // Declared outside the inner block so that it is still alive when the engine's destructor
    // deletes the remaining users, and can be read after that.
    int deleted = 0;
    {
        CTestMavoRules rules;
        EXPECT_EQ(rules.SeatUser(0, std::make_unique<CountedUser>(101, &deleted)), 1);
        EXPECT_EQ(rules.SeatUser(1, std::make_unique<CountedUser>(102, &deleted)), 1);
        EXPECT_EQ(rules.IsPlayer(101), 1);
        EXPECT_EQ(rules.IsVisitor(101), 0);

        // Refused objects are deleted at once, never kept.
        EXPECT_EQ(rules.SeatUser(4, std::make_unique<CountedUser>(150, &deleted)), 0);
        EXPECT_EQ(rules.SeatUser(-1, std::make_unique<CountedUser>(151, &deleted)), 0);
        EXPECT_EQ(rules.SeatUser(0, nullptr), 0);
        // Three calls were refused but only two objects existed; the null pointer adds nothing to
        // the count.
        EXPECT_EQ(deleted, 2);

        // Another user on an occupied chair replaces the one sitting there.
        EXPECT_EQ(rules.SeatUser(1, std::make_unique<CountedUser>(103, &deleted)), 1);
        EXPECT_EQ(deleted, 3);
        EXPECT_EQ(rules.IsPlayer(102), 0);

        // A new object under a known id replaces the old object.
        EXPECT_EQ(rules.SeatUser(2, std::make_unique<CountedUser>(101, &deleted)), 1);
        // The fourth deletion is the first object with id 101. One id can hold only one chair, so
        // chair 0 becomes empty as chair 2 fills.
        EXPECT_EQ(deleted, 4);
        EXPECT_EQ(rules.GetChairUser(0), nullptr);
        EXPECT_EQ(rules.GetChairUser(2)->m_userId, 101);

        // The same object seated again moves; it is not owned twice.
        CTableUser* moving = rules.FindPlayer(101);
        // For the length of this call two owners refer to one object: the table and this temporary
        // pointer. SeatUser has to recognise the object and give up one of the claims, otherwise
        // it would be deleted while seated. The unchanged count of 4 below shows that it was not.
        EXPECT_EQ(rules.SeatUser(3, std::unique_ptr<CTableUser>(moving)), 1);
        EXPECT_EQ(rules.GetChairUser(2), nullptr);
        EXPECT_EQ(rules.GetChairUser(3), moving);
        // The two are user 103 on chair 1 and user 101 on chair 3.
        EXPECT_EQ(rules.GetUserCount(), 2);
        EXPECT_EQ(deleted, 4);

        // Visitors: a player's id cannot come in as a visitor, a visitor can be replaced.
        EXPECT_EQ(rules.AddVisitor(3, std::make_unique<CountedUser>(201, &deleted)), 1);
        EXPECT_EQ(rules.AddVisitor(3, std::make_unique<CountedUser>(101, &deleted)), 0);
        // The refused visitor object is deleted, while the seated player with the same id stays.
        EXPECT_EQ(deleted, 5);
        EXPECT_EQ(rules.IsPlayer(101), 1);
        EXPECT_EQ(rules.AddVisitor(1, std::make_unique<CountedUser>(201, &deleted)), 1);
        // Visitor 201 now watches chair 1 in place of chair 3. The old object is deleted, so a
        // visitor id is known at one chair at a time.
        EXPECT_EQ(deleted, 6);
        EXPECT_EQ(rules.GetVisitorCount(3), 0);
        EXPECT_EQ(rules.GetVisitorCount(1), 1);
        EXPECT_EQ(rules.IsVisitor(201), 1);

        // Visitor removal never touches a seated player.
        EXPECT_EQ(rules.RemoveVisitor(101, 3), 0);
        EXPECT_EQ(rules.RemoveVisitorEverywhere(101, 1), 0);
        EXPECT_EQ(rules.RemoveVisitor(201, 3), 0);  // watches chair 1
        EXPECT_EQ(deleted, 6);
        EXPECT_EQ(rules.RemoveVisitor(201, 1), 1);
        EXPECT_EQ(deleted, 7);

        // Clearing a chair frees its user and the visitors watching it.
        EXPECT_EQ(rules.AddVisitor(1, std::make_unique<CountedUser>(202, &deleted)), 1);
        EXPECT_EQ(rules.ClearChair(1), 1);
        // Two deletions, from 7 to 9: player 103 and visitor 202. Visitors belong to the chair
        // they watch and do not outlast its clearing.
        EXPECT_EQ(deleted, 9);
        EXPECT_EQ(rules.GetChairUser(1), nullptr);
        EXPECT_EQ(rules.IsVisitor(202), 0);
        EXPECT_EQ(rules.ClearChair(-1), 0);
        EXPECT_EQ(rules.ClearChair(4), 0);

        // A player handed back is the caller's.
        EXPECT_EQ(rules.RemovePlayer(101, 0), 3);
        // The call returned the chair the player left, 3. With 0 as its second argument it gives
        // up the object without deleting it, so the count stays at 9.
        EXPECT_EQ(deleted, 9);
        EXPECT_EQ(rules.GetChairUser(3), nullptr);
        // The raw pointer is the only handle left to this object, so the test must delete it here,
        // exactly once.
        delete moving;
        EXPECT_EQ(deleted, 10);
        // An unknown id gives -1 because 0 is a valid chair number.
        EXPECT_EQ(rules.RemovePlayer(101, 1), -1);

        EXPECT_EQ(rules.SeatUser(0, std::make_unique<CountedUser>(104, &deleted)), 1);
        EXPECT_EQ(rules.AddVisitor(0, std::make_unique<CountedUser>(203, &deleted)), 1);
        EXPECT_EQ(rules.AddVisitor(2, std::make_unique<CountedUser>(204, &deleted)), 1);
        // Needs no chair number: the visitor is found at chair 2 from the id alone. The argument 1
        // asks for deletion, which takes the count from 10 to 11.
        EXPECT_EQ(rules.RemoveVisitorEverywhere(204, 1), 1);
        EXPECT_EQ(deleted, 11);
        // The total includes visitors: player 104 and visitor 203.
        EXPECT_EQ(rules.GetUserCount(), 2);
    }
    EXPECT_EQ(deleted, 13);  // the last player and visitor, by the engine's destruction
}

TEST(TableUsers, OwnershipPassesOnWhenTheOwnerLeaves) {
    CTestMavoRules rules;
    rules.SeatUser(0, std::make_unique<CHostUser>(101));
    rules.SeatUser(1, std::make_unique<CHostUser>(102));
    // The first user to sit down becomes the owner; the second does not displace them.
    EXPECT_EQ(rules.GetOwnerUserId(), 101);
    EXPECT_EQ(rules.GetOwnerChanged(), 0);
    // A player who is not the owner leaves, so neither the owner nor the changed mark may move.
    EXPECT_EQ(rules.RemovePlayer(102, 1), 1);
    EXPECT_EQ(rules.GetOwnerUserId(), 101);
    EXPECT_EQ(rules.GetOwnerChanged(), 0);
    rules.SeatUser(1, std::make_unique<CHostUser>(103));
    // Now the owner leaves. Ownership goes to 103, the one player still seated, and the changed
    // mark is set.
    EXPECT_EQ(rules.RemovePlayer(101, 1), 0);
    EXPECT_EQ(rules.GetOwnerUserId(), 103);
    EXPECT_EQ(rules.GetOwnerChanged(), 1);
    EXPECT_EQ(rules.RemovePlayer(103, 1), 1);
    // With nobody left to inherit, the owner id falls back to 0, which therefore means no owner.
    EXPECT_EQ(rules.GetOwnerUserId(), 0);
    EXPECT_EQ(rules.HasUsers(), 0);
}

TEST(TableUsers, CountsAndValues) {
    CTestMavoRules rules;
    auto user = std::make_unique<CHostUser>(101);
    user->m_seedB = 77;
    // Keeps access to the user after the unique pointer is moved into the table. It is valid only
    // while the user stays seated.
    CHostUser* raw = user.get();
    rules.SeatUser(0, std::move(user));
    rules.SeatUser(1, std::make_unique<CHostUser>(0));  // no positive id: not counted as seated
    rules.SeatUser(2, std::make_unique<CHostUser>(103));
    EXPECT_EQ(rules.CountSeatedUsers(), 2);
    // The active count looks at the user's active state and not at the id, so the user with id 0
    // counts here: three active against two seated.
    EXPECT_EQ(rules.CountActiveUsers(), 3);
    raw->SetActive(FALSE);
    EXPECT_EQ(rules.CountActiveUsers(), 2);
    EXPECT_EQ(rules.GetUserValue(101), 77);
    // An unknown id gives 0, which a caller cannot tell from a user whose value is 0.
    EXPECT_EQ(rules.GetUserValue(999), 0);
    EXPECT_EQ(rules.HasUsers(), 1);
}

// ---- the start of a game ----

struct StartCase {
    const char* description;
    // Runs after four users are seated and before StartGame, so each case needs to spoil only one
    // thing.
    std::function<void(CTestMavoRules&)> setUp;
    int paramIndex;  // a start parameter to change, -1 none
    // Written over the default from StartParams at paramIndex; unused when the index is -1.
    int paramValue;
    int expected;
    int expectedChair;  // 99: the out argument stays untouched
};

// Start parameters that let every seated user start.
struct StartParams {
    // Everything the constructor does not set stays 0, including the minimum score at index 11,
    // which one case raises.
    int values[START_PARAM_COUNT] = {};
    StartParams() {
        values[1] = 500;       // minimum deposit
        values[12] = 1000000;  // maximum score
        values[13] = 1000;     // games per player
        values[14] = 1000;     // bouts per table
    }
};

// Chair c's user of CTestMavoRules::SeatFourUsers.
CTableUser* User(CTestMavoRules& rules, int chair) {
    // Searches by id, so the result follows the user and not the chair. It holds only while the
    // users have the ids 101 to 104 in chair order.
    return rules.FindPlayer(101 + chair);
}

// Seats four users again with these flag words (the table takes a user's flags when it sits).
void SeatFlagged(CTestMavoRules& rules, int flags, int holding, int poorChair = -1) {
    for (int chair = 0; chair < 4; ++chair) {
        // 499 is one below the minimum deposit of 500 in StartParams, so the chosen chair just
        // misses it. The ids repeat those of SeatFourUsers, so each new object replaces the one
        // seated before and earlier pointers to those users become invalid.
        auto user = std::make_unique<CHostUser>(101 + chair, 100, chair == poorChair ? 499 : holding);
        user->m_flags = flags;
        rules.SeatUser(chair, std::move(user));
    }
}

// Limits on games are reached at equality: with a limit of 3, a player with 3 games is refused and
// one with 2 may start. In the last row a bouts limit of 0 is already met by a table that has
// played none. That refusal concerns the whole table, so no chair is named and the out argument
// keeps its 99.
const StartCase kStartCases[] = {
    {"chair 2 empty", [](CTestMavoRules& r) { r.ClearChair(2); }, -1, 0, START_ERR_EMPTY_CHAIR, 2},
    {"a holding below the deposit in deposit mode", [](CTestMavoRules& r) { SeatFlagged(r, 0x4, 1000, 1); },
     -1, 0, START_ERR_DEPOSIT, 1},
    {"a low holding outside deposit mode is no reason", [](CTestMavoRules& r) { User(r, 1)->m_holding = 0; },
     -1, 0, 1, 99},
    {"a score below the minimum", [](CTestMavoRules& r) { User(r, 3)->m_score = 5; }, 11, 10,
     START_ERR_SCORE_LOW, 3},
    {"a score above the maximum", [](CTestMavoRules& r) { User(r, 0)->m_score = 2000000; }, -1, 0,
     START_ERR_SCORE_HIGH, 0},
    {"a player at the games limit", [](CTestMavoRules& r) { User(r, 2)->m_gamesPlayed = 3; }, 13, 3,
     START_ERR_PLAYER_GAMES, 2},
    {"a player below the games limit", [](CTestMavoRules& r) { User(r, 2)->m_gamesPlayed = 2; }, 13, 3, 1,
     99},
    {"the table at its bouts limit", [](CTestMavoRules&) {}, 14, 0, START_ERR_TABLE_GAMES, 99},
};

TEST(TableStart, RefusalsNameTheChairAndChangeNothing) {
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.description);
        // A fixed seed makes each case draw the same random numbers on every run. The generator
        // lives on the stack, so the previous one has to be put back before the loop body ends.
        CSeededRulesRandom random(5);
        IRulesRandom* previous = SetRulesRandom(&random);
        CTestMavoRules rules;
        rules.SeatFourUsers();
        c.setUp(rules);
        StartParams params;
        if (c.paramIndex >= 0) params.values[c.paramIndex] = c.paramValue;
        int games[4];
        // Records the counters before the start so the refusal branch can compare them. An empty
        // chair gets -1, which is never compared because that branch skips empty chairs.
        for (int chair = 0; chair < 4; ++chair)
            games[chair] = rules.GetChairUser(chair) ? rules.GetChairUser(chair)->m_gamesPlayed : -1;

        // 99 is no chair number, so it still stands afterwards if StartGame did not write to the
        // argument.
        int chair = 99;
        int result = rules.StartGame(&chair, params.values);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(chair, c.expectedChair);
        if (result == 1) {
            EXPECT_EQ(rules.GetBoutCount(), 1);
        } else {
            // A refusal must come before the first write. All these values are still those of a
            // table on which no game was started, so the caller can correct the cause and try
            // again.
            EXPECT_EQ(rules.GetBoutCount(), 0);
            EXPECT_EQ(rules.GetStatusWord(), 0);
            EXPECT_EQ(rules.GetCurrentChair(), -1);
            EXPECT_EQ(rules.GetCardTable().GetSize(), 0);
            EXPECT_EQ(rules.GetStartFlags(), 0);
            EXPECT_EQ(rules.GetBaseScore(), 0);
            EXPECT_EQ(rules.GetStake(), 0);
            EXPECT_EQ(rules.GetGameStartTick(), 0u);
            EXPECT_EQ(rules.GetDie(0), 0);
            EXPECT_STREQ(rules.GetRoundId(), "");
            for (int c2 = 0; c2 < 4; ++c2)
                if (rules.GetChairUser(c2)) {
                    EXPECT_EQ(rules.GetChairUser(c2)->m_gamesPlayed, games[c2]);
                }
        }
        SetRulesRandom(previous);
    }
}

TEST(TableStart, AStartDealsCallsAndCountsTheBout) {
    CSeededRulesRandom random(9);
    IRulesRandom* previous = SetRulesRandom(&random);
    CTestMavoRules rules;
    // This also does the first seating, since the table is empty here. The same two flag bits on
    // every user reappear in GetStartFlags below.
    SeatFlagged(rules, 0x4 | 0x2, 3000);
    StartParams params;
    params.values[0] = 10;  // stake input
    params.values[10] = 7;  // base score input
    int chair = 99;
    ASSERT_EQ(rules.StartGame(&chair, params.values), 1);
    EXPECT_EQ(chair, 99);
    EXPECT_EQ(rules.GetBoutCount(), 1);
    EXPECT_EQ(rules.GetRoundCount(), 1);
    EXPECT_EQ(rules.GetBaseScore(), 7);
    EXPECT_EQ(rules.GetStartFlags(), 0x2 | 0x4);
    EXPECT_EQ(rules.GetStake(), 10 * 16);  // lowest holding 3000: 2^4, base 0 with every user flagged 0x2
    EXPECT_EQ(rules.GetStatusWord(), TS_PLAYING | TS_CALLING);
    // The test does not assume which chair becomes banker, so the team checks below are relative
    // to it. Partners sit opposite: with banker 3, chairs 3 and 1 form team 0 and chairs 0 and 2
    // form team 1.
    int banker = rules.GetBanker();
    EXPECT_EQ(rules.GetCurrentChair(), banker);
    EXPECT_EQ(rules.GetTeam(banker), 0);
    EXPECT_EQ(rules.GetTeam((banker + 2) % 4), 0);
    EXPECT_EQ(rules.GetTeam((banker + 1) % 4), 1);
    EXPECT_EQ(rules.IsSameTeam(banker, (banker + 2) % 4), 1);
    EXPECT_EQ(rules.IsSameTeam(banker, (banker + 1) % 4), 0);
    EXPECT_EQ(rules.GetTrumpSuit(), 3);
    EXPECT_EQ(rules.GetTrumpLevel(), 1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(rules.GetChairLevel(c), 1);
        EXPECT_EQ(rules.CountChairCards(c), 25);
        EXPECT_EQ(rules.GetChairUser(c)->m_gamesPlayed, 1);
    }
    for (int d = 0; d < 4; ++d) {
        EXPECT_GE(rules.GetDie(d), 1);
        EXPECT_LE(rules.GetDie(d), 6);
    }
    std::string id = rules.GetRoundId();
    EXPECT_EQ(id.size(), 31u);
    // Finding no character outside the set means the id holds lower case hexadecimal digits only.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(rules.CheckDeck(), 1);
    // The per-kind counts and the card table hold the same cards in two forms, and they must agree
    // once the deal is done.
    EXPECT_TRUE(KindsMatchCardTable(rules));
    SetRulesRandom(previous);
}

// ---- turns ----

TEST(TableTurns, NextAndPreviousChair) {
    CTestMavoRules rules;
    const struct {
        // The turn runs downwards through the chair numbers and wraps from 0 to 3; the previous
        // chair is one up. Numbers outside the table give -1 in both directions.
        int chair, next, previous;
    } cases[] = {{0, 3, 1}, {3, 2, 0}, {2, 1, 3}, {1, 0, 2}, {-1, -1, -1}, {4, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chair);
        EXPECT_EQ(rules.NextChair(c.chair), c.next);
        EXPECT_EQ(rules.PrevChair(c.chair), c.previous);
    }
    // A table with three chairs shows that the wrap follows the table's own chair count: after 0
    // comes 2, before 2 comes 0, and 3 is out of range.
    CMavoRules three(-1, -1, 1, 3, STANDARD_RULES_OPTIONS, 0, 3, 108, 2, 33, 8, 59, 14, 17, nullptr, 30, 4, 2,
                     400, 0, 100, 2, 40, 40, 80, 1, 13);
    EXPECT_EQ(three.NextChair(0), 2);
    EXPECT_EQ(three.PrevChair(2), 0);
    EXPECT_EQ(three.NextChair(3), -1);
}

TEST_F(TableClockTest, SetCurrentChairStampsTheTurnAndAddsUpThinkingTime) {
    CTestMavoRules rules;
    EXPECT_EQ(rules.SetCurrentChair(1), 1);
    EXPECT_EQ(rules.GetTurnStartTick(), 100000u);
    m_clock.Advance(500);
    // The same chair again changes nothing, not even the stamps.
    EXPECT_EQ(rules.SetCurrentChair(1), 1);
    EXPECT_EQ(rules.GetTurnStartTick(), 100000u);
    EXPECT_EQ(rules.GetThinkMs(1), 0);
    m_clock.Advance(250);
    EXPECT_EQ(rules.SetCurrentChair(2), 2);
    // 500 + 250 ms. The repeated call in between neither closed the interval nor restarted it.
    EXPECT_EQ(rules.GetThinkMs(1), 750);
    EXPECT_EQ(rules.GetTurnStartTick(), 100750u);
    m_clock.Advance(100);
    // Moves only the start of the turn. The stamp from which thinking time is counted stays at
    // 100750.
    rules.StampTurnStart();
    EXPECT_EQ(rules.GetTurnStartTick(), 100850u);
    m_clock.Advance(400);
    EXPECT_EQ(rules.SetCurrentChair(1), 1);
    EXPECT_EQ(rules.GetThinkMs(2), 500);  // from the thinking stamp, not the turn start
    EXPECT_EQ(rules.GetThinkMs(1), 750);
    // A chair outside the table is refused with -1, and the current chair keeps its turn.
    EXPECT_EQ(rules.SetCurrentChair(7), -1);
    EXPECT_EQ(rules.GetCurrentChair(), 1);

    // After a reset no chair is current and nothing is written for "no chair".
    rules.Reset(0);
    EXPECT_EQ(rules.GetCurrentChair(), -1);
    m_clock.Advance(1000);
    // The second that just passed belongs to no chair, because the previous chair is -1 and must
    // not be used as an index. The zeros below also show that Reset cleared the earlier 750 and
    // 500 ms.
    EXPECT_EQ(rules.SetCurrentChair(0), 0);
    for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(rules.GetThinkMs(chair), 0);
}

TEST_F(TableClockTest, TimedOutChairByPhase) {
    CTestMavoRules rules;
    // Not playing: the first chair that is not ready, once the status is older than the limit.
    rules.SetChairReady(0);
    // The first argument is the chair that gets returned while the limit has not passed, so 3 here
    // means that nobody has timed out yet. The limit is in seconds and the clock in milliseconds,
    // hence the advance of 10001.
    EXPECT_EQ(rules.GetTimedOutChair(3, 10), 3);
    m_clock.Advance(10001);
    EXPECT_EQ(rules.GetTimedOutChair(3, 10), 1);
    for (int chair = 0; chair < 4; ++chair) rules.SetChairReady(chair);
    EXPECT_EQ(rules.GetTimedOutChair(3, 10), -1);  // nobody is late

    // Calling: the first chair that has not given up.
    rules.SetStatusWord(TS_PLAYING | TS_CALLING);
    // A zeroed request counts as giving up the call, so only the chair number has to be filled in.
    TRUMP_CALL_REQUEST pass{};
    for (int chair : {0, 1}) {
        pass.head.chairNo = chair;
        rules.RecordTrumpCall(&pass, 0);
    }
    // Again 3, although the clock has already gone past the first limit: waiting in this phase is
    // measured from a newer stamp.
    EXPECT_EQ(rules.GetTimedOutChair(3, 10), 3);
    m_clock.Advance(10001);
    EXPECT_EQ(rules.GetTimedOutChair(3, 10), 2);
    for (int chair : {2, 3}) {
        pass.head.chairNo = chair;
        rules.RecordTrumpCall(&pass, 0);
    }
    EXPECT_EQ(rules.GetTimedOutChair(3, 10), -1);

    // Play: the current chair once its turn is older than the limit.
    rules.SetStatusWord(TS_PLAYING | TS_TRICKS);
    // Changing the current chair stamps a new turn, so the wait starts again from zero for chair
    // 2.
    rules.SetCurrentChair(2);
    EXPECT_EQ(rules.GetTimedOutChair(3, 10), 3);
    m_clock.Advance(10001);
    EXPECT_EQ(rules.GetTimedOutChair(3, 10), 2);
    EXPECT_EQ(rules.GetTimedOutChair(2, 10), 2);
}

TEST_F(TableClockTest, StampsOfTheStartAndTheChairs) {
    CTestMavoRules rules;
    rules.SeatFourUsers();
    EXPECT_EQ(rules.IsChairStampRecent(1, 5), 0);  // no host word
    rules.SetChairWord(1, 1);
    EXPECT_EQ(rules.IsChairStampRecent(1, 5), 1);
    m_clock.Advance(5000);
    // Exactly 5000 ms after the stamp a limit of 5 seconds no longer counts as recent; the limit
    // itself is excluded.
    EXPECT_EQ(rules.IsChairStampRecent(1, 5), 0);
    EXPECT_EQ(rules.IsStartedWithin(5), 0);
    int seconds = -1, minutes = -1;
    // Without a started game there is no play time, and the call reports that with 0.
    EXPECT_EQ(rules.GetPlayTime(&seconds, &minutes), 0);

    StartParams params;
    int chair = 0;
    ASSERT_EQ(rules.StartGame(&chair, params.values), 1);
    m_clock.Advance(125000);
    EXPECT_EQ(rules.IsStartedWithin(200), 1);
    EXPECT_EQ(rules.IsStartedWithin(100), 0);
    EXPECT_EQ(rules.IsStartedWithin(0), 0);
    EXPECT_EQ(rules.GetPlayTime(&seconds, &minutes), 1);
    EXPECT_EQ(seconds, 125);
    // Both values are totals: 125 seconds in all, and 125 / 60 = 2 full minutes. The seconds are
    // not the remainder of 5.
    EXPECT_EQ(minutes, 2);
}

// ---- chair words, teams and end reasons ----

TEST(TableWords, CountersFlagsTeamsAndEndReasons) {
    CTestMavoRules rules;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rules.IncChairCounter(2), 1);
    // The counter stops at 3. The fourth call returns 0 and leaves the value as it was.
    EXPECT_EQ(rules.IncChairCounter(2), 0);
    EXPECT_EQ(rules.GetChairCounter(2), 3);
    EXPECT_EQ(rules.IncChairCounter(-1), 0);
    EXPECT_EQ(rules.SetChairReady(9), 0);

    EXPECT_EQ(rules.HasChairFlag8000000(), 0);
    // Sets two bits on a single chair. Both queries below ask about the table as a whole, so one
    // chair with the bit is enough.
    rules.SetChairFlags(3, 0x8000001);
    EXPECT_EQ(rules.HasChairFlag8000000(), 1);
    EXPECT_EQ(rules.HasChairFlag1Bool(), 1);
    EXPECT_EQ(rules.IsNoDepositMode(), 1);
    EXPECT_EQ(rules.GetStatusConstant(), 120);

    EXPECT_EQ(rules.CountTeams(), 0);
    rules.SetBankerChair(1);
    // The banker has to be set first, as the teams are laid out from that chair: with banker 1,
    // chairs 1 and 3 are team 0 and chairs 0 and 2 are team 1.
    EXPECT_EQ(rules.AssignTeams(), 2);
    EXPECT_EQ(rules.CountTeams(), 2);
    EXPECT_EQ(rules.GetTeamSize(0), 2);
    EXPECT_EQ(rules.CountOutsideTeam(0), 2);
    // The search follows the turn order from chair 1: chair 0 belongs to team 1 and is passed
    // over, then chair 3 matches. The search for a chair outside team 0 stops at chair 0 at once.
    EXPECT_EQ(rules.NextChairInTeam(1, 0), 3);
    EXPECT_EQ(rules.NextChairNotInTeam(1, 0), 0);
    EXPECT_EQ(rules.NextChairInTeam(1, 5), -1);
    EXPECT_EQ(rules.NextChairInTeam(-1, 0), -1);
    // The other division puts the banker alone against the remaining three, so there are still two
    // teams but team 1 has three chairs.
    EXPECT_EQ(rules.AssignTeamsByBanker(), 2);
    EXPECT_EQ(rules.GetTeamSize(1), 3);

    EXPECT_EQ(rules.SetEndReason(1), 8);
    EXPECT_EQ(rules.SetEndReason(0), 4);
    EXPECT_EQ(rules.SetEndReasonTwo(), 2);
    HAND_RESULT result{};
    result.endReason = 4;
    result.resultFlags = 2;
    result.roundsCompleted = 2;
    EXPECT_EQ(rules.GetResultEndReason(&result), 4);
    EXPECT_EQ(rules.GetResultFlags(&result), 2);
    EXPECT_EQ(rules.AddResultRounds(&result), 2);
    // Adding rounds from a result does not count as a bout, so the table is still before its first
    // one.
    EXPECT_EQ(rules.IsBeforeFirstBout(), 1);
}

// ---- placeholder players ----

TEST(TablePlaceholders, NamesRecordsAndTheirBounds) {
    CTestMavoRules rules;
    EXPECT_STREQ(rules.GetPlaceholderName(0), "游戏玩家【甲】");
    // Index 7 is the last with a name of its own. Any index outside 0 to 7 gets the name with the
    // dash instead of reading past the list.
    EXPECT_STREQ(rules.GetPlaceholderName(7), "游戏玩家【辛】");
    EXPECT_STREQ(rules.GetPlaceholderName(8), "游戏玩家【-】");
    EXPECT_STREQ(rules.GetPlaceholderName(-1), "游戏玩家【-】");
    EXPECT_EQ(rules.GetPlaceholderSize(), 4 * 4 * 32);

    // The id 0 stands for an empty chair and gets no record. Chair 0, given as the first argument
    // below, is left out too, so records remain for chairs 2 and 3.
    const int ids[4] = {101, 0, 103, 104};
    unsigned char out[3 * PLAYER_ENTRY_SIZE + 1];
    // The fill pattern makes bytes that were never written recognisable after the call.
    std::memset(out, 0xAB, sizeof(out));
    EXPECT_EQ(rules.FillPlaceholderRecords(0, ids, 4, out, 3 * PLAYER_ENTRY_SIZE), 2);
    for (int record = 0; record < 2; ++record) {
        const unsigned char* entry = out + record * PLAYER_ENTRY_SIZE;
        // Copies the four bytes out rather than casting the pointer, because a record in a byte
        // buffer need not be aligned for an integer.
        auto at = [&](int offset) {
            int32_t value;
            std::memcpy(&value, entry + offset, 4);
            return value;
        };
        int chair = record == 0 ? 2 : 3;
        EXPECT_EQ(at(0), ids[chair]);
        EXPECT_EQ(at(16), chair);
        EXPECT_TRUE(at(4) == 0 || at(4) == 1);
        EXPECT_TRUE(at(20) == 0 || at(20) == 1);
        EXPECT_GE(at(24), 0);
        EXPECT_LE(at(24), 106);
        EXPECT_GE(at(28), 10);
        EXPECT_LE(at(28), 100);
        // The lower bound depends on the field at offset 20: when that is 1, this value must be at
        // least 1. The fields checked by range may differ between runs, so no exact value is
        // expected.
        EXPECT_GE(at(32), at(20) == 1 ? 1 : 0);
        EXPECT_LE(at(32), 185);
        EXPECT_STREQ(reinterpret_cast<const char*>(entry + 36), rules.GetPlaceholderName(chair));
        EXPECT_EQ(entry[68], 0);
        EXPECT_EQ(at(84), 1000);
        EXPECT_EQ(at(88), ScoreLevel(100, 1));
        EXPECT_EQ(at(92), 100);
        EXPECT_EQ(at(132), 0);
    }
    // There was room for a third record, but only two were due, so its first byte must still hold
    // the pattern.
    EXPECT_EQ(out[2 * PLAYER_ENTRY_SIZE], 0xAB);
    // Room for one record and 10 bytes gives one record: only whole records are written, and the
    // count tells the caller how many.
    EXPECT_EQ(rules.FillPlaceholderRecords(0, ids, 4, out, PLAYER_ENTRY_SIZE + 10), 1);

    rules.SeatUser(1, std::make_unique<CHostUser>(102));
    rules.SeatUser(3, std::make_unique<CHostUser>(104));
    // Three values for each chair in chair order, so chair 3 owns the entries 9 to 11, which are
    // 31, 32 and 33.
    const int row[12] = {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 32, 33};
    EXPECT_EQ(rules.BuildPlaceholderTable(0, row, 4), 4);
    // The header, two records, then the chair's snapshot.
    const int size = 15 * 4 + 2 * PLAYER_ENTRY_SIZE + rules.GetSnapshotSize();
    // The four extra bytes serve as a guard behind the exact size.
    std::vector<unsigned char> buffer(size + 4, 0xAB);
    unsigned char* ex = buffer.data();
    // One byte too few refuses the whole block with 0, unlike FillPlaceholderRecords, which writes
    // as many records as fit.
    EXPECT_EQ(rules.FillPlaceholderRecordsEx(0, 55, 66, ex, size - 1), 0);
    EXPECT_EQ(rules.FillPlaceholderRecordsEx(0, 55, 66, ex, size), size);
    int32_t header[15];
    std::memcpy(header, ex, sizeof(header));
    EXPECT_EQ(header[0], 55);
    EXPECT_EQ(header[1], 66);
    EXPECT_EQ(header[2], 2);
    int32_t second[9];
    // 60 bytes of header, 15 integers of 4 bytes, and one record come before the second record. It
    // belongs to chair 3 and joins the seated user's id, the two numbers from the call and the
    // chair's three values from the row.
    std::memcpy(second, ex + 60 + PLAYER_ENTRY_SIZE, sizeof(second));
    EXPECT_EQ(second[0], 104);
    EXPECT_EQ(second[2], 55);
    EXPECT_EQ(second[3], 66);
    EXPECT_EQ(second[4], 3);
    EXPECT_EQ(second[5], 31);
    EXPECT_EQ(second[6], 32);
    EXPECT_EQ(second[7], 33);
    // The first byte behind the reported size is untouched, so the returned size covers all that
    // was written there.
    EXPECT_EQ(ex[size], 0xAB);
}

}  // namespace
