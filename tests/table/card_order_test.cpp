// The display order of the hands and the numbering of the card pictures.
#include "table/card_order.h"

#include <gtest/gtest.h>

#include "app/card_picture.h"

namespace {

// The level card of the trump suit as the round state gives it (no-trump counts as spades).
int TrumpCard(int suit, int level) {
    return (suit == 4 ? 3 : suit) * 26 + level - 1;
}

TEST(CardOrder, SortKeysFollowTheRulesInOrder) {
    struct Case {
        const char* what;
        int card, trumpSuit, level, callCount, key;
    };
    const Case cases[] = {
        // No call yet: no-trump sorts as spades and no "3" is raised.
        {"no call: spade level card", 78, 4, 1, 0, 101},
        {"no call: heart level card", 52, 4, 1, 0, 100},
        {"no call: spade 3 not raised", 79, 4, 1, 0, 2 + 13 * 3},
        {"no call: heart 3 not raised", 53, 2, 7, 0, 2 + 13 * 3},
        // After a no-trump call the level cards run diamonds, clubs, hearts, spades.
        {"no-trump call: diamond level", 0, 4, 1, 1, 98},
        {"no-trump call: club level", 26, 4, 1, 1, 99},
        {"no-trump call: heart level", 52, 4, 1, 1, 100},
        {"no-trump call: spade level", 78, 4, 1, 1, 101},
        {"no-trump call: spade 3 not raised", 79, 4, 1, 1, 2 + 13 * 3},
        // Hearts called at level "8": the trump colour's "3"s above the level card.
        {"heart 3", 53, 2, 7, 1, 103},
        {"diamond 3, same colour", 1, 2, 7, 1, 102},
        {"club 3, other colour", 27, 2, 7, 1, 2},
        {"heart level card", 58, 2, 7, 1, 101},
        {"diamond level card", 6, 2, 7, 1, 98},
        {"club level card", 32, 2, 7, 1, 99},
        {"spade level card", 84, 2, 7, 1, 100},
        {"ace of hearts, trump band", 64, 2, 7, 1, 13 + 39},
        {"ace of diamonds above clubs in the bands", 12, 2, 7, 1, 13 + 13},
        {"ace of clubs", 38, 2, 7, 1, 13},
        // Clubs called: diamonds band 0, spades 1, hearts 2, clubs 3.
        {"clubs called: ace of spades", 90, 1, 7, 1, 13 + 13},
        {"clubs called: heart level card", 58, 1, 7, 1, 100},
        {"clubs called: spade level card", 84, 1, 7, 1, 99},
        // Level "3": the trump suit's level card is its "3".
        {"level 3: heart 3", 53, 2, 2, 1, 103},
        {"level 3: second heart 3", 66, 2, 2, 1, 103},
        {"level 3: diamond 3", 1, 2, 2, 1, 102},
        {"level 3: spade 3", 79, 2, 2, 1, 100},
        // The red fives and the jokers whatever the level and the trump.
        {"heart 5", 55, 2, 4, 1, 107},
        {"second heart 5", 68, 0, 4, 0, 107},
        {"diamond 5", 3, 3, 13, 1, 106},
        {"second diamond 5", 16, 4, 4, 1, 106},
        {"small joker", 104, 2, 7, 1, 104},
        {"big joker", 105, 2, 7, 1, 105},
        {"second small joker", 106, 4, 1, 0, 104},
        {"second big joker", 107, 4, 1, 0, 105},
        {"no card", -1, 2, 7, 1, 0},
        {"code past the deck", 108, 2, 7, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardSortKey(c.card, TrumpCard(c.trumpSuit, c.level), c.trumpSuit, c.callCount), c.key) << c.what;
    // Without a trump card (level not yet known) nothing counts as a level card.
    EXPECT_EQ(CardSortKey(78, -1, 4, 0), 1 + 13 * 3);
}

TEST(CardOrder, EqualKeysCompareEqualHigherFirst) {
    EXPECT_EQ(CompareSortKeysDesc(40, 40), 0);
    EXPECT_LT(CompareSortKeysDesc(107, 40), 0);
    EXPECT_GT(CompareSortKeysDesc(1, 2), 0);
}

TEST(CardOrder, FaceAndSmallPictureIndexes) {
    struct Case {
        int card, face, picture;
    };
    const Case cases[] = {
        {0, 12, 0},     // the diamond "2": last face of its suit, first small picture
        {12, 11, 12},   // the diamond "A"
        {25, 11, 12},   // its second copy
        {1, 0, 1},      // the diamond "3": first face
        {103, 50, 51},  // the second spade "A"
        {104, 52, 52}, {105, 53, 53}, {106, 52, 52}, {107, 53, 53},
        {-1, 0, 0},     // no card
        {108, -1, -1},  // no picture for codes outside -1..107
        {-2, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaceIndex(c.card), c.face) << c.card;
        EXPECT_EQ(CardPictureIndex(c.card), c.picture) << c.card;
    }
}

}  // namespace
