/*
 * Checks how a finished hand turns into scores, holdings, fees and the records sent out. The first
 * tests call single steps (fees, taxes, deficits, the money check, stakes, shares) on plain arrays
 * with one entry per chair, and several of these steps change the arrays in place. The later ones
 * seat users, end a hand and run the whole settlement, whose result the engine keeps: later fills
 * copy it, a new bout drops it, and a resettle edits it. Output buffers are often prefilled with a
 * marker byte so that stray or missing writes are seen.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "rules/mavo_rules.h"
#include "rules_test_support.h"

namespace {

using rules_test::CTestMavoRules;
using rules_test::kChairs;

using Four = std::array<int, kChairs>;

// Opens more of the engine's state to the tests and adds two shortcuts, one to seat users and one
// to leave a hand ready for settling. Nothing is settled by the setters themselves; that happens
// in the call a test makes afterwards.
class CSettleRules : public CTestMavoRules {
public:
    // The options go straight to the base engine, so a test can add one flag to the standard set.
    explicit CSettleRules(int options = STANDARD_RULES_OPTIONS) : CTestMavoRules(options) {}

    // A value of -1 leaves the stake factor at 1, since -1 / 10 is 0 in integer division and 0 + 1
    // is 1.
    void SetStakeBase(int base) { m_stakeBase = base; }
    void SetChairStateWord(int chair, int word) { m_chairState[chair] = word; }

    // Four users with these holdings and flag words (ids 101..104, score 100).
    void SeatUsers(const Four& holdings, int flags = 0) {
        for (int chair = 0; chair < kChairs; ++chair) {
            auto user = std::make_unique<CHostUser>(101 + chair, 100, holdings[chair]);
            // The flags must be set before the move below, which hands the user over to the engine
            // and leaves this pointer null.
            user->m_flags = flags;
            SeatUser(chair, std::move(user));
        }
    }

    // A hand that ended with the attackers (chairs 1 and 3) on the given points, banker 0,
    // every chair on "2".
    void EndHand(int attackerPoints) {
        // The banker is set before the teams are assigned, so the call below sees the banker of
        // this hand.
        SetBankerChair(0);
        AssignTeams();
        // This moves the trump level as well, so a test that wants another level must set it after
        // EndHand, or it is put back to 1 here.
        SetAllLevels(1);
        // All the attackers' points sit on chair 1; chair 3 keeps what it had.
        SetChairTrickPoints(1, attackerPoints);
        // A nonzero end reason is what lets FillResult settle the hand; with 0 it leaves the
        // levels alone.
        SetEndReasonWord(1);
    }
};

// Widens four chairs to the MAX_CHAIRS entries the engine's arrays have. The unused entries are 0,
// so comparing whole arrays also proves that nothing was written for chairs that do not play.
std::array<int, MAX_CHAIRS> Eight(const Four& four) {
    std::array<int, MAX_CHAIRS> eight{};
    std::copy(four.begin(), four.end(), eight.begin());
    return eight;
}

TEST(SettlementFees, ByGameMode) {
    struct Case {
        const char* name;
        int mode;
        int param;  // fee per 100 (mode 6) or the fixed fee (mode 1)
        Four holdings;
        Four results;
        Four expectedResults;
        Four expectedFees;
        int expectedTotal;
    };
    // In mode 6 a gain of 5000 pays 5000 / 100 x 2 = 100. At 50000 the multiplier is ceil(2.5) =
    // 3, which makes 3000, and the cap of 5 per 100 brings it down to 2500. In mode 1 chair 2 has
    // 20 - 10 = 10 left and pays just that; the missing 40 falls on the one winner, who pays 50 +
    // 40 = 90, so the total is still 4 x 50.
    const Case cases[] = {
        {"mode 6, at most 100 pays nothing",
         6,
         2,
         {1000, 1000, 1000, 1000},
         {50, 100, -75, -75},
         {50, 100, -75, -75},
         {0, 0, 0, 0},
         0},
        {"mode 6, by the hundred",
         6,
         2,
         {1000, 1000, 1000, 1000},
         {101, 5000, 10001, -15102},
         {99, 4900, 9801, -15102},
         {2, 100, 200, 0},
         302},
        {"mode 6, times ceil(r / 20000) above 10000",
         6,
         2,
         {0, 0, 0, 0},
         {30000, -30000, 0, 0},
         {28800, -30000, 0, 0},
         {1200, 0, 0, 0},
         1200},
        {"mode 6, capped at 5 per 100",
         6,
         2,
         {0, 0, 0, 0},
         {50000, 200000, -250000, 0},
         {47500, 190000, -250000, 0},
         {2500, 10000, 0, 0},
         12500},
        {"mode 1, fixed fee, shortfall from the winners",
         1,
         50,
         {1000, 1000, 20, 1000},
         {300, -100, -10, 0},
         {210, -150, -20, -50},
         {90, 50, 10, 50},
         200},
        {"mode 0, no fee",
         0,
         50,
         {1000, 1000, 1000, 1000},
         {300, -100, -200, 0},
         {300, -100, -200, 0},
         {0, 0, 0, 0},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettleRules rules;
        rules.SeatUsers(c.holdings);
        rules.SetStartParam(SP_GAME_MODE, c.mode);
        // Mode 0 also gets its 50 as the fixed fee, which shows that the mode, not a missing fee,
        // is why nothing is charged.
        rules.SetStartParam(c.mode == 6 ? SP_FEE_RATE : SP_FIXED_FEE, c.param);
        auto holdings = Eight(c.holdings), results = Eight(c.results);
        std::array<int, MAX_CHAIRS> fees{};
        // The playing chairs start with a junk fee, so a chair that owes nothing must have its 0
        // written rather than left over.
        std::fill(fees.begin(), fees.begin() + kChairs, -7);
        // The call takes the fees off the results in place and returns their sum, so the results
        // compared below are net.
        EXPECT_EQ(rules.CalcFee(holdings.data(), results.data(), fees.data()), c.expectedTotal);
        EXPECT_EQ(results, Eight(c.expectedResults));
        EXPECT_EQ(fees, Eight(c.expectedFees));
    }
}

TEST(SettlementTaxes, ByGameMode) {
    struct Case {
        const char* name;
        int mode;
        int fixed, rate, threshold;
        Four expectedTaxes;
    };
    // One holding below the fixed tax and one of zero are included, as these are the chairs that
    // cannot pay in full.
    const Four holdings = {1000, 300, 0, 5000};
    // The rate counts per 10000. Mode 8 takes one tax from the lowest positive holding, 300 x 150
    // / 10000 = 4.5, which comes out as 5, and charges it to each chair that holds something. Mode
    // 9 works chair by chair: 1000 pays 15 and 5000 pays 75. A holding equal to the threshold is
    // taxed, as 1000 shows.
    const Case cases[] = {
        {"mode 7, the fixed tax or all there is", 7, 400, 0, 0, {400, 300, 0, 400}},
        {"mode 8, the rate of the lowest positive holding", 8, 0, 150, 200, {5, 5, 0, 5}},
        {"mode 8, lowest positive holding below the threshold", 8, 0, 150, 500, {0, 0, 0, 0}},
        {"mode 9, the rate of each holding at the threshold", 9, 0, 150, 1000, {15, 0, 0, 75}},
        {"mode 6, no tax", 6, 400, 150, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettleRules rules;
        rules.SeatUsers(holdings);
        rules.SetStartParam(SP_GAME_MODE, c.mode);
        rules.SetStartParam(SP_FIXED_FEE, c.fixed);
        rules.SetStartParam(SP_TAX_RATE, c.rate);
        rules.SetStartParam(SP_TAX_THRESHOLD, c.threshold);
        auto in = Eight(holdings);
        std::array<int, MAX_CHAIRS> rest{}, taxes{};
        int total = rules.CalcTax(in.data(), rest.data(), taxes.data());
        EXPECT_EQ(taxes, Eight(c.expectedTaxes));
        int expectedTotal = 0;
        for (int chair = 0; chair < kChairs; ++chair) {
            // The tax can take a holding down to zero but not below: in mode 7 chair 1 gives up
            // its whole 300.
            EXPECT_EQ(rest[chair], holdings[chair] - c.expectedTaxes[chair]) << "chair " << chair;
            expectedTotal += c.expectedTaxes[chair];
        }
        EXPECT_EQ(total, expectedTotal);
    }
}

TEST(SettlementDeficits, LosersPayNoMoreThanTheirCoverAndWinnersGiveUpTheRest) {
    struct Case {
        const char* name;
        int options;
        Four holdings;
        Four results;
        Four expected;
    };
    // With its own holding as cover, chair 1 can pay its full 200 out of 500. Only chair 0 is
    // short, by 200, so each winner gives up 200 x 250 / 500 = 100 and keeps 150.
    const Case cases[] = {
        // Cover is the lowest holding, 100: chair 0 is 200 short, chair 1 is 100 short; each winner
        // gives up ceil(200 x 250 / 500) + ceil(100 x 250 / 500).
        {"lowest holding covers", 0, {100, 500, 1000, 1000}, {-300, -200, 250, 250}, {-100, -100, 100, 100}},
        {"own holding covers",
         OPT_DEFICIT_BASE,
         {100, 500, 1000, 1000},
         {-300, -200, 250, 250},
         {-100, -200, 150, 150}},
        // Chair 0 is 5 short; the winners give up ceil(5 x 7 / 10) and ceil(5 x 3 / 10).
        {"uneven gains are cut in proportion, rounded up",
         OPT_DEFICIT_BASE,
         {0, 1000, 1000, 1000},
         {-5, 0, 7, 3},
         {0, 0, 3, 1}},
        {"nobody short", 0, {1000, 1000, 1000, 1000}, {-300, -200, 250, 250}, {-300, -200, 250, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is added to the standard options, so the first two cases, which share their
        // inputs, differ by OPT_DEFICIT_BASE alone.
        CSettleRules rules(STANDARD_RULES_OPTIONS | c.options);
        rules.SeatUsers(c.holdings);
        auto holdings = Eight(c.holdings), results = Eight(c.results);
        int sum = rules.ApplyDeficits(holdings.data(), results.data());
        EXPECT_EQ(results, Eight(c.expected));
        // The returned sum need not be 0. The uneven case starts from results that add up to 5 and
        // ends with 3 + 1 = 4.
        EXPECT_EQ(sum, c.expected[0] + c.expected[1] + c.expected[2] + c.expected[3]);
    }
}

TEST(SettlementCheck, ASettlementThatCreatesMoneyIsVoid) {
    struct Case {
        Four results;
        Four fees;
        int amount;
        int verdict;
    };
    // The verdict is 1 as long as the results plus the amount do not exceed 0. The first case
    // gives -10 + 10 = 0 and passes; the third gives -5 + 10 = 5 and fails, although its results
    // alone show a loss.
    const Case cases[] = {
        {{-100, 90, 0, 0}, {0, 10, 0, 0}, 10, 1},
        {{-100, 100, 0, 0}, {0, 0, 0, 0}, 0, 1},
        {{-100, 95, 0, 0}, {0, 10, 0, 0}, 10, 0},
        {{50, 50, 0, 0}, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        CSettleRules rules;
        auto results = Eight(c.results), fees = Eight(c.fees);
        EXPECT_EQ(rules.CheckSettlement(results.data(), fees.data(), c.amount), c.verdict);
        // A failed check clears both arrays in place, so a caller that goes on with them moves no
        // money; a passed check leaves them as they were.
        EXPECT_EQ(results, c.verdict ? Eight(c.results) : Eight({0, 0, 0, 0}));
        EXPECT_EQ(fees, c.verdict ? Eight(c.fees) : Eight({0, 0, 0, 0}));
    }
}

TEST(SettlementStake, ByGameModeAndCap) {
    // Lowest holding 1000: factor 2^3 x (b / 10 + 1).
    struct Case {
        const char* name;
        int mode;
        int cap;
        int userFlags;
        int stakeBase;
        int expected;
    };
    // The given 3 is multiplied by the factor: 3 x 8 x 1 = 24, and with stake base 25 it is 3 x 8
    // x (25 / 10 + 1) = 72. In modes 0 and 1 the cap is an upper limit. In modes 7 and 9 it
    // becomes the stake itself once each holding reaches it: 900 is covered by the lowest holding
    // of 1000, 1100 is not.
    const Case cases[] = {
        {"no cap", 0, 0, 0, -1, 24},
        {"mode 0 capped", 0, 20, 0, -1, 20},
        {"mode 1 under the cap", 1, 30, 0, -1, 24},
        {"mode 6 has no cap", 6, 5, 0, -1, 24},
        {"mode 7, every holding reaches the cap", 7, 900, 0, -1, 900},
        {"mode 9, a holding below the cap", 9, 1100, 0, -1, 24},
        {"stake base 25", 0, 0, 0, 25, 72},
        {"all users flagged 0x2 ignore the stake base", 0, 0, 0x2, 25, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettleRules rules;
        // The lowest holding is on chair 0, and it decides both the factor and whether the cap can
        // be met.
        rules.SeatUsers({1000, 2000, 1500, 1200}, c.userFlags);
        rules.SetStakeBase(c.stakeBase);
        rules.SetStartParam(SP_GAME_MODE, c.mode);
        rules.SetStartParam(SP_STAKE_CAP, c.cap);
        EXPECT_EQ(rules.CalcStake(3), c.expected);
    }
}

TEST(SettlementStake, BaseScoreFromTheLowestScoreWhenNotGiven) {
    CSettleRules rules;
    for (int chair = 0; chair < kChairs; ++chair)
        rules.SeatUser(chair, std::make_unique<CHostUser>(101 + chair, chair == 2 ? 60 : 5000, 0));
    // A base score that is given is returned unchanged, whatever the users' scores are.
    EXPECT_EQ(rules.CalcBaseScore(7), 7);
    EXPECT_EQ(rules.CalcBaseScore(0), 4);  // score 60 is level 3, base 4
}

TEST(SettlementShares, SplitAmountAndCapChairLoss) {
    CSettleRules rules;
    rules.SeatUsers({1000, 300, 1000, 1000});
    // SplitAmount depends on the teams, so they must be assigned before the shares are asked for.
    rules.SetBankerChair(0);
    rules.AssignTeams();  // {0, 2} and {1, 3}
    // Chair 0's 101 goes to chairs 3 and 1; the first of them after chair 0 (chair 3) gets the odd one.
    EXPECT_EQ(rules.SplitAmount(3, 0, 101), 51);
    // The two shares add up to 51 + 50 = 101, so the odd unit is not lost. The payer and its
    // partner get 0, as the next two lines check.
    EXPECT_EQ(rules.SplitAmount(1, 0, 101), 50);
    EXPECT_EQ(rules.SplitAmount(2, 0, 101), 0);
    EXPECT_EQ(rules.SplitAmount(0, 0, 101), 0);

    rules.SetStakeAndBase(100, 1);
    rules.SetStartParam(SP_LOSS_SHARE, 30);
    int share = -1;
    // The loss is the stake times the second argument, 100 x 2, returned as a negative number. The
    // share is 30 percent of the loss after capping: 60 here, and 45 once the cap cuts 500 to 150.
    EXPECT_EQ(rules.CapChairLoss(0, 2, &share), -200);
    EXPECT_EQ(share, 60);
    EXPECT_EQ(rules.CapChairLoss(1, 5, &share), -300);  // no more than the holding
    // Chair 0 holds 1000, so the cap of 150, not the holding, is what limits the loss in the next
    // call.
    rules.SetStartParam(SP_LOSS_CAP, 150);
    EXPECT_EQ(rules.CapChairLoss(0, 5, &share), -150);
    EXPECT_EQ(share, 45);
}

TEST(SettlementLossRelief, SwitchedOffLeavesTheResultAlone) {
    CSettleRules rules;
    // The users carry flags and the hand has real losers, so there would be something to relieve;
    // relief stays off because no setting turns it on.
    rules.SeatUsers({1000, 1000, 1000, 1000}, 0x1 | 0x4);
    HAND_RESULT result{};
    for (int chair = 0; chair < kChairs; ++chair) {
        result.scoreResults[chair] = chair % 2 ? -40 : 40;
        result.holdingResults[chair] = chair % 2 ? -400 : 400;
    }
    result.stake = 10;
    HAND_RESULT before = result;
    EXPECT_EQ(rules.IsLossReliefOn(), 0);
    EXPECT_EQ(rules.RunLossRelief(&result), 0);
    // Comparing the whole record catches a change to any field, not just to the results set above.
    EXPECT_EQ(std::memcmp(&result, &before, sizeof(result)), 0);
    int ids[MAX_CHAIRS], amounts[MAX_CHAIRS];
    EXPECT_EQ(rules.GetLossReliefList(ids, amounts), 0);
}

// Titles: "AB" and seven double-byte characters (16 bytes) for level 3, "A" and eight (17 bytes)
// for level 4, "AB" and fifteen (32 bytes, no terminator) for level 5.
CLevelTitleMap MakeTitles() {
    CLevelTitleMap titles;
    const std::pair<int, const char*> texts[] = {
        {3, "AB甲乙丙丁戊己庚"},
        {4, "A甲乙丙丁戊己庚辛"},
        {5, "AB甲乙丙丁戊己庚辛甲乙丙丁戊己庚"},
    };
    for (const auto& [level, text] : texts) {
        LEVEL_TITLE record{};
        record.key = level;
        // The copy stops at the field's size, so a title of full length has no terminator and
        // readers of this map must go by the field size.
        std::memcpy(record.title, text, std::min(std::strlen(text), sizeof(record.title)));
        titles.SetAt(level, record);
    }
    return titles;
}

TEST(SettlementRows, ResultRowsAreZeroFilledWithTitlesCutOnACharacter) {
    CSettleRules rules;
    rules.SeatUsers({1000, 1000, 1000, 1000});
    // The empty chair in the middle shows that rows are packed: chair 3 moves up into the third
    // row.
    rules.ClearChair(2);
    HAND_RESULT result{};
    result.chairCount = kChairs;
    result.baseScore = 3;
    result.stake = 9;
    const int levels[kChairs] = {3, 4, 0, 1};
    for (int chair = 0; chair < kChairs; ++chair) {
        result.scoresBefore[chair] = 100 + chair;
        result.holdingsBefore[chair] = 1000 + chair;
        result.scoreResults[chair] = chair == 0 ? 12 : (chair == 1 ? -12 : 0);
        result.holdingResults[chair] = 10 * result.scoreResults[chair];
        result.fees[chair] = 7 + chair;
        result.scoreLevels[chair] = levels[chair];
    }
    CLevelTitleMap titles = MakeTitles();
    // BuildResultRows is not given the title map, so the names and titles must be put into the
    // result before the rows are built.
    rules.FillResultNames(&result, 0, &titles);

    constexpr int kRowBytes = RESULT_ROW_INTS * 4;
    // The buffer has room for a fourth row, whose marker bytes must survive because just three
    // chairs are seated.
    std::vector<uint8_t> out(4 * kRowBytes, 0xCD);
    // Three seated chairs: three rows; a buffer one byte short gets none.
    EXPECT_EQ(rules.BuildResultRows(&result, 0, out.data(), 3 * kRowBytes - 1), 0);
    ASSERT_EQ(rules.BuildResultRows(&result, 0, out.data(), static_cast<int>(out.size())), 3);
    for (size_t i = 3 * kRowBytes; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD) << "byte " << i;

    const int rowChairs[3] = {0, 1, 3};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        int chair = rowChairs[r];
        int32_t row[RESULT_ROW_INTS];
        // The rows are bytes at no promised alignment, so they are copied into ints before
        // reading.
        std::memcpy(row, out.data() + r * kRowBytes, sizeof(row));
        int score = result.scoreResults[chair];
        // Ints 9, 10 and 19 to 22 are compared with themselves and so left out here; the last four
        // hold the title, which is checked as bytes below. Ints 13 to 15 mark a gain, a loss or an
        // even result, and exactly one of them is 1.
        const int32_t expected[RESULT_ROW_INTS] = {101 + chair,
                                                   0,
                                                   -1,
                                                   chair,
                                                   0,
                                                   3,
                                                   9,
                                                   100 + chair,
                                                   1000 + chair,
                                                   row[9],
                                                   row[10],
                                                   1,
                                                   0,
                                                   score > 0,
                                                   score < 0,
                                                   score == 0,
                                                   score,
                                                   10 * score,
                                                   levels[chair],
                                                   row[19],
                                                   row[20],
                                                   row[21],
                                                   row[22],
                                                   7 + chair,
                                                   0,
                                                   0,
                                                   0,
                                                   0,
                                                   0};
        for (int i = 0; i < RESULT_ROW_INTS; ++i) EXPECT_EQ(row[i], expected[i]) << "int " << i;
    }
    // The titles: 14 and 15 bytes kept, the rest of the 16-byte field zero.
    const char* level3 = "AB甲乙丙丁戊己庚";
    const char* level4 = "A甲乙丙丁戊己庚辛";
    char title[16];
    std::memcpy(title, out.data() + 19 * 4, 16);
    // One byte of the field is kept for the terminator, leaving 15. Two single bytes and six
    // double-byte characters make 14, as a seventh would be split; one single byte and seven
    // characters fill all 15.
    EXPECT_EQ(std::memcmp(title, level3, 14), 0);
    EXPECT_EQ(title[14], 0);
    EXPECT_EQ(title[15], 0);
    std::memcpy(title, out.data() + kRowBytes + 19 * 4, 16);
    EXPECT_EQ(std::memcmp(title, level4, 15), 0);
    EXPECT_EQ(title[15], 0);
    std::memcpy(title, out.data() + 2 * kRowBytes + 19 * 4, 16);
    EXPECT_EQ(std::string(title, 16), std::string(16, '\0'));  // level 1 has no title
}

TEST(SettlementRows, UserListNeedsEveryChairListedAndCutsTitles) {
    CSettleRules rules;
    for (int chair = 0; chair < kChairs; ++chair) {
        auto user = std::make_unique<CHostUser>(201 + chair, 50 * chair, 10 * chair);
        // Chair 1 alone gets a level with a title, so the other rows show what a user without one
        // looks like.
        user->m_scoreLevel = chair == 1 ? 5 : 0;
        rules.SeatUser(chair, std::move(user));
    }
    CLevelTitleMap titles = MakeTitles();
    const int size = (USER_LIST_HEADER_INTS + USER_LIST_ROW_INTS * kChairs) * 4;
    // Eight spare marker bytes follow the list to show a write past its end.
    std::vector<uint8_t> out(size + 8, 0xCD);
    // The buffer is large enough here, so the 0 comes from the chair state words that are not set
    // yet.
    EXPECT_EQ(rules.BuildUserList(out.data(), static_cast<int>(out.size()), &titles), 0);
    for (int chair = 0; chair < kChairs; ++chair) rules.SetChairStateWord(chair, 0x1);
    EXPECT_EQ(rules.BuildUserList(out.data(), size - 1, &titles), 0);
    ASSERT_EQ(rules.BuildUserList(out.data(), static_cast<int>(out.size()), &titles), size);
    for (int i = size; i < size + 8; ++i) EXPECT_EQ(out[i], 0xCD);

    std::vector<int32_t> ints(size / 4);
    std::memcpy(ints.data(), out.data(), size);
    EXPECT_EQ(ints[0], kChairs);
    for (int i = 1; i < USER_LIST_HEADER_INTS; ++i) EXPECT_EQ(ints[i], 0);
    for (int chair = 0; chair < kChairs; ++chair) {
        // Rows follow the header in chair order at a fixed size; the title starts at int 5 and
        // takes 32 bytes.
        const int32_t* row = &ints[USER_LIST_HEADER_INTS + USER_LIST_ROW_INTS * chair];
        EXPECT_EQ(row[0], 201 + chair);
        EXPECT_EQ(row[1], chair);
        EXPECT_EQ(row[2], 50 * chair);
        EXPECT_EQ(row[3], 10 * chair);
        EXPECT_EQ(row[4], chair == 1 ? 5 : 0);
        const char* title = reinterpret_cast<const char*>(row + 5);
        if (chair == 1) {
            // With one byte kept for the terminator, 31 are left: two single bytes and fourteen
            // characters make 30, and the fifteenth character is dropped whole.
            EXPECT_EQ(std::memcmp(title, "AB甲乙丙丁戊己庚辛甲乙丙丁戊己", 30), 0);
            EXPECT_EQ(title[30], 0);
            EXPECT_EQ(title[31], 0);
        } else {
            EXPECT_EQ(std::string(title, 32), std::string(32, '\0'));
        }
    }
}

TEST(SettlementResult, SettlesOnceAndEveryLaterFillCopiesIt) {
    CSettleRules rules;
    rules.SeatUsers({1000, 1000, 1000, 1000});
    rules.SetStakeAndBase(0, 2);
    rules.EndHand(0);  // the banker's side wins 3 levels

    HAND_RESULT first{}, second{};
    ASSERT_EQ(rules.FillResult(reinterpret_cast<BYTE*>(&first), sizeof(first), 0), int(HAND_RESULT_SIZE));
    EXPECT_EQ(rules.GetChairLevel(0), 6);
    EXPECT_EQ(rules.GetChairLevel(2), 6);
    EXPECT_EQ(rules.GetChairLevel(1), 1);
    // The second buffer is filled with other bytes, so it can match the first only if the fill
    // writes the whole record.
    std::memset(&second, 0x5A, sizeof(second));
    ASSERT_EQ(rules.FillResult(reinterpret_cast<BYTE*>(&second), sizeof(second), 0), int(HAND_RESULT_SIZE));
    EXPECT_EQ(std::memcmp(&first, &second, sizeof(first)), 0);
    // The levels have not moved again, which shows that the second fill copied the kept result
    // instead of settling twice.
    EXPECT_EQ(rules.GetChairLevel(0), 6);
    EXPECT_EQ(rules.GetChairLevel(2), 6);

    EXPECT_EQ(first.chairLevels[0], 6);
    EXPECT_EQ(first.chairLevels[1], 1);
    EXPECT_EQ(first.nextBanker, 2);
    EXPECT_EQ(first.bankerSideWon, 1);
    // 2^3 for each winner, times the base score.
    EXPECT_EQ(first.scoreDeltas[0], 8);
    EXPECT_EQ(first.scoreDeltas[1], -8);
    EXPECT_EQ(first.scoreResults[2], 16);
    EXPECT_EQ(first.scoreResults[3], -16);
    // The level comes from the score after the hand: 100 + 16 = 116.
    EXPECT_EQ(first.scoreLevels[0], ScoreLevel(116, 1));

    // A new bout drops the kept result: its hand settles anew.
    EXPECT_EQ(rules.NewBout(&first, 0), 1);
    HAND_RESULT unended{};
    // Filling before the end must not keep a result, or the real fill after the end reason is set
    // would return this empty one.
    rules.FillResult(reinterpret_cast<BYTE*>(&unended), sizeof(unended), 0);
    EXPECT_EQ(unended.endReason, 0);
    EXPECT_EQ(rules.GetChairLevel(2), 6);  // nothing settles before the hand's end
    // The end reason is set on its own because EndHand would put the banker back to chair 0 and
    // the levels back to 1, undoing what the first hand changed.
    rules.SetEndReasonWord(1);
    HAND_RESULT next{};
    rules.FillResult(reinterpret_cast<BYTE*>(&next), sizeof(next), 0);
    EXPECT_EQ(next.bankerChair, 2);
    EXPECT_EQ(rules.GetChairLevel(2), 9);
}

TEST(SettlementResult, TooSmallABufferSettlesNothing) {
    CSettleRules rules;
    rules.SeatUsers({1000, 1000, 1000, 1000});
    rules.EndHand(0);
    // One byte less than the record needs is refused before the engine's state is touched, so the
    // level stays at 1 and the hand can still be settled.
    std::vector<uint8_t> out(HAND_RESULT_SIZE - 1, 0xCD);
    EXPECT_EQ(rules.FillResult(out.data(), static_cast<int>(out.size()), 0), 0);
    EXPECT_EQ(rules.GetChairLevel(0), 1);
}

TEST(SettlementResult, DepositModeWithFeesAppliedToTheUsers) {
    CSettleRules rules;
    rules.SeatUsers({1000, 1000, 1000, 1000}, 0x4);
    rules.SetStakeAndBase(100, 1);
    rules.SetStartParam(SP_GAME_MODE, 6);
    rules.SetStartParam(SP_FEE_RATE, 2);
    rules.SetStartParam(SP_STAKE_INPUT, 3);
    rules.EndHand(0);

    CLevelTitleMap titles = MakeTitles();
    HAND_RESULT result{};
    // A last argument of 0 applies the changes to the users; 1 drops them, as at the end of this
    // test.
    ASSERT_EQ(rules.SettleAndApply(&result, 0, &titles, 0), 1);
    // Each winner gains 8 x 100 and pays 2 per 100; each loser loses 800.
    const Four holdingResults = {784, -800, 784, -800};
    const Four fees = {16, 0, 16, 0};
    for (int chair = 0; chair < kChairs; ++chair) {
        SCOPED_TRACE(chair);
        EXPECT_EQ(result.holdingResults[chair], holdingResults[chair]);
        EXPECT_EQ(result.fees[chair], fees[chair]);
        const CTableUser* user = rules.GetChairUser(chair);
        // Holdings change by the net result: a winner gains 800 - 16 = 784 and a loser drops to
        // 200. Scores move by the 8 points alone, as fees do not touch them.
        EXPECT_EQ(user->m_holding, 1000 + holdingResults[chair]);
        EXPECT_EQ(user->m_score, 100 + (chair % 2 ? -8 : 8));
        EXPECT_EQ(user->m_scoreLevel, result.scoreLevels[chair]);
    }
    // The stake value is taken from the holdings after the hand: lowest 200, 3 x 2^1.
    EXPECT_EQ(result.stakeValue, 6);
    // A later fill copies the finished record, applied changes included.
    HAND_RESULT again{};
    rules.FillResult(reinterpret_cast<BYTE*>(&again), sizeof(again), 0);
    EXPECT_EQ(std::memcmp(&again, &result, sizeof(again)), 0);

    // Settling again with the changes dropped zeroes the record's results.
    ASSERT_EQ(rules.SettleAndApply(&result, 0, &titles, 1), 1);
    EXPECT_EQ(result.holdingResults[0], 0);
    EXPECT_EQ(result.scoreResults[1], 0);
}

TEST(SettlementResult, SettleHeaderRowsResettleTheKeptResult) {
    CSettleRules rules;
    rules.SeatUsers({1000, 1000, 1000, 1000});
    rules.SetStakeAndBase(0, 1);
    rules.EndHand(0);
    HAND_RESULT result{};
    // The changes are dropped, so the scores stay at 100 and the resettle below starts from
    // untouched users.
    ASSERT_EQ(rules.SettleAndApply(&result, 0, nullptr, 1), 1);
    EXPECT_EQ(rules.GetChairUser(1)->m_score, 100);

    constexpr int kRowBytes = RESULT_ROW_INTS * 4;
    const int size = SETTLE_HEADER_INTS * 4 + kChairs * kRowBytes;
    std::vector<uint8_t> list(size, 0xCD);
    // The list is a header followed by one row per chair. This call also sets ints 1 and 4 of each
    // row, which BuildResultRows leaves at 0.
    ASSERT_EQ(rules.FillSettleHeader(&result, 0, 77, list.data(), size), size);
    std::vector<int32_t> ints(size / 4);
    std::memcpy(ints.data(), list.data(), size);
    EXPECT_EQ(ints[0], kChairs);
    EXPECT_EQ(ints[1], -1);  // table number
    EXPECT_EQ(ints[2], 77);
    EXPECT_EQ(ints[4], 0x1);  // not in deposit mode
    for (int chair = 0; chair < kChairs; ++chair) {
        int32_t* row = &ints[SETTLE_HEADER_INTS + RESULT_ROW_INTS * chair];
        EXPECT_EQ(row[0], 101 + chair);
        EXPECT_EQ(row[1], -1);
        EXPECT_EQ(row[4], 77);
        row[9] = 5;  // play minutes
    }
    // The host corrects chair 1's result and settles the kept result again.
    ints[SETTLE_HEADER_INTS + RESULT_ROW_INTS * 1 + 16] = -20;
    // The edits were made in a copy, so they must go back into the byte list before it is settled.
    std::memcpy(list.data(), ints.data(), size);
    ASSERT_EQ(rules.ResettleStored(list.data(), size, 0, nullptr), 1);
    // Int 16 of a row is the score result. It was 0 after the dropped changes, so -20 takes the
    // score from 100 to 80, and the kept result is updated along with the user.
    EXPECT_EQ(rules.GetChairUser(1)->m_score, 80);
    EXPECT_EQ(rules.GetChairUser(1)->m_scoreLevel, ScoreLevel(80, 1));
    HAND_RESULT kept{};
    rules.FillResult(reinterpret_cast<BYTE*>(&kept), sizeof(kept), 0);
    EXPECT_EQ(kept.scoreResults[1], -20);
    EXPECT_EQ(kept.scoreLevels[1], ScoreLevel(80, 1));

    // This call takes the rows alone, so the header is skipped; it returns the number of chairs it
    // added.
    EXPECT_EQ(rules.AddToUserTotals(list.data() + SETTLE_HEADER_INTS * 4, kChairs), kChairs);
    EXPECT_EQ(rules.GetChairUser(3)->m_playMinutes, 5);
}

TEST(SettlementResult, HoldingsThatWouldGrowThePotAreVoid) {
    // A completed round gives the banker's side 5 base scores each: more is won than lost.
    CSettleRules rules;
    rules.SeatUsers({1000, 1000, 1000, 1000}, 0x4);
    rules.SetStakeAndBase(10, 1);
    rules.EndHand(0);
    // This comes after EndHand, which sets the levels to 1; the order decides whether a round is
    // completed.
    rules.SetAllLevels(13);  // the bank defended on "A"
    HAND_RESULT result{};
    ASSERT_EQ(rules.FillResult(reinterpret_cast<BYTE*>(&result), sizeof(result), 0), int(HAND_RESULT_SIZE));
    ASSERT_EQ(result.roundsCompleted, 1);
    // Only the money is voided: the score results stand, while holding results and fees are
    // cleared for all four chairs. A winner would otherwise have gained 13 x 10 = 130.
    EXPECT_EQ(result.scoreResults[0], 8 + 5);
    for (int chair = 0; chair < kChairs; ++chair) {
        EXPECT_EQ(result.holdingResults[chair], 0);
        EXPECT_EQ(result.fees[chair], 0);
    }
}

}  // namespace
