// Play classification and play comparison at the game level, one table per operation.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"

namespace {

// The suit numbers double as card blocks: SuitOf divides by 26, so diamonds hold cards 0 to 25 and
// spades 78 to 103. Their order has to match the letters "DCHS" in ParseFirstCopy, which takes a
// letter's position as the suit. The jokers from 104 on divide to 4, the number NO_TRUMP also has.
constexpr int DIAMONDS = 0;
constexpr int CLUBS = 1;
constexpr int HEARTS = 2;
constexpr int SPADES = 3;
constexpr int NO_TRUMP = 4;

// These are the first copies of the jokers; the second copies are 106 and 107. A stride of 14
// leaves slot 0 of a suit's block without a card, because faces start at 1.
constexpr int SMALL_JOKER = 104;
constexpr int BIG_JOKER = 105;
constexpr int KIND_STRIDE = 14;

int SuitOf(int card) {
    return card / 26;
}
// Both copies of a card get one face. The remainder by 13 turns 31 and 44, the two C7 cards, into
// 6; the jokers alternate, so 104 and 106 give 1 while 105 and 107 give 2.
int FaceOf(int card) {
    return card >= SMALL_JOKER ? (card - SMALL_JOKER) % 2 + 1 : card % 13 + 1;
}
// The index into a kind vector, shared by both copies of a card: C7 is 1 * 14 + 6 = 20, the small
// joker 4 * 14 + 1 = 57 and the big joker 58.
int KindOf(int card) {
    return SuitOf(card) * KIND_STRIDE + FaceOf(card);
}

// "2" .. "A" to faces 1 .. 13; 0 for anything else.
int ParseFace(const std::string& text) {
    // The face is the position plus one, so "7" gives 6 and "10" gives 9. The tests send their
    // levels through this table too, so a level reaches the rules as a face and not as the number
    // printed on the card.
    static const char* const kFaces[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    for (int i = 0; i < 13; ++i) {
        if (text == kFaces[i]) return i + 1;
    }
    return 0;
}

// The first copy of a card written as a suit letter and a face ("C7", "D10", "HA"), or BIG and SMALL
// for the jokers; -2 when the text names no card.
int ParseFirstCopy(const std::string& text) {
    if (text == "BIG") return BIG_JOKER;
    if (text == "SMALL") return SMALL_JOKER;
    static const std::string kSuitLetters = "DCHS";
    // Both lookups check for an empty text first, since substr(1) throws on an empty string. A
    // lone quote mark in a card list arrives here empty once ParseCards has cut the quote off.
    const size_t suit = text.empty() ? std::string::npos : kSuitLetters.find(text[0]);
    const int face = text.empty() ? 0 : ParseFace(text.substr(1));
    if (suit == std::string::npos || face == 0) return -2;
    // Faces count from 1 but cards from 0 within their suit, hence the minus one: "HA" is 2 * 26 +
    // 13 - 1 = 64.
    return static_cast<int>(suit) * 26 + face - 1;
}

// A suit's second 13 cards repeat its first 13, so C7 goes from 31 to 44; the jokers lie in pairs,
// so BIG goes from 105 to 107. The argument has to be a first copy: adding 13 to 44 would give 57,
// a heart.
int SecondCopy(int firstCopy) {
    return firstCopy < SMALL_JOKER ? firstCopy + 13 : firstCopy + 2;
}

// A card list written as text, e.g. "C7 C7 C8 C8"; "-" is an empty entry. A card named a second time
// in one list is its second copy; a trailing ' names the second copy outright.
std::vector<int> ParseCards(const char* text) {
    std::vector<int> cards;
    // The set lasts for one call, so two lists parsed separately both begin with first copies.
    // That is why a comparison row needs the quote in "C7'" to get the other C7.
    std::set<int> used;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "-") {
            cards.push_back(-1);
            continue;
        }
        const bool second = token.back() == '\'';
        // The quote has to go before the lookup, because "7'" is not in the face table.
        if (second) token.pop_back();
        const int first = ParseFirstCopy(token);
        // ADD_FAILURE marks the running test as failed but does not leave the function, so a bad
        // name is reported and dropped, and the remaining names are still parsed.
        if (first < 0) {
            ADD_FAILURE() << "bad card \"" << token << "\" in \"" << text << "\"";
            continue;
        }
        // "C7 C7" becomes 31 and then 44. A third C7 maps to 44 again, which the insert below
        // refuses and reports.
        const int card = second || used.count(first) != 0 ? SecondCopy(first) : first;
        if (!used.insert(card).second)
            ADD_FAILURE() << "card " << token << " used twice in \"" << text << "\"";
        cards.push_back(card);
    }
    return cards;
}

// The cards as the client passes them: a play list of fixed size with -1 in the unused entries.
std::array<int, PLAY_LIST_SIZE> ToPlayList(const std::vector<int>& cards) {
    std::array<int, PLAY_LIST_SIZE> list;
    // A std::array declared without an initialiser holds indeterminate values, so the entries
    // after the last card must be set here before the rules read them.
    list.fill(-1);
    // The second bound keeps a long list inside the array; cards past PLAY_LIST_SIZE are left out
    // without a message.
    for (size_t i = 0; i < cards.size() && i < list.size(); ++i) list[i] = cards[i];
    return list;
}

// Counts the cards of each kind, so "C7 C7" gives a 2 at index 20. Which copy a card was is lost
// on the way.
std::array<int, KIND_VECTOR_SIZE> ToKinds(const std::vector<int>& cards) {
    std::array<int, KIND_VECTOR_SIZE> kinds{};
    for (int card : cards) {
        // An empty entry has to be skipped: -1 would work out as suit 0 and face 0 and be counted
        // at index 0, which belongs to no card.
        if (card >= 0) ++kinds[KindOf(card)];
    }
    return kinds;
}

// One row for GetPlayType or GetLeadType. The level is written as a face name, the trump suit is
// one of the constants above, and an expected 0 means that the cards form no type.
struct PlayTypeCase {
    const char* description;
    const char* cards;
    int trumpSuit;
    const char* level;
    int expected;
};

// Spades trump and level "10" unless a case needs otherwise.
const PlayTypeCase kPlayTypeCases[] = {
    {"no cards", "", SPADES, "10", 0},
    {"only empty entries", "- - -", SPADES, "10", 0},
    {"single", "C7", SPADES, "10", PT_SINGLE},
    {"single joker", "BIG", SPADES, "10", PT_SINGLE},
    {"pair", "C7 C7", SPADES, "10", PT_PAIR},
    {"pair of big jokers", "BIG BIG", SPADES, "10", PT_PAIR},
    {"pair of heart fives", "H5 H5", SPADES, "10", PT_PAIR},
    {"pair of level cards", "H10 H10", SPADES, "10", PT_PAIR},
    {"pair between empty entries", "- C7 - C7 -", SPADES, "10", PT_PAIR},
    {"plain tractor", "C7 C7 C8 C8", SPADES, "10", PT_TRACTOR},
    {"plain tractor listed out of order", "C8 C7 C8 C7", SPADES, "10", PT_TRACTOR},
    {"plain tractor between empty entries", "D7 - D7 D8 - D8", SPADES, "10", PT_TRACTOR},
    {"three consecutive pairs", "C7 C7 C8 C8 C9 C9", SPADES, "10", PT_TRACTOR},
    {"plain tractor skips the diamond 5", "D4 D4 D6 D6", SPADES, "10", PT_TRACTOR},
    {"trump-suit tractor skips the heart 5", "H4 H4 H6 H6", HEARTS, "7", PT_TRACTOR},
    {"plain tractor skips the trump-colour 3", "D2 D2 D4 D4", HEARTS, "10", PT_TRACTOR},
    {"trump-suit tractor skips its own 3", "S2 S2 S4 S4", SPADES, "10", PT_TRACTOR},
    {"the 3 of the other colour is plain and breaks the run", "C2 C2 C4 C4", HEARTS, "10", PT_THROW},
    {"plain tractor across the level card", "C9 C9 CJ CJ", SPADES, "10", PT_TRACTOR},
    {"trump-suit tractor across the level card", "S9 S9 SJ SJ", SPADES, "10", PT_TRACTOR},
    {"trump-suit tractor", "SQ SQ SK SK", SPADES, "10", PT_TRACTOR},
    {"three trump-suit pairs up to the A", "SQ SQ SK SK SA SA", SPADES, "10", PT_TRACTOR},
    {"K-A is a tractor", "CK CK CA CA", SPADES, "10", PT_TRACTOR},
    {"A-2 does not wrap", "CA CA C2 C2", SPADES, "10", PT_THROW},
    {"pairs with a plain card between them", "C7 C7 C9 C9", SPADES, "10", PT_THROW},
    {"consecutive pairs of two suits", "C7 C7 D8 D8", SPADES, "10", PT_THROW},
    {"small and big joker pairs", "SMALL SMALL BIG BIG", SPADES, "10", PT_THROW},
    {"big and small joker pairs", "BIG BIG SMALL SMALL", SPADES, "10", PT_THROW},
    {"pairs of the two red fives", "D5 D5 H5 H5", SPADES, "10", PT_THROW},
    {"level pairs of two off suits", "H10 H10 D10 D10", SPADES, "10", PT_THROW},
    {"trump-suit level pair and an off-suit level pair", "S10 S10 H10 H10", SPADES, "10", PT_THROW},
    {"top trump-suit pair and an off-suit level pair", "SA SA H10 H10", SPADES, "10", PT_THROW},
    {"trump-suit pair and the pair of the trump-colour 3", "S2 S2 C3 C3", SPADES, "10", PT_THROW},
    {"pair and a single", "C7 C7 C8", SPADES, "10", PT_THROW},
    {"five-ten-king of clubs", "C5 C10 CK", SPADES, "7", PT_FIVE_TEN_KING},
    {"five-ten-king listed out of order", "CK C5 C10", SPADES, "7", PT_FIVE_TEN_KING},
    {"five-ten-king of hearts with the fixed heart 5", "H5 H10 HK", SPADES, "7", PT_FIVE_TEN_KING},
    {"five-ten-king of the trump suit", "S5 S10 SK", SPADES, "7", PT_FIVE_TEN_KING},
    {"five-ten-king whose 10 is a level card", "C5 C10 CK", SPADES, "10", PT_FIVE_TEN_KING},
    {"five-ten-king with the K of another suit", "C5 C10 DK", SPADES, "7", PT_THROW},
    {"five-ten-king with the 10 of another suit", "C5 D10 CK", SPADES, "7", PT_THROW},
    {"5-5-10", "C5 C5 C10", SPADES, "7", PT_THROW},
    {"five-ten-king and a fourth card", "C5 C10 CK C7", SPADES, "7", PT_THROW},
    {"no trump: two level pairs", "H10 H10 D10 D10", NO_TRUMP, "10", PT_THROW},
    {"no trump: the 3s are plain and join a run", "C2 C2 C3 C3", NO_TRUMP, "10", PT_TRACTOR},
};

// The count handed over is the number of entries, not of cards: "- C7 - C7 -" goes in as 5 entries
// and must still come out as a pair. The trace names the row, since all rows share one assertion.
TEST(PlayTypeTest, ClassifiesPlays) {
    CMavoRules rules = MakeStandardMavoRules();
    for (const PlayTypeCase& c : kPlayTypeCases) {
        SCOPED_TRACE(std::string(c.description) + " \"" + c.cards + "\"");
        const std::vector<int> cards = ParseCards(c.cards);
        const auto list = ToPlayList(cards);
        EXPECT_EQ(
            rules.GetPlayType(list.data(), static_cast<int>(cards.size()), c.trumpSuit, ParseFace(c.level)),
            c.expected);
    }
}

// The client hands its full play list over, unused entries and all.
TEST(PlayTypeTest, FullPlayListClassifiesLikeItsCards) {
    // The same rows run again with PLAY_LIST_SIZE as the count, so the -1 entries behind the cards
    // must not change the type.
    CMavoRules rules = MakeStandardMavoRules();
    for (const PlayTypeCase& c : kPlayTypeCases) {
        SCOPED_TRACE(std::string(c.description) + " \"" + c.cards + "\"");
        const std::vector<int> cards = ParseCards(c.cards);
        // This leaves out the rows with no cards, "- - -" and "- C7 - C7 -". A row such as "D7 -
        // D7 D8 - D8" stays in, because its first entry is a card.
        if (cards.empty() || cards[0] < 0)
            continue;  // leading holes change the raw-suit look of the first entries
        const auto list = ToPlayList(cards);
        EXPECT_EQ(rules.GetPlayType(list.data(), PLAY_LIST_SIZE, c.trumpSuit, ParseFace(c.level)),
                  c.expected);
    }
}

// A lead has to come from one plain suit or be all trumps, otherwise 0 is expected. With spades
// trump and level "10", H10 and BIG go with S7 as trumps, while C3 counts as a trump and so cannot
// go with C7.
const PlayTypeCase kLeadTypeCases[] = {
    {"A of clubs and K of spades", "CA SK", HEARTS, "10", 0},
    {"two single clubs", "CA C7", HEARTS, "10", PT_THROW},
    {"a trump and a plain card", "S7 C7", SPADES, "10", 0},
    {"the trump-colour 3 with a club", "C3 C7", SPADES, "10", 0},
    {"trumps of three raw suits", "S7 H10 BIG", SPADES, "10", PT_THROW},
    {"pair", "C7 C7", SPADES, "10", PT_PAIR},
    {"tractor", "C7 C7 C8 C8", SPADES, "10", PT_TRACTOR},
    {"five-ten-king", "C5 C10 CK", SPADES, "7", PT_FIVE_TEN_KING},
    {"no cards", "", SPADES, "10", 0},
};

TEST(PlayTypeLead, LeadType) {
    CMavoRules rules = MakeStandardMavoRules();
    // The rows that expect PT_THROW depend on this option, so the test stops at once if the
    // standard rules come without it.
    ASSERT_NE(rules.GetOptionWord() & OPT_THROW, 0);
    for (const PlayTypeCase& c : kLeadTypeCases) {
        SCOPED_TRACE(std::string(c.description) + " \"" + c.cards + "\"");
        const std::vector<int> cards = ParseCards(c.cards);
        const auto list = ToPlayList(cards);
        EXPECT_EQ(
            rules.GetLeadType(list.data(), static_cast<int>(cards.size()), c.trumpSuit, ParseFace(c.level)),
            c.expected);
    }
}

// One comparison of a challenger with the play that stands so far. The types are given by hand,
// because the compare calls take them as arguments. The test checks exact numbers: 1 when the
// standing play holds, 0 for two copies of one card, and -2 for a standing throw, which is kept
// apart from the -1 of a win.
struct ComparePlaysCase {
    const char* description;
    const char* standing;
    int standingType;
    const char* challenger;
    int challengerType;
    int trumpSuit;
    const char* level;
    int status;
    int expected;  // negative: the challenger beats the standing play
};

// Spades trump, level "10" and in the middle of the tricks unless a case needs otherwise.
const ComparePlaysCase kComparePlaysCases[] = {
    {"a pair stands against two different singles", "C7 C7", PT_PAIR, "CA CK", PT_THROW, SPADES, "10",
     TS_TRICKS, 1},
    {"a higher pair of the lead suit beats", "C7 C7", PT_PAIR, "C9 C9", PT_PAIR, SPADES, "10", TS_TRICKS, -1},
    {"a lower pair of the lead suit does not", "C9 C9", PT_PAIR, "C7 C7", PT_PAIR, SPADES, "10", TS_TRICKS,
     1},
    {"a trump pair beats a plain pair", "CA CA", PT_PAIR, "S2 S2", PT_PAIR, SPADES, "10", TS_TRICKS, -1},
    {"a plain pair of another suit never beats", "C2 C2", PT_PAIR, "DA DA", PT_PAIR, SPADES, "10", TS_TRICKS,
     1},
    {"off-suit level pairs are equal in play: the first stands", "H10 H10", PT_PAIR, "D10 D10", PT_PAIR,
     SPADES, "10", TS_TRICKS, 1},
    {"off-suit level pairs are equal in play, either way round", "D10 D10", PT_PAIR, "H10 H10", PT_PAIR,
     SPADES, "10", TS_TRICKS, 1},
    {"outside play off-suit level pairs go by call order", "D10 D10", PT_PAIR, "H10 H10", PT_PAIR, SPADES,
     "10", 0, -1},
    {"the other copy of a single does not beat", "C7", PT_SINGLE, "C7'", PT_SINGLE, SPADES, "10", TS_TRICKS,
     0},
    {"a higher single of the lead suit beats", "C7", PT_SINGLE, "CA", PT_SINGLE, SPADES, "10", TS_TRICKS, -1},
    {"a trump single beats a plain single", "CA", PT_SINGLE, "S2", PT_SINGLE, SPADES, "10", TS_TRICKS, -1},
    {"a plain single of another suit never beats", "C2", PT_SINGLE, "DA", PT_SINGLE, SPADES, "10", TS_TRICKS,
     1},
    {"the heart 5 beats the big joker", "BIG", PT_SINGLE, "H5", PT_SINGLE, SPADES, "10", TS_TRICKS, -1},
    {"a tractor of higher pairs beats", "C7 C7 C8 C8", PT_TRACTOR, "C9 C9 CJ CJ", PT_TRACTOR, SPADES, "10",
     TS_TRICKS, -1},
    {"a tractor of lower pairs does not", "C7 C7 C8 C8", PT_TRACTOR, "C4 C4 C5 C5", PT_TRACTOR, SPADES, "10",
     TS_TRICKS, 1},
    {"a trump tractor beats a plain tractor", "CQ CQ CK CK", PT_TRACTOR, "S4 S4 S5 S5", PT_TRACTOR, SPADES,
     "10", TS_TRICKS, -1},
    {"a tractor stands against two pairs that are no tractor", "C7 C7 C8 C8", PT_TRACTOR, "CJ CJ CA CA",
     PT_THROW, SPADES, "10", TS_TRICKS, 1},
    {"a trump five-ten-king beats a plain one", "C5 C10 CK", PT_FIVE_TEN_KING, "S5 S10 SK", PT_FIVE_TEN_KING,
     SPADES, "7", TS_TRICKS, -1},
    {"a plain five-ten-king of another suit never beats", "C5 C10 CK", PT_FIVE_TEN_KING, "S5 S10 SK",
     PT_FIVE_TEN_KING, HEARTS, "7", TS_TRICKS, 1},
    {"a standing throw is not compared as a whole", "CA CK", PT_THROW, "SA SK", PT_THROW, SPADES, "10",
     TS_TRICKS, -2},
};

TEST(PlayTypeCompare, ComparePlays) {
    CMavoRules rules = MakeStandardMavoRules();
    for (const ComparePlaysCase& c : kComparePlaysCases) {
        SCOPED_TRACE(std::string(c.description) + ": \"" + c.standing + "\" against \"" + c.challenger +
                     "\"");
        // One engine serves all rows, so the status of the previous row has to be cleared first.
        // It changes results: H10 H10 against a standing D10 D10 gives 1 during the tricks but -1
        // with status 0.
        rules.ClearStatus(TS_TRICKS | TS_TRICK_OPEN);
        if (c.status != 0) rules.SetStatus(c.status);
        const std::vector<int> standing = ParseCards(c.standing);
        const std::vector<int> challenger = ParseCards(c.challenger);
        const int level = ParseFace(c.level);

        // Each row is checked in both forms, and they must agree. In the kind vectors C7 and C7'
        // both count at index 20, so nothing tells them apart there.
        const auto standingKinds = ToKinds(standing);
        const auto challengerKinds = ToKinds(challenger);
        EXPECT_EQ(rules.ComparePlays(standingKinds.data(), c.standingType, challengerKinds.data(),
                                     c.challengerType, c.trumpSuit, level),
                  c.expected)
            << "kind vectors";

        const auto standingList = ToPlayList(standing);
        const auto challengerList = ToPlayList(challenger);
        // The card lists go in at full size, so the -1 entries after the cards are part of what is
        // compared.
        EXPECT_EQ(rules.ComparePlayCards(PLAY_LIST_SIZE, standingList.data(), c.standingType,
                                         challengerList.data(), c.challengerType, c.trumpSuit, level),
                  c.expected)
            << "card lists";
    }
}

// Here minRun is the least number of consecutive tuples and width the number of equal cards in
// each: "C7 C7 C8 C8" with width 2 is a run of two, enough for minRun 2 but not for 3.
struct TractorCase {
    const char* description;
    const char* kinds;  // one name per card; a name may repeat more often than two decks allow
    int minRun;
    int width;
    int expected;
};

// Tractors that no two-deck card list can show: other minimum runs and tuples of three. Spades trump,
// level "10".
const TractorCase kTractorCases[] = {
    {"two pairs, run of two", "C7 C7 C8 C8", 2, 2, 1},
    {"a minimum run of 0 allows no tractor", "C7 C7 C8 C8", 0, 2, 0},
    {"two pairs fall short of a run of three", "C7 C7 C8 C8", 3, 2, 0},
    {"three pairs make a run of three", "C7 C7 C8 C8 C9 C9", 3, 2, 1},
    {"two consecutive triples", "C7 C7 C7 C8 C8 C8", 2, 3, 1},
    {"triples across the level card", "C9 C9 C9 CJ CJ CJ", 2, 3, 1},
    {"triples skipping the diamond 5", "D4 D4 D4 D6 D6 D6", 2, 3, 1},
    {"triples with a gap", "C7 C7 C7 C9 C9 C9", 2, 3, 0},
    {"a triple and a pair", "C7 C7 C7 C8 C8", 2, 3, 0},
    {"pairs are no tractor of triples", "C7 C7 C8 C8", 2, 3, 0},
    {"triples are no tractor of pairs", "C7 C7 C7 C8 C8 C8", 2, 2, 0},
};

TEST(PlayTypeTractor, IsTractor) {
    CMavoRules rules = MakeStandardMavoRules();
    for (const TractorCase& c : kTractorCases) {
        SCOPED_TRACE(std::string(c.description) + " \"" + c.kinds + "\"");
        // The kinds are counted directly, without ParseCards, which would report the third C7 of a
        // triple as used twice. "C7 C7 C7" simply puts 3 at index 20.
        std::array<int, KIND_VECTOR_SIZE> kinds{};
        std::istringstream in(c.kinds);
        std::string name;
        while (in >> name) {
            const int card = ParseFirstCopy(name);
            // A bad name must end the test before the count below: ParseFirstCopy returns -2 for
            // it, and KindOf(-2) is -1, outside the array.
            ASSERT_GE(card, 0) << name;
            ++kinds[KindOf(card)];
        }
        EXPECT_EQ(rules.IsTractor(kinds.data(), c.minRun, c.width, SPADES, ParseFace("10")), c.expected);
    }
}

}  // namespace
