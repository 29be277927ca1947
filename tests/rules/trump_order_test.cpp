// The game level's trump order, checked against an order written out independently here: every
// pair of the 54 distinct cards under every trump suit, a spread of levels (the "3" and the "5"
// among them) and both phases of a hand.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"

namespace {

// A suit number is the card number divided by 26, and its parity is the colour: diamonds 0 and
// hearts 2 are red, clubs 1 and spades 3 are black. IsTrumpColourThree relies on that parity.
constexpr int DIAMONDS = 0;
constexpr int CLUBS = 1;
constexpr int HEARTS = 2;
constexpr int SPADES = 3;
constexpr int JOKERS = 4;
// Shares the value 4 with JOKERS, so without a trump suit the jokers' own suit equals the trump
// suit. PlaySuit then gives 4 for every trump.
constexpr int NO_TRUMP = 4;

// Faces: 1 = "2" .. 13 = "A"; the jokers are 1 (small) and 2 (big).
constexpr int FACE_2 = 1;
constexpr int FACE_3 = 2;
constexpr int FACE_4 = 3;
constexpr int FACE_5 = 4;
constexpr int FACE_7 = 6;
constexpr int FACE_10 = 9;
constexpr int FACE_A = 13;
constexpr int BIG_JOKER_FACE = 2;

// These are the first copies of the jokers; the second copies are 106 and 107.
constexpr int SMALL_JOKER = 104;
constexpr int BIG_JOKER = 105;

// Gives the first of two copies. A suit takes 26 numbers, 13 for each copy, and faces start at 1:
// the heart "5" is 2 * 26 + 4 - 1 = 55.
int Card(int suit, int face) {
    return suit * 26 + face - 1;
}
// Expects a first copy: 55 gives 68, and 104 gives 106. A second copy would land in the next suit,
// as 68 + 13 = 81 is a spade.
int OtherCopy(int card) {
    return card < SMALL_JOKER ? card + 13 : card + 2;
}
int SuitOf(int card) {
    return card / 26;
}
// Both copies give the same face because 26 is a multiple of 13: 55 and 68 both leave 3, so face
// 4. Jokers alternate small and big from 104, so 107 gives 3 % 2 + 1 = 2.
int FaceOf(int card) {
    return card >= SMALL_JOKER ? (card - SMALL_JOKER) % 2 + 1 : card % 13 + 1;
}

const char* const kSuitNames[] = {"diamond", "club", "heart", "spade"};
// Indexed by face, which starts at 1, so entry 0 is only a filler. Jokers must not be looked up
// here, as their faces 1 and 2 would read as "2" and "3"; CardName returns before that.
const char* const kFaceNames[] = {"?", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

std::string CardName(int card) {
    if (SuitOf(card) == JOKERS) return FaceOf(card) == BIG_JOKER_FACE ? "big joker" : "small joker";
    return std::string(kSuitNames[SuitOf(card)]) + " " + kFaceNames[FaceOf(card)];
}

// One copy of every suit card, then the small and the big joker.
std::vector<int> DistinctCards() {
    std::vector<int> cards;
    for (int suit = DIAMONDS; suit <= SPADES; ++suit) {
        for (int face = 1; face <= 13; ++face) cards.push_back(Card(suit, face));
    }
    cards.push_back(SMALL_JOKER);
    cards.push_back(BIG_JOKER);
    return cards;
}

// The game's trump order as the rules state it, one place per card, highest first. A card that fits
// two places (a red "5" or a trump-colour "3" that is also a level card) takes the higher one.
class OrderOracle {
public:
    // inPlay matters only to the places of off-suit level cards: equal while tricks are played,
    // split by suit otherwise.
    OrderOracle(int trumpSuit, int level, bool inPlay)
        : m_trumpSuit(trumpSuit), m_level(level), m_inPlay(inPlay) {}

    bool IsRedFive(int card) const {
        return (SuitOf(card) == DIAMONDS || SuitOf(card) == HEARTS) && FaceOf(card) == FACE_5;
    }
    // Without a trump suit there are no trump "3"s.
    bool IsTrumpColourThree(int card) const {
        // The no-trump test has to be there: NO_TRUMP is 4, and 4 % 2 == 0 would make the red "3"s
        // trumps. The joker test is needed too, since the big joker's face 2 equals FACE_3. The
        // trump suit's own "3" also passes.
        return m_trumpSuit != NO_TRUMP && SuitOf(card) != JOKERS && FaceOf(card) == FACE_3 &&
               SuitOf(card) % 2 == m_trumpSuit % 2;
    }
    // Without the joker test the small joker (face 1) would count as a level card at level "2",
    // and the big joker (face 2) at level "3".
    bool IsLevelCard(int card) const { return SuitOf(card) != JOKERS && FaceOf(card) == m_level; }
    // Without a trump suit every level card is an off-suit one.
    bool IsOffSuitLevelCard(int card) const { return IsLevelCard(card) && SuitOf(card) != m_trumpSuit; }
    // Covers the cards that are trumps for a reason other than belonging to the trump suit. A
    // plain card of the trump suit is not fixed; IsTrump adds it.
    bool IsFixedTrump(int card) const {
        return IsRedFive(card) || SuitOf(card) == JOKERS || IsTrumpColourThree(card) || IsLevelCard(card);
    }
    // With NO_TRUMP the suit comparison matches only the jokers, which are fixed trumps already,
    // so no plain suit becomes trump.
    bool IsTrump(int card) const { return IsFixedTrump(card) || SuitOf(card) == m_trumpSuit; }
    int PlaySuit(int card) const { return IsTrump(card) ? m_trumpSuit : SuitOf(card); }

    // With the level "5" a red "5" is also an off-suit level card, with the level "3" so is a
    // trump-colour "3". The order puts such a card in its higher place, but two off-suit level cards
    // are also said to compare by the level-card rule alone (equal in play, call order otherwise).
    // The two readings disagree on these pairs, so they are left unchecked.
    bool IsUnsettled(int a, int b) const {
        // Example: clubs trump, level "5", in play. For the spade "5" against the heart "5" the
        // places 30 and 100 give -1, while the level-card rule gives 1. The test gives the same
        // answer with a and b swapped, so both directions are skipped.
        return IsOffSuitLevelCard(a) && IsOffSuitLevelCard(b) && (HasHigherPlace(a) || HasHigherPlace(b));
    }

    // 1 when a ranks above b, -1 below, 0 for one kind. Off-suit level cards in play are equal and
    // the first stands, with or without firstWins; plain cards of two suits go to the first with
    // firstWins and are otherwise ordered by suit number.
    int Compare(int a, int b, int firstWins) const {
        // Compares suit and face, not card numbers, so two copies of a card count as one kind.
        // This must come first: further down, equal places return 1.
        if (SuitOf(a) == SuitOf(b) && FaceOf(a) == FaceOf(b)) return 0;
        const bool trumpA = IsTrump(a);
        const bool trumpB = IsTrump(b);
        // A trump beats a plain card even when firstWins is set; the flag is looked at only once
        // both cards are known to be plain.
        if (trumpA != trumpB) return trumpA ? 1 : -1;
        if (trumpA) {
            const int placeA = TrumpPlace(a);
            const int placeB = TrumpPlace(b);
            if (placeA != placeB) return placeA > placeB ? 1 : -1;
            // Only two different off-suit level cards in play get here, both at place 30. The
            // result is 1 in either order, so swapping a and b does not always flip the sign.
            return 1;
        }
        if (SuitOf(a) == SuitOf(b)) return FaceOf(a) > FaceOf(b) ? 1 : -1;
        // From here on the cards are plain and of different suits. The diamond "2" against the
        // club "A" gives 1 with firstWins and -1 without, because suit 0 is below suit 1; faces
        // play no part.
        if (firstWins) return 1;
        return SuitOf(a) > SuitOf(b) ? 1 : -1;
    }

private:
    bool HasHigherPlace(int card) const { return IsRedFive(card) || IsTrumpColourThree(card); }

    // Higher is stronger; ordinary cards of the trump suit keep their face (1..13) below all fixed ones.
    int TrumpPlace(int card) const {
        // Indexed by suit number, so the first two entries swap diamonds and clubs. Outside play
        // the level cards take places 30 to 33, still below the trump-suit level card at 40 and
        // above the highest plain face, 13.
        static constexpr int kCallRank[] = {1, 0, 2, 3};  // clubs < diamonds < hearts < spades
        const int suit = SuitOf(card);
        const int face = FaceOf(card);
        // The checks run from the highest place down, and the first match decides for a card that
        // fits two. With hearts trump and level "3" the heart "3" gets 60, not 40; at level "5"
        // the diamond "5" gets 90, not 30.
        if (suit == HEARTS && face == FACE_5) return 100;
        if (suit == DIAMONDS && face == FACE_5) return 90;
        if (suit == JOKERS) return face == BIG_JOKER_FACE ? 80 : 70;
        if (suit == m_trumpSuit && face == FACE_3) return 60;
        if (IsTrumpColourThree(card)) return 50;
        if (suit == m_trumpSuit && face == m_level) return 40;
        if (face == m_level) return m_inPlay ? 30 : 30 + kCallRank[suit];
        // Correct only for a card of the trump suit, so callers must have checked IsTrump first,
        // as Compare does.
        return face;
    }

    int m_trumpSuit;
    int m_level;
    bool m_inPlay;
};

// The first line counts all the mismatches, but at most 30 are listed, with "..." standing for the
// rest.
std::string Report(const std::vector<std::string>& mismatches, int checked) {
    constexpr size_t kShown = 30;
    std::ostringstream out;
    out << mismatches.size() << " of " << checked << " checks differ";
    for (size_t i = 0; i < mismatches.size() && i < kShown; ++i) out << "\n  " << mismatches[i];
    if (mismatches.size() > kShown) out << "\n  ...";
    return out.str();
}

// The result becomes part of a test name, so it must stay free of spaces and punctuation and
// differ for each status in the suite. Status 0 falls to the default.
const char* StatusName(int status) {
    switch (status) {
        case TS_TRICKS:
            return "Tricks";
        case TS_TRICK_OPEN:
            return "TrickOpen";
        default:
            return "NotInPlay";
    }
}

// Both play bits are cleared before one is set, so a rules object used for several cases does not
// carry the phase of the previous one. Status 0 leaves both cleared.
void SetPlayPhase(CMavoRules& rules, int status) {
    rules.ClearStatus(TS_TRICKS | TS_TRICK_OPEN);
    if (status != 0) rules.SetStatus(status);
}

// Parameters: trump suit, level face, status bit of the play phase (0 outside it).
class TrumpOrderTest : public ::testing::TestWithParam<std::tuple<int, int, int>> {
protected:
    void SetUp() override {
        std::tie(m_trumpSuit, m_level, m_status) = GetParam();
        SetPlayPhase(m_rules, m_status);
        // A fatal failure in SetUp keeps the test body from running, so no comparison is made in a
        // phase other than the one the test name states.
        ASSERT_EQ(m_rules.GetStatusWord() & (TS_TRICKS | TS_TRICK_OPEN), m_status);
    }

    CMavoRules m_rules = MakeStandardMavoRules();
    int m_trumpSuit = 0;
    int m_level = 0;
    int m_status = 0;
};

TEST_P(TrumpOrderTest, EveryPairOfCardsComparesInTrumpOrder) {
    // Both play statuses count as in play, so the same order is expected between tricks and within
    // an open one.
    const OrderOracle oracle(m_trumpSuit, m_level, m_status != 0);
    const std::vector<int> cards = DistinctCards();
    std::vector<std::string> mismatches;
    int checked = 0;
    for (int a : cards) {
        for (int b : cards) {
            // Pairs are visited in both orders, because the expected result depends on which card
            // comes first. A card against its own copy is left to TwoCopiesOfOneCardAreEqual.
            if (a == b || oracle.IsUnsettled(a, b)) continue;
            for (int firstWins : {0, 1}) {
                const int expected = oracle.Compare(a, b, firstWins);
                const int got = m_rules.CompareCards(a, b, firstWins, 0, m_trumpSuit, m_level);
                ++checked;
                if (got == expected) continue;
                std::ostringstream line;
                line << CardName(a) << " vs " << CardName(b) << " (first-wins " << firstWins << "): expected "
                     << expected << ", got " << got;
                // Mismatches are collected and reported once at the end; a single wrong rule could
                // otherwise raise thousands of failures, as there are up to 54 * 53 * 2 = 5724
                // checks per parameter set.
                mismatches.push_back(line.str());
            }
        }
    }
    EXPECT_TRUE(mismatches.empty()) << Report(mismatches, checked);
}

// Zero is required even with first-wins set and in play, where two different off-suit level cards
// give 1 instead.
TEST_P(TrumpOrderTest, TwoCopiesOfOneCardAreEqual) {
    for (int card : DistinctCards()) {
        for (int firstWins : {0, 1}) {
            EXPECT_EQ(m_rules.CompareCards(card, OtherCopy(card), firstWins, 0, m_trumpSuit, m_level), 0)
                << CardName(card) << ", first-wins " << firstWins;
        }
    }
}

TEST_P(TrumpOrderTest, FixedTrumpsAndPlaySuits) {
    const OrderOracle oracle(m_trumpSuit, m_level, m_status != 0);
    std::vector<std::string> mismatches;
    int checked = 0;
    for (int first : DistinctCards()) {
        // The copy matters to GetPlaySuit, which takes the card number. IsFixedTrump takes only
        // suit and face, so it is asked the same question for both copies.
        for (int card : {first, OtherCopy(first)}) {
            const int suit = SuitOf(card);
            const int face = FaceOf(card);
            // The oracle's bool becomes 1 or 0 and is compared exactly, so any other nonzero
            // answer from the rules counts as a mismatch.
            const int fixed = oracle.IsFixedTrump(card) ? 1 : 0;
            // The run flag does not change which cards are fixed trumps.
            for (int run : {0, 1}) {
                const int got = m_rules.IsFixedTrump(suit, face, run, m_trumpSuit, m_level);
                ++checked;
                if (got != fixed) {
                    mismatches.push_back(CardName(card) + " fixed trump (run " + std::to_string(run) +
                                         "): expected " + std::to_string(fixed) + ", got " +
                                         std::to_string(got));
                }
            }
            const int playSuit = m_rules.GetPlaySuit(card, m_trumpSuit, m_level);
            ++checked;
            if (playSuit != oracle.PlaySuit(card)) {
                mismatches.push_back(CardName(card) + " play suit: expected " +
                                     std::to_string(oracle.PlaySuit(card)) + ", got " +
                                     std::to_string(playSuit));
            }
        }
    }
    EXPECT_TRUE(mismatches.empty()) << Report(mismatches, checked);
}

// Builds names such as Hearts_Level10_Tricks. GoogleTest needs them unique and made of letters,
// digits and underscores, so every parameter has to appear in the name.
std::string OrderCaseName(const ::testing::TestParamInfo<std::tuple<int, int, int>>& info) {
    static const char* const kTrumpNames[] = {"Diamonds", "Clubs", "Hearts", "Spades", "NoTrump"};
    const auto [trumpSuit, level, status] = info.param;
    return std::string(kTrumpNames[trumpSuit]) + "_Level" + kFaceNames[level] + "_" + StatusName(status);
}

// Range leaves out its end, hence NO_TRUMP + 1. The levels are the "2", "3", "4", "5", "10", "K"
// and "A"; 5 trump choices, 7 levels and 3 statuses make 105 parameter sets for each test.
INSTANTIATE_TEST_SUITE_P(TrumpOrder, TrumpOrderTest,
                         ::testing::Combine(::testing::Range(DIAMONDS, NO_TRUMP + 1),
                                            ::testing::Values(1, 2, 3, 4, 9, 12, 13),
                                            ::testing::Values(0, TS_TRICKS, TS_TRICK_OPEN)),
                         OrderCaseName);

// One comparison with its result written by hand, without going through OrderOracle. The result is
// seen from a: 1 when a stands, -1 when b wins.
struct CardOrderCase {
    const char* description;
    int trumpSuit;
    int level;
    int status;
    int a;
    int b;
    int firstWins;
    int expected;
};

// Several rows are mirrored to pin down the direction. The club and diamond "10"s give -1 and 1
// outside play, but 1 whichever comes first during play.
const CardOrderCase kCardOrderCases[] = {
    {"hearts trump, level 7: the heart 5 beats the big joker", HEARTS, FACE_7, TS_TRICKS,
     Card(HEARTS, FACE_5), BIG_JOKER, 0, 1},
    {"hearts trump, level 7: the big joker loses to the heart 5", HEARTS, FACE_7, TS_TRICKS, BIG_JOKER,
     Card(HEARTS, FACE_5), 0, -1},
    {"hearts trump, level 7: the diamond 3 beats the heart 7", HEARTS, FACE_7, TS_TRICKS,
     Card(DIAMONDS, FACE_3), Card(HEARTS, FACE_7), 0, 1},
    {"hearts trump, level 7: the diamond 3 loses to the heart 3", HEARTS, FACE_7, TS_TRICKS,
     Card(DIAMONDS, FACE_3), Card(HEARTS, FACE_3), 0, -1},
    {"hearts trump, level 7: the club 3 is a plain club below the club 4", HEARTS, FACE_7, TS_TRICKS,
     Card(CLUBS, FACE_3), Card(CLUBS, FACE_4), 0, -1},
    {"hearts trump, level 7: the club 3 loses to the heart 2", HEARTS, FACE_7, TS_TRICKS, Card(CLUBS, FACE_3),
     Card(HEARTS, FACE_2), 1, -1},
    {"no trump: club 10 below diamond 10 outside play", NO_TRUMP, FACE_10, 0, Card(CLUBS, FACE_10),
     Card(DIAMONDS, FACE_10), 0, -1},
    {"no trump: diamond 10 above club 10 outside play", NO_TRUMP, FACE_10, 0, Card(DIAMONDS, FACE_10),
     Card(CLUBS, FACE_10), 0, 1},
    {"no trump: club 10 against diamond 10 in play, first stands", NO_TRUMP, FACE_10, TS_TRICKS,
     Card(CLUBS, FACE_10), Card(DIAMONDS, FACE_10), 0, 1},
    {"no trump: diamond 10 against club 10 in an open trick, first stands", NO_TRUMP, FACE_10, TS_TRICK_OPEN,
     Card(DIAMONDS, FACE_10), Card(CLUBS, FACE_10), 0, 1},
    {"no trump: the heart 5 beats the big joker", NO_TRUMP, FACE_10, TS_TRICKS, Card(HEARTS, FACE_5),
     BIG_JOKER, 0, 1},
    {"no trump: the diamond 3 is a plain diamond below the diamond 4", NO_TRUMP, FACE_10, TS_TRICKS,
     Card(DIAMONDS, FACE_3), Card(DIAMONDS, FACE_4), 0, -1},
    {"plain cards of two suits, first-wins: the first stands whatever the faces", SPADES, FACE_10, TS_TRICKS,
     Card(DIAMONDS, FACE_2), Card(CLUBS, FACE_A), 1, 1},
    {"plain cards of two suits without first-wins: by suit number", SPADES, FACE_10, TS_TRICKS,
     Card(DIAMONDS, FACE_2), Card(CLUBS, FACE_A), 0, -1},
};

TEST(TrumpOrderEdgeCases, CompareCards) {
    CMavoRules rules = MakeStandardMavoRules();
    for (const CardOrderCase& c : kCardOrderCases) {
        SCOPED_TRACE(c.description);
        // Needed for each row, since the rows share one rules object and move in and out of the
        // play phase.
        SetPlayPhase(rules, c.status);
        EXPECT_EQ(rules.CompareCards(c.a, c.b, c.firstWins, 0, c.trumpSuit, c.level), c.expected);
    }
}

// Has no status field: these rows run in whatever phase a new rules object starts in, while
// FixedTrumpsAndPlaySuits covers the three statuses.
struct PlaySuitCase {
    const char* description;
    int card;
    int trumpSuit;
    int level;
    int expected;
};

// The first row gives the card as a bare number, which checks the numbering without Card(): 55 /
// 26 is suit 2 and 55 % 13 + 1 is face 4.
const PlaySuitCase kPlaySuitCases[] = {
    {"no trump: card 55, the heart 5, plays as suit 4", 55, NO_TRUMP, FACE_10, NO_TRUMP},
    {"no trump: the big joker plays as suit 4", BIG_JOKER, NO_TRUMP, FACE_10, NO_TRUMP},
    {"no trump: the diamond 3 is a diamond", Card(DIAMONDS, FACE_3), NO_TRUMP, FACE_10, DIAMONDS},
    {"hearts trump, level 7: the diamond 3 plays as a heart", Card(DIAMONDS, FACE_3), HEARTS, FACE_7, HEARTS},
    {"hearts trump, level 7: the club 3 is a club", Card(CLUBS, FACE_3), HEARTS, FACE_7, CLUBS},
    {"hearts trump, level 7: the spade 7 plays as a heart", Card(SPADES, FACE_7), HEARTS, FACE_7, HEARTS},
    {"spades trump: the club 3 plays as a spade", Card(CLUBS, FACE_3), SPADES, FACE_10, SPADES},
    {"spades trump: the diamond 5 plays as a spade", Card(DIAMONDS, FACE_5), SPADES, FACE_10, SPADES},
};

TEST(TrumpOrderEdgeCases, PlaySuit) {
    CMavoRules rules = MakeStandardMavoRules();
    for (const PlaySuitCase& c : kPlaySuitCases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(rules.GetPlaySuit(c.card, c.trumpSuit, c.level), c.expected);
    }
}

// A call is given by suit and face alone, so two copies of a card look the same. No trump suit,
// level or phase is involved.
struct CallCase {
    const char* description;
    int suitA;
    int faceA;
    int suitB;
    int faceB;
    int expected;
};

// Zero does not only mean equal here. The heart "5" against the diamond "5" gives 1, yet the
// reverse gives 0, not -1; the spade "10" against the heart "5" and two different hearts also give
// 0. Do not derive a row by negating its mirror.
const CallCase kCallCases[] = {
    {"heart 5 against the other heart 5", HEARTS, FACE_5, HEARTS, FACE_5, 0},
    {"heart 5 against the diamond 5", HEARTS, FACE_5, DIAMONDS, FACE_5, 1},
    {"heart 5 against the big joker", HEARTS, FACE_5, JOKERS, BIG_JOKER_FACE, 1},
    {"diamond 5 against the heart 5", DIAMONDS, FACE_5, HEARTS, FACE_5, 0},
    {"diamond 5 against the other diamond 5", DIAMONDS, FACE_5, DIAMONDS, FACE_5, 0},
    {"diamond 5 against the big joker", DIAMONDS, FACE_5, JOKERS, BIG_JOKER_FACE, 1},
    {"diamond 5 against the spade A", DIAMONDS, FACE_5, SPADES, FACE_A, 1},
    {"big joker against the diamond 5", JOKERS, BIG_JOKER_FACE, DIAMONDS, FACE_5, -1},
    {"small joker against the big joker", JOKERS, 1, JOKERS, BIG_JOKER_FACE, -1},
    {"big joker against the other big joker", JOKERS, BIG_JOKER_FACE, JOKERS, BIG_JOKER_FACE, 0},
    {"big joker against the small joker", JOKERS, BIG_JOKER_FACE, JOKERS, 1, 1},
    {"small joker against the spade A", JOKERS, 1, SPADES, FACE_A, 1},
    {"spade 10 against the heart 5", SPADES, FACE_10, HEARTS, FACE_5, 0},
    {"club 10 against the diamond 5", CLUBS, FACE_10, DIAMONDS, FACE_5, 0},
    {"diamond 10 against club 10", DIAMONDS, FACE_10, CLUBS, FACE_10, 1},
    {"club 10 against diamond 10", CLUBS, FACE_10, DIAMONDS, FACE_10, -1},
    {"club 10 against heart 10", CLUBS, FACE_10, HEARTS, FACE_10, -1},
    {"diamond 10 against heart 10", DIAMONDS, FACE_10, HEARTS, FACE_10, -1},
    {"spade 10 against heart 10", SPADES, FACE_10, HEARTS, FACE_10, 1},
    {"spade 10 against diamond 10", SPADES, FACE_10, DIAMONDS, FACE_10, 1},
    {"heart 10 against heart 2: one suit", HEARTS, FACE_10, HEARTS, FACE_2, 0},
    {"spade A against the small joker", SPADES, FACE_A, JOKERS, 1, -1},
};

// The arguments are ordered, the a call first; swapping them would break rows such as the two
// "5"s.
TEST(TrumpOrderCalls, CompareCalls) {
    CMavoRules rules = MakeStandardMavoRules();
    for (const CallCase& c : kCallCases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(rules.CompareCalls(c.suitA, c.faceA, c.suitB, c.faceB), c.expected);
    }
}

}  // namespace
