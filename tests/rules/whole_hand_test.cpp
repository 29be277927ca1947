// One whole hand from a fixed card table, played the way the host plays it, and its result.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "tests/rules/rules_test_support.h"

namespace {

using rules_test::CTestMavoRules;
using rules_test::KindsMatchCardTable;

// Spades, level "2". The banker holds every card that ranks above the others' trumps, so it takes
// all 25 tricks: the heart and diamond "5"s, the jokers, the black "3"s, all eight "2"s, the
// spade "A"s and "K"s, and a spade "Q" (its other copy only ties, and ties stay with the leader).
std::vector<int> BankerHand() {
    std::vector<int> hand = {55, 68, 3, 16, 104, 105, 106, 107, 79, 92, 27, 40};  // fives, jokers, S3, C3
    for (int suit = 0; suit < 4; ++suit) {
        hand.push_back(suit * 26);  // the "2"s
        hand.push_back(suit * 26 + 13);
    }
    hand.push_back(78 + 12);  // spade "A"
    hand.push_back(91 + 12);
    hand.push_back(78 + 11);  // spade "K"s and a "Q"
    hand.push_back(91 + 11);
    hand.push_back(78 + 10);
    return hand;
}

// Eight plain cards without points, dealt as the bottom and buried again by the banker.
const std::vector<int> kBottom = {4, 5, 6, 17, 18, 19, 30, 31};

TEST(WholeHand, TheBankerTakesEveryTrick) {
    CTestMavoRules rules;
    rules.SeatFourUsers(100, 1000);
    int chair = -1;
    int params[START_PARAM_COUNT] = {};
    params[11] = INT_MIN;
    params[12] = params[13] = params[14] = INT_MAX;
    ASSERT_EQ(rules.StartGame(&chair, params), 1);
    ASSERT_EQ(rules.GetStatusWord(), TS_PLAYING | TS_CALLING);
    rules.DealHands({BankerHand(), {}, {}, {}}, kBottom);
    ASSERT_TRUE(KindsMatchCardTable(rules));

    // Chair 0 calls spades with its pair of spade "2"s; everybody gives up.
    TRUMP_CALL_REQUEST call{};
    call.head.chairNo = 0;
    call.card = 78;
    call.suit = 3;
    call.face = 1;
    call.count = 2;
    call.secondCard = -1;
    ASSERT_EQ(rules.RecordTrumpCall(&call, 0), 1);
    for (int c = 0; c < 4; ++c) {
        TRUMP_CALL_REQUEST pass{};
        pass.head.chairNo = c;
        pass.card = -1;
        ASSERT_EQ(rules.RecordTrumpCall(&pass, 0), 1);
    }
    ASSERT_EQ(rules.FixBankerAndTrump(), 1);
    EXPECT_EQ(rules.GetBanker(), 0);
    EXPECT_EQ(rules.GetTrumpSuit(), 3);
    EXPECT_EQ(rules.CountChairCards(0), 33);

    BURY_REQUEST bury{};
    bury.head.chairNo = 0;
    std::copy(kBottom.begin(), kBottom.end(), bury.buriedCards);
    ASSERT_EQ(rules.BuryBottom(&bury), 1);
    while (rules.GetCurrentChair() != rules.GetBuryingChair()) {
        TRUMP_CALL_REQUEST pass{};
        pass.head.chairNo = rules.GetCurrentChair();
        pass.card = -1;
        ASSERT_EQ(rules.ConfirmTrumpCall(&pass), 1);
        rules.NextCaller(&pass);
    }
    ASSERT_EQ(rules.CloseCounterCall(), 1);
    ASSERT_EQ(rules.GetCurrentChair(), 0);

    int tricks = 0;
    while (!rules.CheckHandEnd(rules.GetCurrentChair())) {
        ASSERT_LT(tricks, 25);
        for (int play = 0; play < 4; ++play) {
            PLAY_RECORD record{};
            record.head.chairNo = rules.GetCurrentChair();
            ASSERT_EQ(rules.AutoPlay(&record), 1);
            int out[PLAY_LIST_SIZE];
            ASSERT_EQ(rules.ValidatePlay(record.head.chairNo, record.cards, record.cardCount, out), 1);
            int type = rules.GetPlayType(record.cards, PLAY_LIST_SIZE, 3, 1);
            rules.RemovePlayedCards(record.head.chairNo, record.cards);
            rules.RecordPlay(record.head.chairNo, record.cards, type);
            rules.AddTrickPoints(record.head.chairNo, record.cards, type);
            rules.UpdateTrickStatus();
            rules.AdvanceTurn();
        }
        EXPECT_EQ(rules.GetCurrentChair(), 0) << "trick " << tricks;
        ++tricks;
    }
    EXPECT_EQ(tricks, 25);
    EXPECT_EQ(rules.GetTrickPoints(0), 200);
    EXPECT_TRUE(KindsMatchCardTable(rules));

    HAND_RESULT result{};
    ASSERT_GT(rules.FillResult(reinterpret_cast<BYTE*>(&result), sizeof(result), 0), 0);
    EXPECT_EQ(result.endReason, 1);
    EXPECT_EQ(result.attackerPoints, 0);
    EXPECT_EQ(result.attackersTookLastTrick, 0);
    EXPECT_EQ(result.bottomPoints, 0);
    EXPECT_EQ(result.bottomMultiplier, 2);
    EXPECT_EQ(result.nextBanker, 2);  // the banker's side held the bank: the partner
    EXPECT_EQ(result.bankerSideWon, 1);
    // Three levels from "2", skipping the "3" and the "5": "7" (level 6). The attackers stay.
    const int levels[4] = {6, 1, 6, 1};
    const int deltas[4] = {8, -8, 8, -8};  // 2^3, no fives captured
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(result.chairLevels[c], levels[c]) << "chair " << c;
        EXPECT_EQ(result.scoreDeltas[c], deltas[c]) << "chair " << c;
        EXPECT_EQ(result.scoreResults[c], deltas[c] * result.baseScore) << "chair " << c;
        EXPECT_EQ(result.trickPoints[c], c == 0 ? 200 : 0);
    }
    EXPECT_EQ(result.baseScore, 5);  // the lowest user score, 100, is score level 4
    EXPECT_EQ(result.roundsCompleted, 0);
    EXPECT_EQ(result.bankerLevelsLost + result.attackerLevelsLost, 0);
}

}  // namespace
