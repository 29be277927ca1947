// The card table: shuffle, deal, lookups, moves and the kind vectors kept in step.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "rules/rules_random.h"
#include "tests/rules/rules_test_support.h"

namespace {

using rules_test::CTestMavoRules;
using rules_test::HandOf;
using rules_test::KindsMatchCardTable;

// Position i holds card i, so the tests can work out the expected cards from deck positions alone.
std::vector<int> IdentityDeck() {
    std::vector<int> order(CARD_COUNT);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Replaces the engine's generator for one test.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : m_random(seed), m_previous(SetRulesRandom(&m_random)) {}
    // Puts the former generator back, so the engine keeps no pointer to m_random once this object
    // is gone. Tests declare it before the rules object, which is therefore destroyed first.
    ~SeededRandom() { SetRulesRandom(m_previous); }

private:
    // Must stay declared before m_previous: members are initialised in this order, and the
    // initialiser of m_previous hands out the address of m_random.
    CSeededRulesRandom m_random;
    IRulesRandom* m_previous;
};

struct DealCase {
    const char* description;
    int firstChair;
    int startIndex;
};

// The last row starts at index 4: the hands take indexes 4 to 103, and the bottom takes 104 to 107
// and then 0 to 3.
const DealCase kDealCases[] = {
    {"from chair 2 at the deck's start", 2, 0},
    {"from chair 0 at the deck's start", 0, 0},
    {"from chair 3 at the deck's start", 3, 0},
    {"from chair 1, starting four cards in: the bottom wraps round", 1, 4},
};

TEST(CardDeal, EachChairTakesEveryFourthCardInTurnOrderAndTheBottomIsTheLastEight) {
    for (const DealCase& c : kDealCases) {
        SCOPED_TRACE(c.description);
        CTestMavoRules rules;
        rules.DealDeck(IdentityDeck(), c.firstChair, c.startIndex);
        // Turn order runs chair, chair - 1, chair - 2, ...
        for (int k = 0; k < 4; ++k) {
            // Adding 4 keeps the left side of the remainder from going negative: with first chair
            // 0 and k = 1 the result is 3, not -1.
            int chair = (c.firstChair - k + 4) % 4;
            std::vector<int> expected;
            // The k-th chair in turn order takes every fourth card from its own offset. With
            // startIndex 4 and k = 3 the first card is 7 and the last, at r = 24, is 4 + 96 + 3 =
            // 103.
            for (int r = 0; r < 25; ++r) expected.push_back((c.startIndex + r * 4 + k) % CARD_COUNT);
            // Both lists are sorted because the test is about which cards a chair holds, not the
            // order in which they are listed.
            std::sort(expected.begin(), expected.end());
            std::vector<int> held = HandOf(rules, chair);
            std::sort(held.begin(), held.end());
            EXPECT_EQ(held, expected) << "chair " << chair;
            EXPECT_EQ(rules.CountChairCards(chair), 25);
        }
        for (int k = 0; k < 8; ++k) {
            int card = (c.startIndex + 100 + k) % CARD_COUNT;
            EXPECT_EQ(rules.GetBottom()[k], card);
            // Bottom cards stay in the table without an owner, so they count towards no chair's
            // hand.
            EXPECT_EQ(rules.GetCardStatus(card), CS_NONE);
            EXPECT_EQ(rules.GetCardOwner(card), -1);
        }
        EXPECT_TRUE(KindsMatchCardTable(rules));
    }
}

TEST(CardDeal, NoDealWithoutADeckOrAFirstChair) {
    CTestMavoRules rules;
    // A new rules object has no deck yet, and Deal answers 0.
    EXPECT_EQ(rules.Deal(), 0);
    // Here the deck is there, but chair -1 means nobody can take the first card, so the hands stay
    // empty.
    rules.DealDeck(IdentityDeck(), -1);
    EXPECT_EQ(rules.CountChairCards(0), 0);
    EXPECT_TRUE(KindsMatchCardTable(rules));
}

TEST(CardDeal, ShuffleGivesAWholeDeckThatRepeatsWithTheSeed) {
    std::vector<int> first, second;
    for (std::vector<int>* order : {&first, &second}) {
        // Each pass restarts the generator from 42 and uses a new engine, so nothing but the seed
        // can make the two orders equal.
        SeededRandom random(42);
        CTestMavoRules rules;
        rules.SeatFourUsers();
        EXPECT_EQ(rules.Shuffle(), CARD_COUNT);
        // A second shuffle makes a new deck instead of a second one behind the first.
        EXPECT_EQ(rules.Shuffle(), CARD_COUNT);
        EXPECT_EQ(rules.CheckDeck(), 1);
        for (int i = 0; i < CARD_COUNT; ++i) order->push_back(rules.GetCardAt(i));
        // A shuffled table carries -1 in spare1; a table laid out from a written deal carries 0
        // there, as a later test shows.
        for (int i = 0; i < CARD_COUNT; ++i) EXPECT_EQ(rules.GetCardTable()[i].spare1, -1);
    }
    EXPECT_EQ(first, second);
    // Without this check a shuffle that left the deck in code order would pass the comparison
    // above.
    EXPECT_NE(first, IdentityDeck());
}

TEST(CardDeal, BeginHandDealsTheShuffledDeckAndTakesTheMarkCard) {
    SeededRandom random(7);
    CTestMavoRules rules;
    rules.SeatFourUsers();
    rules.BeginHand();
    EXPECT_EQ(rules.CheckDeck(), 1);
    for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(rules.CountChairCards(chair), 25);
    // 54 is the middle index of the 108-card deck. The mark card is read from the table and stays
    // in the hands or the bottom like any other, so the chairs still have 25 cards each.
    EXPECT_EQ(rules.GetMarkCardIndex(), 54);
    int mark = rules.GetCardAt(54);
    EXPECT_EQ(rules.GetMarkCardCode(), mark);
    EXPECT_EQ(rules.IsLikeMarkCard(mark), 1);
    // Works out the other card of the same kind. Below 104 each suit has 26 codes, two runs of 13,
    // so the twin is 13 away: 3 and 16, or 55 and 68. The last four codes pair up two apart, 104
    // with 106 and 105 with 107, and the remainder turns 106 back to 104.
    int twin = mark >= 104 ? (mark - 104 + 2) % 4 + 104 : (mark % 26 < 13 ? mark + 13 : mark - 13);
    EXPECT_EQ(rules.IsLikeMarkCard(twin), 1);
    // Picks a card that surely differs in kind from the mark: card 0, or card 1 when the mark is
    // of card 0's kind.
    EXPECT_EQ(rules.IsLikeMarkCard(rules.GetCardKind(mark) == rules.GetCardKind(0) ? 1 : 0), 0);
    EXPECT_TRUE(KindsMatchCardTable(rules));
}

struct DeckCase {
    const char* description;
    int card;  // written over the first card of chairs 1 and 2, none when -2
    int expected;
};

// In the second row card 0 replaces cards 1 and 2, so it lies in the deck three times while those
// two kinds are one card short. The last row uses 108 because the codes end at 107.
const DeckCase kDeckCases[] = {
    {"the deck as it is", -2, 1},
    {"chair 0's first card three times", 0, 0},
    {"an entry that is not a card", -1, 0},
    {"a code past the deck", 108, 0},
};

TEST(CardDeck, CheckDeckWantsEveryKindExactlyTwice) {
    for (const DeckCase& c : kDeckCases) {
        SCOPED_TRACE(c.description);
        int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE];
        int bottom[BOTTOM_LIST_SIZE];
        for (int chair = 0; chair < TEST_DEAL_CHAIRS; ++chair) {
            // Clears the whole list first, since the 25 cards don't fill it and the remaining
            // entries must not hold stray values.
            ClearCardList(chairs[chair], HAND_LIST_SIZE);
            for (int r = 0; r < 25; ++r) chairs[chair][r] = r * 4 + chair;
        }
        for (int k = 0; k < BOTTOM_LIST_SIZE; ++k) bottom[k] = 100 + k;
        // Runs after the lists are filled, so it overwrites cards 1 and 2 at the head of those
        // chairs.
        if (c.card != -2) chairs[1][0] = chairs[2][0] = c.card;
        CTestMavoRules rules;
        rules.BuildCardTableFromDeal(chairs, bottom);
        EXPECT_EQ(rules.CheckDeck(), c.expected);
    }
}

TEST(CardLookups, AbsentCardsAndIndexes) {
    CTestMavoRules rules;
    rules.DealDeck(IdentityDeck(), 2);
    // An unknown card has a status value of its own, so it can't be mistaken for a card that is in
    // the bottom.
    EXPECT_EQ(rules.GetCardStatus(200), -999999);
    EXPECT_EQ(rules.GetCardStatus(-1), -999999);
    // An unknown card gives the same -1 as a card in the bottom, so the owner alone doesn't tell
    // whether the card exists.
    EXPECT_EQ(rules.GetCardOwner(200), -1);
    EXPECT_EQ(rules.FindCardIndex(108), -1);
    EXPECT_EQ(rules.FindCardIndex(37), 37);
    EXPECT_EQ(rules.GetCardAt(108), -1);
    EXPECT_EQ(rules.GetCardAt(-1), -1);
    // Chair 2 is dealt first and gets index 0; the turn then goes down to chair 1, which gets
    // index 1.
    EXPECT_EQ(rules.GetFirstHandCard(2), 0);
    EXPECT_EQ(rules.GetFirstHandCard(1), 1);
    EXPECT_EQ(rules.GetFirstHandCard(7), -1);
    EXPECT_EQ(rules.CountChairCards(-1), 0);
    EXPECT_EQ(rules.IsCardInHand(-1, 0), 0);
    EXPECT_EQ(rules.FindCardOfKind(rules.GetCardKind(13)), 0);  // first of the kind, whatever its status
    // Kind 0 belongs to no card: the lowest code, 0, already has kind 1.
    EXPECT_EQ(rules.FindCardOfKind(0), -1);
}

struct HoldsCase {
    const char* description;
    std::vector<int> list;
    int expected;
};

TEST(CardLookups, HoldsCards) {
    CTestMavoRules rules;
    rules.DealDeck(IdentityDeck(), 2);  // chair 2 holds 0, 4, 8, ...; chair 1 holds 1, 5, ...
    // Entries of -1 are skipped, but at least one real card must remain, so a list with nothing in
    // it gives 0. Listing the same card twice also gives 0, even though the chair holds it.
    const HoldsCase cases[] = {
        {"held cards", {0, 4, 96}, 1},
        {"held cards with empty entries", {-1, 8, -1, 12}, 1},
        {"an empty list", {}, 0},
        {"only empty entries", {-1, -1}, 0},
        {"one card twice", {4, 8, 4}, 0},
        {"a card of another chair", {0, 1}, 0},
        {"a bottom card", {0, 100}, 0},
        {"a code past the deck", {0, 108}, 0},
        {"a negative code that is not -1", {0, -2}, 0},
    };
    for (const HoldsCase& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<int> list = c.list;
        EXPECT_EQ(rules.HoldsCards(2, list.data(), static_cast<int>(list.size())), c.expected);
        // The second call has no length argument, so the list is filled up to PLAY_LIST_SIZE with
        // -1. It must give the same answer, since empty entries don't count.
        std::vector<int> padded(PLAY_LIST_SIZE, -1);
        std::copy(list.begin(), list.end(), padded.begin());
        EXPECT_EQ(rules.HoldsAllCards(2, padded.data()), c.expected);
    }
    int held[] = {0, 4};
    EXPECT_EQ(rules.HoldsCards(5, held, 2), 0);
    EXPECT_EQ(rules.HoldsCards(2, nullptr, 2), 0);
}

TEST(CardLookups, GetHandCardsNeverWritesPastTheGivenLength) {
    CTestMavoRules rules;
    rules.DealDeck(IdentityDeck(), 2);
    int out[HAND_LIST_SIZE + 1];
    // 777 is no card code and not the empty value -1, so an entry that still holds it was not
    // written. The extra last entry catches a write past the full length.
    std::fill(out, out + HAND_LIST_SIZE + 1, 777);
    // The chair holds 25 cards, but the result is the number written, so a short buffer gives 5.
    EXPECT_EQ(rules.GetHandCards(2, out, 5), 5);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{0, 4, 8, 12, 16}));
    EXPECT_EQ(out[5], 777);

    // With room to spare the call writes the 25 cards, the last being 24 * 4 = 96, and fills the
    // rest of the given length with -1.
    EXPECT_EQ(rules.GetHandCards(2, out, HAND_LIST_SIZE), 25);
    EXPECT_EQ(out[24], 96);
    EXPECT_EQ(out[25], -1);
    EXPECT_EQ(out[32], -1);
    EXPECT_EQ(out[33], 777);

    // A chair that doesn't exist still gets its list emptied, so the caller never reads old cards.
    EXPECT_EQ(rules.GetHandCards(9, out, 3), 0);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(rules.GetHandCards(2, out, 0), 0);
}

TEST(CardMoves, MoveCardKeepsTheKindsInStep) {
    CTestMavoRules rules;
    rules.DealDeck(IdentityDeck(), 2);
    // Card 4 passes from chair 2 to chair 1. The owner in the table and the kind vectors of both
    // chairs have to change together, which is what KindsMatchCardTable compares.
    EXPECT_EQ(rules.MoveCard(4, 1), 1);
    EXPECT_EQ(rules.GetCardOwner(4), 1);
    EXPECT_EQ(rules.CountChairCards(2), 24);
    EXPECT_EQ(rules.CountChairCards(1), 26);
    EXPECT_TRUE(KindsMatchCardTable(rules));

    // From here on each call is refused with 0, and the final check shows that no refusal left the
    // kinds changed on one side only.
    EXPECT_EQ(rules.MoveCard(4, 1), 0);    // already the chair's
    EXPECT_EQ(rules.MoveCard(100, 1), 0);  // in the bottom, not held
    EXPECT_EQ(rules.MoveCard(8, -1), 0);
    EXPECT_EQ(rules.MoveCard(8, 4), 0);
    EXPECT_EQ(rules.MoveCard(300, 1), 0);
    EXPECT_TRUE(KindsMatchCardTable(rules));
}

TEST(CardMoves, KindCountsNeverGoBelowZeroAndStatusSettersAnswerTheOldValue) {
    CTestMavoRules rules;
    rules.DealDeck(IdentityDeck(), 2);
    int kind = rules.GetCardKind(0);
    EXPECT_EQ(rules.GetChairKinds(2)[kind], 1);  // 0 and its twin 13 went to different chairs
    // The first call brings the count from 1 to 0 and answers 1. The second finds 0, answers 0 and
    // leaves the count there.
    EXPECT_EQ(rules.DecKindCountOfCard(2, 0), 1);
    EXPECT_EQ(rules.DecKindCountOfCard(2, 0), 0);
    EXPECT_EQ(rules.GetChairKinds(2)[kind], 0);
    // These calls change the vector but not the table, so the count must be put back before the
    // two are compared again.
    EXPECT_EQ(rules.IncKindCountOfCard(2, 0), 1);
    EXPECT_EQ(rules.IncKindCount(2, 500), 0);
    EXPECT_EQ(rules.DecKindCount(-1, 0), 0);
    EXPECT_TRUE(KindsMatchCardTable(rules));

    // The setters come after the last comparison, because they are called here without any
    // matching change of the kind counts.
    EXPECT_EQ(rules.SetCardStatus(0, CS_PLAYED), CS_IN_HAND);
    EXPECT_EQ(rules.GetCardStatus(0), CS_PLAYED);
    EXPECT_EQ(rules.SetCardOwner(0, 3), 2);
    EXPECT_EQ(rules.GetCardOwner(0), 3);
    EXPECT_EQ(rules.SetCardStatus(500, 1), -999999);
}

TEST(CardKinds, PickCardsForKindsTakesOnlyWhatTheChairHolds) {
    CTestMavoRules rules;
    rules.DealDeck(IdentityDeck(), 2);  // chair 0 holds the spade K 90; the other one, 103, is in the bottom
    int kinds[KIND_VECTOR_SIZE] = {};
    // Asks for two cards of a kind of which the chair holds one. The call delivers what there is,
    // so three cards are asked for and two come back.
    kinds[rules.GetCardKind(90)] = 2;
    kinds[rules.GetCardKind(2)] = 1;  // the diamond 4: chair 0 holds 2, its twin 15 is elsewhere
    int out[PLAY_LIST_SIZE];
    std::fill(out, out + PLAY_LIST_SIZE, 777);
    EXPECT_EQ(rules.PickCardsForKinds(kinds, out, 0), 2);
    EXPECT_EQ(out[0], 2);  // kind order: diamonds before spades
    EXPECT_EQ(out[1], 90);
    EXPECT_EQ(out[2], -1);
    // The unused part of the list is filled with -1, so none of the 777 marks remain behind the
    // two cards.
    EXPECT_EQ(out[63], -1);
    // The search works on a copy: the table is untouched.
    EXPECT_EQ(rules.GetCardStatus(90), CS_IN_HAND);
    EXPECT_TRUE(KindsMatchCardTable(rules));
}

TEST(CardKinds, KindsToCardsListsByKindThenListOrder) {
    CTestMavoRules rules;
    int kinds[KIND_VECTOR_SIZE] = {};
    kinds[rules.GetCardKind(90)] = 1;
    kinds[rules.GetCardKind(0)] = 1;
    int list[] = {103, 5, 13, 90, 0, -1};
    int out[6];
    std::fill(out, out + 6, 777);
    // A non-zero count selects a kind but doesn't limit it: each count is 1, yet both cards of
    // each kind are taken, which makes four. Card 5 is of neither kind and is dropped. Within a
    // kind the input order stays, so 13 comes before 0 and 103 before 90.
    EXPECT_EQ(rules.KindsToCards(kinds, list, 6, out), 4);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{13, 0, 103, 90}));
    // No -1 is written behind the result, so callers must use the returned count.
    EXPECT_EQ(out[4], 777);
}

TEST(CardKinds, CountsAndFirstsOverTheLongAndTheShortRange) {
    CTestMavoRules rules;
    int kinds[KIND_VECTOR_SIZE] = {};
    kinds[0] = 9;  // never looked at
    kinds[3] = 2;
    kinds[20] = 1;
    kinds[58] = 1;
    kinds[60] = 5;  // past the 59 kinds scanned
    // Kinds 3, 20 and 58 count, giving three kinds and 2 + 1 + 1 = 4 cards. The short range
    // reaches kind 3 but not 20, so it gives one kind and two cards.
    EXPECT_EQ(rules.CountKinds(kinds), 3);
    EXPECT_EQ(rules.CountKindCards(kinds), 4);
    EXPECT_EQ(rules.FirstKind(kinds), 3);
    EXPECT_EQ(rules.CountShortKinds(kinds), 1);
    EXPECT_EQ(rules.CountShortKindCards(kinds), 2);
    EXPECT_EQ(rules.FirstShortKind(kinds), 3);
    kinds[3] = 0;
    // With kind 3 gone the short scan has nothing left and answers -1, while the long one moves on
    // to 20.
    EXPECT_EQ(rules.FirstShortKind(kinds), -1);
    EXPECT_EQ(rules.FirstKind(kinds), 20);
    // The third argument names the bits to ignore. 0x1234 and 0x1235 differ in bit 0x1, which is
    // masked out; 0x1236 differs in bit 0x2, which still counts.
    EXPECT_EQ(rules.IsEqualMasked(0x1234, 0x1235, 0x1), 1);
    EXPECT_EQ(rules.IsEqualMasked(0x1234, 0x1236, 0x1), 0);
    EXPECT_EQ(rules.GetCardsPerChair(), 25);
    EXPECT_EQ(rules.GetDealStartIndex(), 0);
}

// ---- the test deal of the server settings file ----

namespace fs = std::filesystem;

class TestDealTest : public rules_test::ModuleFolderTest {
protected:
    void WriteIni(const std::string& text) { WriteFile("MaVoSvr.ini", text); }
    // Reads a value back through the profile calls, so the tests see the file the way a reader of
    // its settings would. A missing key gives an empty string.
    std::string Value(const char* key) {
        char value[1024];
        GetPrivateProfileString("StartDeal", key, "", value, sizeof(value),
                                (m_folder + "/MaVoSvr.ini").c_str());
        return value;
    }
    static std::string Join(const std::vector<int>& cards) {
        std::string text;
        // Puts a bar between cards but none at the end, which is the form the engine writes.
        for (int card : cards) text += (text.empty() ? "" : "|") + std::to_string(card);
        return text;
    }
};

TEST_F(TestDealTest, AnEmptyBottomShufflesAndWritesTheDealBack) {
    // The test deal is switched on but has no Bottom key, and that makes the engine shuffle
    // instead of reading the chairs.
    WriteIni("[StartDeal]\nReadCardsFromFile=1\n");
    SeededRandom random(3);
    CTestMavoRules rules;
    rules.SeatFourUsers();
    rules.BeginHand();
    EXPECT_EQ(rules.CheckDeck(), 1);
    EXPECT_EQ(rules.GetFirstDealChair(), rules.GetBanker());
    for (int chair = 0; chair < 4; ++chair) {
        std::string key = "Chair" + std::to_string(chair);
        // The written list must match the hand in order as well as in content, because the two
        // texts are compared as they are.
        EXPECT_EQ(Value(key.c_str()), Join(HandOf(rules, chair))) << key;
    }
    EXPECT_EQ(Value("Bottom"), Join(std::vector<int>(rules.GetBottom(), rules.GetBottom() + 8)));
    EXPECT_TRUE(KindsMatchCardTable(rules));
}

TEST_F(TestDealTest, AWrittenDealIsLaidOutAndDealtFromTheBanker) {
    std::string text = "[StartDeal]\nReadCardsFromFile=1\nBottom=100|101|102|103|104|105|106|107|\n";
    for (int chair = 0; chair < 4; ++chair) {
        std::vector<int> cards;
        for (int r = 0; r < 25; ++r) cards.push_back(r * 4 + chair);
        text += "Chair" + std::to_string(chair) + "=" + Join(cards) + "|\n";
    }
    WriteIni(text);
    CTestMavoRules rules;
    rules.SetBankerChair(0);  // before the first bout the game keeps its banker
    rules.BeginHand();
    EXPECT_EQ(rules.GetBanker(), 0);
    // Round r lays out chairs 0..3 as cards 4r..4r+3; the deal from the banker takes them in turn
    // order 0, 3, 2, 1.
    const int listOfChair[4] = {0, 3, 2, 1};
    for (int chair = 0; chair < 4; ++chair) {
        std::vector<int> held = HandOf(rules, chair);
        ASSERT_EQ(held.size(), 25u);
        for (int r = 0; r < 25; ++r) EXPECT_EQ(held[r], r * 4 + listOfChair[chair]);
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(rules.GetBottom()[k], 100 + k);
    EXPECT_EQ(rules.GetCardTable()[0].spare1, 0);
    EXPECT_TRUE(KindsMatchCardTable(rules));
}

TEST_F(TestDealTest, ADealThatIsNotOneDeckIsNotPlayedAndNotOverwritten) {
    std::string text = "[StartDeal]\nReadCardsFromFile=1\nBottom=100|101|102|103|104|105|106|107|\n";
    for (int chair = 0; chair < 4; ++chair) {
        std::vector<int> cards;
        // Card 0 stands where card 1 belongs, so 0 occurs twice and 1 not at all.
        for (int r = 0; r < 25; ++r) cards.push_back(chair == 1 && r == 0 ? 0 : r * 4 + chair);  // 0 twice
        text += "Chair" + std::to_string(chair) + "=" + Join(cards) + "|\n";
    }
    WriteIni(text);
    SeededRandom random(11);
    CTestMavoRules rules;
    rules.SeatFourUsers();
    rules.BeginHand();
    // The hand is still played with a whole deck: the listed cards are rejected and a shuffled
    // deck takes their place.
    EXPECT_EQ(rules.CheckDeck(), 1);
    EXPECT_TRUE(KindsMatchCardTable(rules));
    // The faulty list is still in the file, in contrast to the case with an empty Bottom, where
    // the new deal is written back.
    EXPECT_EQ(Value("Chair1").substr(0, 4), "0|5|");
}

}  // namespace
