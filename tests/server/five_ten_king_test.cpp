// The automatic follow (and the client's hint, the same engine operation) against a trump
// five-ten-king at level "5", where the trump suit's "5" is a level card, and for the red suits a fixed
// trump too: whatever the hand, the follow check takes what the hint picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "rules/mavo_rules.h"

namespace {

constexpr int kLevelFive = 4;  // face index of the "5"

int Card(CMavoRules& rules, int suit, int face) {
    return rules.MakeCard(suit, face);
}

TEST(FiveTenKingAtLevelFive, EveryHintIsAFollowTheCheckAccepts) {
    CMavoRules rules = MakeStandardMavoRules();
    std::mt19937 random(20270104);
    int refused = 0, positions = 0;
    for (; positions < 10000; ++positions) {
        int T = static_cast<int>(random() % 4);
        int lead[HAND_LIST_SIZE];
        ClearCardList(lead, HAND_LIST_SIZE);
        lead[0] = Card(rules, T, kLevelFive);
        lead[1] = Card(rules, T, 9);
        lead[2] = Card(rules, T, 12);
        std::vector<int> deck(CARD_COUNT);
        std::iota(deck.begin(), deck.end(), 0);
        for (int i = 0; i < 3; ++i) deck.erase(std::find(deck.begin(), deck.end(), lead[i]));
        std::shuffle(deck.begin(), deck.end(), random);
        // Every other hand is mostly trumps, where holding back a higher trump is possible.
        if (positions % 2)
            std::stable_partition(deck.begin(), deck.end(),
                                  [&](int card) { return rules.GetPlaySuit(card, T, kLevelFive) == rules.GetPlaySuit(Card(rules, T, 9), T, kLevelFive); });
        int n = 3 + static_cast<int>(random() % 23);
        int hand[HAND_LIST_SIZE];
        ClearCardList(hand, HAND_LIST_SIZE);
        std::copy(deck.begin(), deck.begin() + n, hand);
        ASSERT_EQ(rules.GetPlayType(lead, HAND_LIST_SIZE, T, kLevelFive), PT_FIVE_TEN_KING);
        int leadSuit = rules.GetPlaySuit(lead[0], T, kLevelFive);
        int hint[PLAY_LIST_SIZE];
        ClearCardList(hint, PLAY_LIST_SIZE);
        rules.PickFollowCards(hand, HAND_LIST_SIZE, hint, leadSuit, 3, lead, T, kLevelFive);
        if (!rules.CheckFollow(hand, HAND_LIST_SIZE, hint, PLAY_LIST_SIZE, leadSuit, 3, lead, T, kLevelFive)) {
            if (++refused <= 3) {
                std::string text = "T=" + std::to_string(T) + " hand:";
                for (int i = 0; i < n; ++i) text += " " + std::to_string(hand[i]);
                text += " hint:";
                for (int c : hint)
                    if (c >= 0) text += " " + std::to_string(c);
                ADD_FAILURE() << text;
            }
        }
    }
    EXPECT_EQ(refused, 0) << "of " << positions << " positions";
}

}  // namespace
