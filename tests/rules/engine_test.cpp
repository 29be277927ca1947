// Construction, resets, the option and status words and the server settings file of the engine.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "rules/mavo_rules.h"
#include "tests/rules/rules_test_support.h"

namespace {

namespace fs = std::filesystem;

using rules_test::ModuleFolderTest;

using ServerSettingsTest = ModuleFolderTest;

// A deal that lays the deck out in code order: chair c gets c, c + 4, ...; the bottom is 100..107.
void FillSequentialDeal(int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE], int bottom[BOTTOM_LIST_SIZE]) {
    for (int c = 0; c < TEST_DEAL_CHAIRS; ++c) {
        // Entries past the 25th are set to empty, so that whole arrays can be compared later, not
        // just the cards in them.
        ClearCardList(chairs[c], HAND_LIST_SIZE);
        for (int r = 0; r < 25; ++r) chairs[c][r] = r * 4 + c;
    }
    for (int i = 0; i < BOTTOM_LIST_SIZE; ++i) bottom[i] = 100 + i;
}

TEST_F(ServerSettingsTest, DefaultsWithoutTheFile) {
    CMavoRules rules = MakeStandardMavoRules();
    // The play seconds are fetched by this separate call. The least rank needs no such call: it is
    // already there once the engine is made.
    rules.ReadTimeLimits();
    EXPECT_EQ(rules.GetLeastRank(), 0);
    EXPECT_EQ(rules.GetLeastBout(), 0);
    EXPECT_EQ(rules.GetFirstPlaySeconds(), 30);
    EXPECT_EQ(rules.GetOtherPlaySeconds(), 30);
    // The path is built from the module folder and is the same whether or not the file exists.
    EXPECT_EQ(CMavoRules::GetServerIniPath(), m_folder + "/MaVoSvr.ini");
}

TEST_F(ServerSettingsTest, ValuesAreKeyedByTableNumberAndFileNameCaseIsIgnored) {
    // The key in each section is the table number, and -1 is the number of a standard engine made
    // without one.
    WriteFile("mavosvr.INI",
              "[leastrank]\n-1=4\n7=9\n[LeastBout]\n-1=6\n"
              "[FirstThrowTime]\n-1=20\n[OtherThrowTime]\n-1=15\n7=25\n");
    CMavoRules standard = MakeStandardMavoRules();
    standard.ReadTimeLimits();
    EXPECT_EQ(standard.GetLeastRank(), 4);
    EXPECT_EQ(standard.GetLeastBout(), 6);
    EXPECT_EQ(standard.GetFirstPlaySeconds(), 20);
    EXPECT_EQ(standard.GetOtherPlaySeconds(), 15);

    CMavoRules table7 = MakeStandardMavoRules(7);
    table7.ReadTimeLimits();
    EXPECT_EQ(table7.GetLeastRank(), 9);
    // Table 7 has no entry in this section and gets the built-in 0, not the 6 given for -1. The
    // first play time works the same way: 30, not 20.
    EXPECT_EQ(table7.GetLeastBout(), 0);
    EXPECT_EQ(table7.GetFirstPlaySeconds(), 30);
    EXPECT_EQ(table7.GetOtherPlaySeconds(), 25);
}

TEST_F(ServerSettingsTest, FullAndMatchResetsRereadTheFilePartialResetDoesNot) {
    WriteFile("MaVoSvr.ini", "[leastrank]\n-1=2\n");
    CMavoRules rules = MakeStandardMavoRules();
    EXPECT_EQ(rules.GetLeastRank(), 2);
    WriteFile("MaVoSvr.ini", "[leastrank]\n-1=5\n");
    rules.Reset(0);
    // The file already says 5, but a partial reset keeps the value read earlier.
    EXPECT_EQ(rules.GetLeastRank(), 2);
    rules.ResetMatch();
    EXPECT_EQ(rules.GetLeastRank(), 5);
    WriteFile("MaVoSvr.ini", "[leastrank]\n-1=8\n");
    rules.Reset(1);
    EXPECT_EQ(rules.GetLeastRank(), 8);
}

TEST_F(ServerSettingsTest, TestDealRoundTrip) {
    int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE];
    int bottom[BOTTOM_LIST_SIZE];
    FillSequentialDeal(chairs, bottom);

    CMavoRules rules = MakeStandardMavoRules();
    EXPECT_EQ(rules.IsTestDealOn(), 0);
    int readChairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE];
    int readBottom[BOTTOM_LIST_SIZE];
    // No file has been written yet, so this shows the answer for a missing deal before the round
    // trip starts.
    EXPECT_EQ(rules.ReadTestDeal(readChairs, readBottom), 0);  // no Bottom: no test deal

    ASSERT_EQ(rules.WriteTestDeal(chairs, bottom), 1);
    std::string text = ReadFile("MaVoSvr.ini");
    EXPECT_NE(text.find("Chair1=1|5|9|"), std::string::npos);
    EXPECT_NE(text.find("Bottom=100|101|102|103|104|105|106|107\n"), std::string::npos);  // no trailing '|'

    ASSERT_EQ(rules.ReadTestDeal(readChairs, readBottom), 1);
    // Compares whole arrays, so reading must also fill the entries behind the last card with the
    // same empty value that ClearCardList uses.
    EXPECT_EQ(std::memcmp(readChairs, chairs, sizeof(chairs)), 0);
    EXPECT_EQ(std::memcmp(readBottom, bottom, sizeof(bottom)), 0);

    // Laid out as dealing takes them: one card of each chair per round, then the bottom.
    EXPECT_EQ(rules.BuildCardTableFromDeal(readChairs, readBottom), 108);
    const CCardTable& table = rules.GetCardTable();
    for (int i = 0; i < 108; ++i) {
        ASSERT_EQ(table[i].card, i) << "index " << i;
        // Building the table only places the cards. They get an owner and a status in hand when
        // they are dealt.
        EXPECT_EQ(table[i].owner, -1);
        EXPECT_EQ(table[i].status, CS_NONE);
    }
    // Suit and face follow from the code: 55 / 26 = 2 is the suit, and 55 % 13 = 3 is the fourth
    // face, counted from 1.
    EXPECT_EQ(table[55].suit, 2);
    EXPECT_EQ(table[55].face, 4);
}

TEST_F(ServerSettingsTest, BrokenTestDealFieldsAreNoCards) {
    WriteFile("MaVoSvr.ini",
              "[StartDeal]\nReadCardsFromFile=1\nBottom=1|x|300|-4|5|\n"
              "Chair0=7|8| 9 |abc|1e3|\nChair2=" +
                  std::string(900, '|') + "\n");
    CMavoRules rules = MakeStandardMavoRules();
    EXPECT_EQ(rules.IsTestDealOn(), 1);
    int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE];
    int bottom[BOTTOM_LIST_SIZE];
    // Bad fields don't make the read fail; whether the cards form a deck is a question for
    // CheckDeck.
    ASSERT_EQ(rules.ReadTestDeal(chairs, bottom), 1);
    // A bad field becomes -1 but keeps its place, so 5 stays in the fifth entry. The fields that
    // are not there at the end are -1 too.
    const int expectedBottom[BOTTOM_LIST_SIZE] = {1, -1, -1, -1, 5, -1, -1, -1};
    EXPECT_EQ(std::memcmp(bottom, expectedBottom, sizeof(bottom)), 0);
    EXPECT_EQ(chairs[0][0], 7);
    // Spaces around a number are accepted, while text such as "1e3" is not taken as a number.
    EXPECT_EQ(chairs[0][2], 9);
    EXPECT_EQ(chairs[0][3], -1);
    EXPECT_EQ(chairs[0][4], -1);
    // Chair 1 has no key at all, and chair 2 has far more empty fields than its list has room for.
    // Both come out as hands without cards.
    EXPECT_EQ(CountCardIds(chairs[1], HAND_LIST_SIZE), 0);
    EXPECT_EQ(CountCardIds(chairs[2], HAND_LIST_SIZE), 0);
}

TEST(SplitBars, FieldsAndRest) {
    struct Case {
        const char* text;
        int max;
        int count;
        const char* first;
        const char* last;
        const char* rest;  // nullptr: the end was reached
    } cases[] = {
        {"1|2|3", 8, 3, "1", "3", nullptr}, {"1|2|3|", 8, 3, "1", "3", nullptr},
        {"1|2|3|4", 2, 2, "1", "2", "3|4"}, {"", 8, 0, nullptr, nullptr, nullptr},
        {"||", 8, 2, "", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The split works on writable text and each field reads as a string of its own, so every
        // case gets a fresh copy. The fields point into that copy and are valid only as long as it
        // lives.
        std::string text = c.text;
        char* fields[8] = {};
        // Starts as a non-null value that is never read through, so the null expected below can
        // only come from the call.
        char* rest = reinterpret_cast<char*>(1);
        // A bar ends a field and doesn't open another: "1|2|3|" has three fields and "||" has two
        // empty ones. When max is reached first, rest points at what is left, "3|4" in the third
        // case.
        ASSERT_EQ(CMavoRules::SplitBars(text.data(), fields, c.max, &rest), c.count);
        if (c.count) {
            EXPECT_STREQ(fields[0], c.first);
            EXPECT_STREQ(fields[c.count - 1], c.last);
        }
        if (c.rest)
            EXPECT_STREQ(rest, c.rest);
        else
            EXPECT_EQ(rest, nullptr);
    }
}

using TestIniTest = ModuleFolderTest;

TEST_F(TestIniTest, DeckAndValueAreWrittenWhenNotMadeAndReadWhenMade) {
    int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE];
    int bottom[BOTTOM_LIST_SIZE];
    FillSequentialDeal(chairs, bottom);
    CMavoRules rules = MakeStandardMavoRules();
    rules.BuildCardTableFromDeal(chairs, bottom);

    // There is no test.ini yet, so the current deck is written to it and the return value is its
    // full size.
    EXPECT_EQ(rules.ApplyTestDeck(), 108);
    // The value passed in is written and comes back unchanged.
    EXPECT_EQ(rules.ApplyTestValue("Seed", 17), 17);
    std::string text = ReadFile("test.ini");
    EXPECT_NE(text.find("Total=0|1|2|"), std::string::npos);
    EXPECT_NE(text.find("Seed=17"), std::string::npos);

    // Made=1 turns the direction round: the same calls now read from the file, and its Seed of 3
    // wins over the 17 passed in.
    WriteFile("test.ini", "[Card]\nMade=1\nTotal=107|106|5\nSeed=3\n");
    EXPECT_EQ(rules.ApplyTestDeck(), 3);
    EXPECT_EQ(rules.GetCardTable()[0].card, 107);
    // The suit is worked out anew for the replaced card: this entry held card 0 of suit 0 before.
    EXPECT_EQ(rules.GetCardTable()[0].suit, 4);
    EXPECT_EQ(rules.GetCardTable()[2].card, 5);
    EXPECT_EQ(rules.GetCardTable()[3].card, 3);  // beyond the listed codes the deck is kept
    EXPECT_EQ(rules.ApplyTestValue("Seed", 17), 3);
}

// A user that reports its own deletion, to see who owns it.
struct CountedUser : CTableUser {
    explicit CountedUser(int* deleted) : m_deleted(deleted) {}
    ~CountedUser() override { ++*m_deleted; }
    // Points to a counter in the test, which must outlive every engine that may still delete this
    // user.
    int* m_deleted;
};

// Seats users the way a host does; the seating operations themselves belong to the table level.
class SeatingRules : public CMavoRules {
public:
    SeatingRules()
        : CMavoRules(-1, -1, 1, 4, STANDARD_RULES_OPTIONS, 0, 3, 108, 2, 33, 8, 59, 14, 17,
                     STANDARD_TRACTOR_MIN_RUN, 30, 4, 2, 400, 0, 100, 2, 40, 40, 80, 1, 13) {}
    void Seat(int chair, CTableUser* user) {
        // From here on the engine owns the user: a full reset or the destructor deletes it, so it
        // must come from new and must not be deleted by the caller.
        m_users.SetAt(user->m_userId, user);
        m_chairUser[chair] = user;
        m_team[chair] = chair % 2;
        // Any level but 0 would do, since 0 is what a full reset leaves behind.
        m_levels[chair] = 5;
    }
    int Level(int chair) const { return m_levels[chair]; }
};

TEST(EngineReset, PartialResetKeepsUsersTeamsAndLevelsFullResetDeletesUsers) {
    int deleted = 0;
    {
        SeatingRules rules;
        for (int chair = 0; chair < 4; ++chair) {
            auto* user = new CountedUser(&deleted);
            user->m_userId = 100 + chair;
            rules.Seat(chair, user);
        }
        // The status is set so that the 0 expected after the partial reset is a real change.
        rules.SetStatus(TS_PLAYING | TS_TRICKS);
        rules.Reset(0);
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(rules.CountActiveUsers(), 4);
        EXPECT_EQ(rules.GetTeam(1), 1);
        EXPECT_EQ(rules.Level(3), 5);
        EXPECT_EQ(rules.GetStatusWord(), 0);

        rules.Reset(1);
        EXPECT_EQ(deleted, 4);
        EXPECT_EQ(rules.CountActiveUsers(), 0);
        EXPECT_EQ(rules.GetTeam(1), -1);
        EXPECT_EQ(rules.Level(3), 0);

        // This user arrives after the full reset, so only the destructor at the end of the block
        // can delete it. The count then goes from 4 to 5, and a second deletion of an earlier user
        // would push it higher.
        auto* late = new CountedUser(&deleted);
        late->m_userId = 200;
        rules.Seat(0, late);
    }
    EXPECT_EQ(deleted, 5);  // the engine deletes what it still holds, once
}

TEST(EngineStatus, OperationsReturnTheNewWordAndStampTheTime) {
    ManualClock clock(5000);
    // The clock goes in before the engine is made, so the engine never stamps a time from the real
    // one.
    IClock* previous = SetClock(&clock);
    CMavoRules rules = MakeStandardMavoRules();
    clock.Advance(100);
    EXPECT_EQ(rules.SetStatus(TS_TRICKS), TS_TRICKS);
    // The stamp is the clock's time at the last status call: 5000 at the start plus 100.
    EXPECT_EQ(rules.GetStatusTick(), 5100u);
    // Adds its two flags to the word and keeps TS_TRICKS, which was set before.
    EXPECT_EQ(rules.EnterPlaying(), TS_TRICKS | TS_PLAYING | TS_CALLING);
    EXPECT_EQ(rules.ClearStatus(TS_CALLING | TS_TRICKS), TS_PLAYING);
    EXPECT_EQ(rules.SetStatusExtra(), TS_PLAYING | TS_EXTRA);
    EXPECT_EQ(rules.ClearStatusExtra(), TS_PLAYING);
    clock.Advance(50);
    // Changes the stamp but no flag: the time becomes 5150 and the word stays as it was.
    EXPECT_EQ(rules.TouchStatus(), TS_PLAYING);
    EXPECT_EQ(rules.GetStatusTick(), 5150u);
    // Replaces the whole word, unlike SetStatus, so TS_PLAYING is gone afterwards.
    EXPECT_EQ(rules.SetStatusWord(TS_BURYING), TS_BURYING);
    rules.SetLockedValue(9);
    EXPECT_EQ(rules.GetLockedValue(), 9);
    rules.ResetMatch();
    EXPECT_EQ(rules.GetStatusWord(), 0);
    EXPECT_EQ(rules.GetLockedValue(), 0);
    // Needed because the clock is a local object. The checks above are EXPECT ones, which carry on
    // after a failure, so this line is still reached.
    SetClock(previous);
}

TEST(EngineConstruction, StandardValuesAndGuardedSizes) {
    CMavoRules rules = MakeStandardMavoRules();
    EXPECT_EQ(rules.GetOptionWord(), 0x31CD8);
    EXPECT_EQ(rules.GetTableNo(), -1);
    EXPECT_EQ(rules.GetChairCount(), 4);
    EXPECT_EQ(rules.GetCardCount(), 108);
    EXPECT_EQ(rules.GetKindCount(), 59);
    EXPECT_EQ(rules.GetStatusWord(), 0);

    // Counts past the records' room are clamped rather than trusted.
    CMavoRules wide(-1, -1, 1, 40, STANDARD_RULES_OPTIONS, 0, 3, 108, 2, 33, 8, 500, 14, 17, nullptr, 30, 4,
                    2, 400, 0, 100, 2, 40, 40, 80, 1, 13);
    // The constructor was given 40 chairs and 500 kinds; both come out as the sizes of the arrays
    // behind them.
    EXPECT_EQ(wide.GetChairCount(), MAX_CHAIRS);
    EXPECT_EQ(wide.GetKindCount(), KIND_VECTOR_SIZE);
    int pairs[4] = {3, 16, 29, 42};                         // "4"-"4"-"5"-"5" of clubs
    EXPECT_EQ(wide.GetPlayType(pairs, 4, 3, 9), PT_THROW);  // no tractor table: no tractors
}

TEST(EngineCards, KindsPointsAndMakeCard) {
    CMavoRules rules = MakeStandardMavoRules();
    struct Case {
        int card, kind, points;
    } cases[] = {
        {3, 4, 5},   {16, 4, 5},   {8, 9, 10},   {11, 12, 10}, {12, 13, 0},
        {55, 32, 5}, {104, 57, 0}, {107, 58, 0}, {-1, -1, 0},  {108, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        // The expected kinds follow suit * 14 + face. Card 55 is suit 2, face 4, giving 32; cards
        // 3 and 16 are both suit 0, face 4, and share kind 4. Codes outside 0 to 107 give kind -1
        // and no points.
        EXPECT_EQ(rules.GetCardKind(c.card), c.kind);
        EXPECT_EQ(rules.GetCardPoints(c.card), c.points);
    }
    // Builds the lower of the two codes for a suit and face: 2 * 26 + 4 - 1 = 55, not its twin 68.
    EXPECT_EQ(rules.MakeCard(2, 4), 55);
    EXPECT_EQ(rules.MakeCard(4, 2), 105);
    // Faces end at 13 in this suit, so 14 gives no card instead of running on into the twin codes.
    EXPECT_EQ(rules.MakeCard(3, 14), -1);

    int all = 0;
    for (int c = 0; c < 108; ++c) all += rules.GetCardPoints(c);
    // Each suit has two cards of 5 points and four of 10, that is 50, and four suits make 200.
    EXPECT_EQ(all, 200);

    int kinds[KIND_VECTOR_SIZE] = {};
    int list[5] = {3, -1, 16, 200, 107};
    // Only real cards are counted, so -1 and 200 are skipped and three of the five entries remain.
    EXPECT_EQ(rules.CardsToKinds(list, 5, kinds), 3);
    EXPECT_EQ(kinds[4], 2);
    EXPECT_EQ(kinds[58], 1);
    int points[PLAY_LIST_SIZE];
    ClearCardList(points, PLAY_LIST_SIZE);
    points[0] = 3;
    points[10] = 8;
    points[63] = 11;
    // The cards lie at both ends and in the middle with empty entries between them, so the sum
    // must not stop at the first -1: 5 + 10 + 10 = 25.
    EXPECT_EQ(rules.SumCardPoints(points), 25);
}

TEST(EngineCards, FiveTenKing) {
    struct Case {
        std::vector<int> cards;
        int suit, expected;
    } cases[] = {
        {{81, 86, 89}, 3, 1},      // "5", "10", "K" of spades
        {{81, 86, 89, 99}, 3, 0},  // a second "10" of spades
        {{81, 86, 89, 0}, 3, 1},   // another kind is not looked at
        {{81, 86, 89}, 2, 0},     {{81, 86}, 3, 0}, {{81, 86, 89}, 4, 0},
    };
    CMavoRules rules = MakeStandardMavoRules();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards.size());
        int kinds[KIND_VECTOR_SIZE] = {};
        rules.CardsToKinds(c.cards.data(), static_cast<int>(c.cards.size()), kinds);
        // The answer is 1 only when the suit has exactly one of each of the three kinds. Card 99
        // is the twin of 86 and raises that count to 2, which spoils it, while card 0 lies in
        // another suit and changes nothing.
        EXPECT_EQ(CMavoRules::IsFiveTenKing(kinds, c.suit), c.expected);
    }
}

}  // namespace
