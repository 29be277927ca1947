// Trump calls, the banker and the bottom, the bury, the counter-call window, the generic call check
// and the numeric auction.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "rules/rules_log.h"
#include "rules/rules_random.h"
#include "tests/rules/rules_test_support.h"

namespace {

using rules_test::CTestMavoRules;
using rules_test::HandOf;
using rules_test::KindsMatchCardTable;

// Level "7" (face 6) and level "9" (face 8).
constexpr int L7 = 6;
constexpr int L9 = 8;
// Below 104, a code divided by 26 gives the suit (0 diamonds, 1 clubs, 2 hearts, 3 spades), and
// the remainder by 13 plus one gives the face. C7 is 31: 31 / 26 = 1 and 31 % 13 + 1 = 6, which is
// L7. The second copy of a card lies 13 codes higher, so C7b is 44.
constexpr int D7 = 5, D7b = 18, C7 = 31, C7b = 44, H7 = 57, H7b = 70, S7 = 83, S7b = 96;
constexpr int D5 = 3, D5b = 16, H5 = 55, H5b = 68;
// The jokers break the pattern of the suit cards: small and big alternate, so the second copy lies
// two codes higher, not 13. The codes end at 107, which is why 108 serves below as the first code
// past the deck.
constexpr int SMALL_JOKER = 104, BIG_JOKER = 105, SMALL_JOKER_B = 106, BIG_JOKER_B = 107;
constexpr int D8 = 6;
// One past the four real suits 0 to 3. Joker calls carry the same number as their suit, and a pair
// of heart fives is recorded under it.
constexpr int NO_TRUMP = 4;

// A second card of -1 means that none was named. Zero would not do as a default, because 0 is a
// real card code.
TRUMP_CALL_REQUEST Call(int chair, int card, int suit, int face, int count, int second = -1) {
    TRUMP_CALL_REQUEST call{};
    call.head.chairNo = chair;
    call.card = card;
    call.suit = suit;
    call.face = face;
    call.count = count;
    call.secondCard = second;
    return call;
}

// The count of zero is what makes this a give-up; the card of -1 and the zero suit and face only
// fill the request.
TRUMP_CALL_REQUEST Pass(int chair) {
    return Call(chair, -1, 0, 0, 0);
}

// The request has eight fixed slots. A shorter list is padded with -1, which is how the seven-card
// refusal is built, and anything after the eighth card is dropped.
BURY_REQUEST Bury(int chair, const std::vector<int>& cards) {
    BURY_REQUEST bury{};
    bury.head.chairNo = chair;
    for (int k = 0; k < 8; ++k) bury.buriedCards[k] = k < static_cast<int>(cards.size()) ? cards[k] : -1;
    return bury;
}

// The first eight cards the chair holds, leaving out some it keeps.
std::vector<int> EightToBury(CTestMavoRules& rules, int chair, const std::vector<int>& keep = {}) {
    std::vector<int> cards;
    for (int card : HandOf(rules, chair)) {
        // Kept cards are skipped before the count, so they do not use up one of the eight places.
        // The result is shorter than eight if the hand has too few other cards.
        if (std::find(keep.begin(), keep.end(), card) != keep.end()) continue;
        if (cards.size() < 8) cards.push_back(card);
    }
    return cards;
}

// ---- who may call ----

struct CanCallCase {
    const char* description;
    int options;
    int bout;
    int status;
    int card, n, chair;
    // The standing call that the new one must beat; -1, 0, -1 means nobody has called yet.
    int bestCard, bestCount, bestChair;
    // The chair that buried last, or -1 while nobody has. A chair equal to the burier is refused
    // whatever it shows, even two heart fives over a single club 7.
    int burier;
    int expected;
};

// The status word is a set of flags, so a phase is tested together with TS_PLAYING. The same cards
// can be refused in this phase and accepted in the counter-call phase.
constexpr int CALLING = TS_PLAYING | TS_CALLING;
constexpr int COUNTER = TS_PLAYING | TS_COUNTER_CALL;
constexpr int STD = STANDARD_RULES_OPTIONS;

// The verdict depends on phase, bout and who holds the standing call, not just on the cards. Chair
// 1 with two spade 7s over its own single club 7 is refused while calling, accepted in the
// counter-call phase, and accepted while calling once OPT_SELF_COUNTER is set. Adding cards to
// one's own suit, one club 7 to two, needs no such option, but the count must grow.
const CanCallCase kCanCallCases[] = {
    {"the burier never calls", STD, 2, COUNTER, H7, 2, 1, -1, 0, -1, 1, 0},
    {"the burier never calls, not even with the heart fives", STD, 2, COUNTER, H5, 2, 1, C7, 1, 0, 1, 0},
    {"no cards shown", STD, 2, CALLING, H7, 0, 1, -1, 0, -1, -1, 0},
    {"a card that is no level card, red five or joker", STD, 2, CALLING, D8, 2, 1, -1, 0, -1, -1, 0},
    {"first bout: the heart fives", STD, 1, CALLING, H5, 2, 1, -1, 0, -1, -1, 0},
    {"first bout: the other heart five", STD, 1, CALLING, H5b, 2, 1, -1, 0, -1, -1, 0},
    {"first bout: a diamond five", STD, 1, CALLING, D5b, 2, 1, -1, 0, -1, -1, 0},
    {"first bout: the small jokers", STD, 1, CALLING, SMALL_JOKER_B, 2, 1, -1, 0, -1, -1, 0},
    {"first bout: the big jokers", STD, 1, CALLING, BIG_JOKER, 2, 1, -1, 0, -1, -1, 0},
    {"first bout: a single level card as the first call", STD, 1, CALLING, C7, 1, 1, -1, 0, -1, -1, 1},
    {"first bout, after calling: the heart fives", STD, 1, COUNTER, H5, 2, 1, C7, 1, 0, 3, 1},
    {"a single heart five as the first call", STD, 2, CALLING, H5, 1, 1, -1, 0, -1, -1, 0},
    {"a pair of heart fives as the first call", STD, 2, CALLING, H5, 2, 1, -1, 0, -1, -1, 1},
    {"a single joker as the first call", STD, 2, CALLING, SMALL_JOKER, 1, 1, -1, 0, -1, -1, 0},
    {"a pair of jokers as the first call", STD, 2, CALLING, SMALL_JOKER, 2, 1, -1, 0, -1, -1, 1},
    {"over another chair's single: one card of a higher suit", STD, 2, CALLING, S7, 1, 1, C7, 1, 0, -1, 0},
    {"over another chair's single: a pair", STD, 2, CALLING, H7, 2, 1, C7, 1, 0, -1, 1},
    {"over another chair's pair: a pair of a lower suit", STD, 2, CALLING, C7, 2, 1, D7, 2, 0, -1, 0},
    {"over another chair's pair: a pair of a higher suit", STD, 2, CALLING, H7, 2, 1, D7, 2, 0, -1, 1},
    {"over another chair's pair: a pair of the same suit", STD, 2, CALLING, D7b, 2, 1, D7, 2, 0, -1, 0},
    {"over another chair's pair: one card", STD, 2, CALLING, H5, 1, 1, D7, 2, 0, -1, 0},
    {"reinforcing one's own suit with more cards", STD, 2, CALLING, C7, 2, 1, C7b, 1, 1, -1, 1},
    {"reinforcing one's own suit with as many cards", STD, 2, CALLING, C7, 1, 1, C7b, 1, 1, -1, 0},
    {"countering oneself after the heart fives", STD, 2, CALLING, S7, 1, 1, H5, 2, 1, -1, 1},
    {"countering oneself after the diamond fives while calling", STD, 2, CALLING, S7, 2, 1, D5, 2, 1, -1, 0},
    {"countering oneself while calling", STD, 2, CALLING, S7, 2, 1, C7, 1, 1, -1, 0},
    {"countering oneself after calling with more cards", STD, 2, COUNTER, S7, 2, 1, C7, 1, 1, -1, 1},
    {"countering oneself after calling with one card", STD, 2, COUNTER, S7, 1, 1, C7, 1, 1, -1, 0},
    {"countering oneself after calling: an equal pair, higher suit", STD, 2, COUNTER, S7, 2, 1, C7, 2, 1, -1,
     1},
    {"countering oneself after calling: an equal pair, lower suit", STD, 2, COUNTER, D7, 2, 1, C7, 2, 1, -1,
     0},
    {"self-counter allowed while calling: a pair", STD | OPT_SELF_COUNTER, 2, CALLING, S7, 2, 1, C7, 1, 1, -1,
     1},
    {"self-counter allowed while calling: one card", STD | OPT_SELF_COUNTER, 2, CALLING, S7, 1, 1, C7, 1, 1,
     -1, 0},
};

// Each row gets its own rules object, since options are fixed at construction and no bout or
// status may leak from one row into the next. The standing call is passed in as arguments, so no
// hands have to be dealt.
TEST(TrumpCalls, CanCallTrump) {
    for (const CanCallCase& c : kCanCallCases) {
        SCOPED_TRACE(c.description);
        CTestMavoRules rules(c.options);
        rules.SetBout(c.bout);
        rules.SetStatusWord(c.status);
        // The last two arguments stay fixed, so all rows are judged at level 7. That is why a 7
        // counts as a level card in the table and the diamond 8 does not.
        EXPECT_EQ(
            rules.CanCallTrump(c.card, c.n, c.chair, c.bestCard, c.bestCount, c.bestChair, c.burier, 3, L7),
            c.expected);
    }
}

// Shown cards in the order of the rows and columns below.
struct Shown {
    const char* name;
    int card;
};
// The position of an entry is its row and column number in kCallOrder. Reordering or adding a card
// here means changing the matrix in the same way.
const Shown kShown[] = {
    {"heart 5", H5}, {"diamond 5", D5}, {"big joker", BIG_JOKER}, {"small joker", SMALL_JOKER},
    {"spade 7", S7}, {"heart 7", H7},   {"diamond 7", D7},        {"club 7", C7}};

// Row: the new card, column: the standing one. Heart "5" over diamond "5" over the jokers over the
// level cards (spades, hearts, diamonds, clubs); a red "5" is never beaten, a suit card is never
// ranked against one.
const int kCallOrder[8][8] = {
    {0, 1, 1, 1, 1, 1, 1, 1},     {0, 0, 1, 1, 1, 1, 1, 1},      {-1, -1, 0, 1, 1, 1, 1, 1},
    {-1, -1, -1, 0, 1, 1, 1, 1},  {0, 0, -1, -1, 0, 1, 1, 1},    {0, 0, -1, -1, -1, 0, 1, 1},
    {0, 0, -1, -1, -1, -1, 0, 1}, {0, 0, -1, -1, -1, -1, -1, 0},
};

// The 64 pairings are checked twice: once as a bare ranking, and once as chair 1 putting a pair
// over chair 0's pair. The second check folds 0 and -1 into a refusal, so an equal card (the
// diagonal) and an unranked one (spade 7 against heart 5) fail just like a lower one.
TEST(TrumpCalls, CompareCallsMatrixAndTheOverCallsItAllows) {
    CTestMavoRules rules;
    rules.SetBout(2);
    rules.SetStatusWord(CALLING);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            SCOPED_TRACE(std::string(kShown[row].name) + " over " + kShown[column].name);
            int a = kShown[row].card, b = kShown[column].card;
            EXPECT_EQ(rules.CompareCalls(CardSuit(a), CardFace(a), CardSuit(b), CardFace(b)),
                      kCallOrder[row][column]);
            // Another chair's pair over a standing pair stands only when it ranks above it.
            EXPECT_EQ(rules.CanCallTrump(a, 2, 1, b, 2, 0, -1, 3, L7), kCallOrder[row][column] == 1 ? 1 : 0);
        }
    }
}

// ---- the host's checks of a call ----

struct RecordCase {
    const char* description;
    int bout;
    int status;
    TRUMP_CALL_REQUEST call;
    // Handed to RecordTrumpCall as its second argument. One row sets it, to show that confirming
    // does not lift the first-bout ban on the heart fives.
    int confirm;
    int expected;
};

class HostCallTest : public testing::Test {
protected:
    // Chair 1 holds the club 7s, a heart 7, the heart fives, the small jokers and a diamond 8;
    // chair 2 the spade 7s, the other heart 7 and the diamond fives.
    void Deal(CTestMavoRules& rules) {
        // The heart 7s are split on purpose: chair 1 has one copy and chair 2 the other. A heart
        // pair from chair 1 must therefore fail, with the second card named or left out, while its
        // club pair passes because both copies are in its hand.
        rules.DealHands({std::vector<int>{},
                         {C7, C7b, H7, H5, H5b, SMALL_JOKER, SMALL_JOKER_B, D8},
                         {S7, S7b, H7b, D5, D5b},
                         {}});
        rules.SetAllLevels(L7);
        rules.SetTrump(3, L7);
    }
};

TEST_F(HostCallTest, RecordTrumpCallChecksWhatThePeerSent) {
    // A count of 3 does not mean three cards. It marks a red five shown with one level card, and
    // the suit is then that of the level card: heart 5 with C7 names suit 1. Two club 7s sent with
    // count 3 are refused. For a plain pair the count is 2, and a missing second card (-1) is
    // accepted if the chair really holds the other copy.
    const RecordCase cases[] = {
        {"a held level card", 2, CALLING, Call(1, H7, 2, L7, 1), 0, 1},
        {"a held pair", 2, CALLING, Call(1, C7, 1, L7, 2, C7b), 0, 1},
        {"a single card with a zero-filled second card", 2, CALLING, Call(1, H7, 2, L7, 1, 0), 0, 1},
        {"a level card the chair does not hold", 2, CALLING, Call(1, S7, 3, L7, 1), 0, 0},
        {"a pair whose second card is the first", 2, CALLING, Call(1, C7, 1, L7, 2, C7), 0, 0},
        {"a pair whose second card is of another kind", 2, CALLING, Call(1, C7, 1, L7, 2, H7), 0, 0},
        {"a pair whose second card another chair holds", 2, CALLING, Call(1, H7, 2, L7, 2, H7b), 0, 0},
        {"a pair whose second card is no card", 2, CALLING, Call(1, C7, 1, L7, 2, 200), 0, 0},
        {"a suit that is not the card's", 2, CALLING, Call(1, H7, 3, L7, 1), 0, 0},
        {"a face that is not the card's", 2, CALLING, Call(1, H7, 2, L7 - 1, 1), 0, 0},
        {"three cards", 2, CALLING, Call(1, C7, 1, L7, 3, C7b), 0, 0},
        {"no chair", 2, CALLING, Call(-1, C7, 1, L7, 1), 0, 0},
        {"a chair past the table", 2, CALLING, Call(4, C7, 1, L7, 1), 0, 0},
        {"a code past the deck", 2, CALLING, Call(1, 108, 4, 1, 1), 0, 0},
        {"a first call with no level card", 2, CALLING, Call(1, D8, 0, 7, 1), 0, 0},
        {"first bout: the heart fives", 1, CALLING, Call(1, H5, 4, 4, 2, H5b), 0, 0},
        {"first bout: the heart fives, confirmed", 1, CALLING, Call(1, H5b, 4, 4, 2, H5), 1, 0},
        {"first bout: the small jokers", 1, CALLING, Call(1, SMALL_JOKER, 4, 1, 2, SMALL_JOKER_B), 0, 0},
        {"first bout: the diamond fives", 1, CALLING, Call(2, D5b, 4, 4, 2, D5), 0, 0},
        {"a later bout: the heart fives", 2, CALLING, Call(1, H5, 4, 4, 2, H5b), 0, 1},
        // The client names a red "5" shown with a second card by that card's suit.
        {"the heart fives named by their own suit", 2, CALLING, Call(1, H5, 2, 4, 2, H5b), 0, 1},
        {"the heart fives named by another suit", 2, CALLING, Call(1, H5, 1, 4, 2, H5b), 0, 0},
        {"a pair sent without its second copy", 2, CALLING, Call(1, C7, 1, L7, 2), 0, 1},
        {"a pair sent without its second copy, not held", 2, CALLING, Call(1, H7, 2, L7, 2), 0, 0},
        {"the heart five with a level card", 2, CALLING, Call(1, H5, 1, 4, 3, C7), 0, 1},
        {"the heart five with a card of no level", 2, CALLING, Call(1, H5, 0, 4, 3, D8), 0, 0},
        {"the heart five with another chair's level card", 2, CALLING, Call(1, H5, 3, 4, 3, S7), 0, 0},
        {"a level card with a level card", 2, CALLING, Call(1, C7, 1, L7, 3, H7), 0, 0},
        {"outside the calling phases", 2, TS_PLAYING | TS_TRICKS, Call(1, H7, 2, L7, 1), 0, 0},
        {"in the bury phase", 2, TS_PLAYING | TS_BURYING, Call(1, H7, 2, L7, 1), 0, 0},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.description);
        // A recorded call becomes the one to beat, so a shared object would make later rows depend
        // on earlier ones. Starting afresh lets each row be judged as a first call.
        CTestMavoRules rules;
        Deal(rules);
        rules.SetBout(c.bout);
        rules.SetStatusWord(c.status);
        EXPECT_EQ(rules.RecordTrumpCall(&c.call, c.confirm), c.expected);
        // An accepted call must also become the best call and be stored as sent. A refused one
        // must leave the best caller at -1, so that a bad request cannot block or replace a later
        // good one.
        if (c.expected) {
            EXPECT_EQ(rules.GetBestCaller(), c.call.head.chairNo);
            const CALL_RECORD* stored = rules.GetCall(c.call.head.chairNo);
            EXPECT_EQ(stored->card, c.call.card);
            EXPECT_EQ(stored->count, c.call.count);
            // With a single card the second slot is stored as -1 even if the request held 0, so
            // the zero is not taken for card 0. For a pair the slot is kept as sent: if the second
            // copy was left out, the record holds -1 too and is not filled in.
            EXPECT_EQ(stored->secondCard, c.call.count >= 2 ? c.call.secondCard : -1);
        } else {
            EXPECT_EQ(rules.GetBestCaller(), -1);
        }
    }
}

// The stored suit can differ from the one in the request. Two heart fives sent as suit 2 are
// recorded as 4, no trump suit, whereas a heart five with the club 7 keeps suit 1. The second half
// follows that value through the end of calling, where it becomes the trump suit.
TEST_F(HostCallTest, TheRecordKeepsTheSuitTheCallNames) {
    struct Case {
        const char* description;
        TRUMP_CALL_REQUEST call;
        int suit;
    } cases[] = {
        {"the heart fives as the client sends them", Call(1, H5, 2, 4, 2, H5b), 4},
        {"the heart fives with the suit of none", Call(1, H5, 4, 4, 2, H5b), 4},
        {"the heart five with the club 7", Call(1, H5, 1, 4, 3, C7), 1},
        {"the club 7s", Call(1, C7, 1, L7, 2), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        CTestMavoRules rules;
        Deal(rules);
        rules.SetBout(2);
        rules.SetStatusWord(CALLING);
        ASSERT_EQ(rules.RecordTrumpCall(&c.call, 0), 1);
        EXPECT_EQ(rules.GetCall(1)->suit, c.suit);
        // Calling ends after all four chairs have given up, the caller included. Chair 1's own
        // give-up must not wipe out its earlier call, or the trump suit checked below would be
        // lost.
        for (int chair = 0; chair < 4; ++chair) {
            TRUMP_CALL_REQUEST pass = Pass(chair);
            rules.RecordTrumpCall(&pass, 0);
        }
        ASSERT_EQ(rules.FixBankerAndTrump(), 1);
        EXPECT_EQ(rules.GetTrumpSuit(), c.suit);
    }
}

TEST_F(HostCallTest, AGiveUpCountsOncePerChairAndHand) {
    CTestMavoRules rules;
    rules.SeatFourUsers();
    Deal(rules);
    rules.SetBout(2);
    rules.SetStatusWord(CALLING);
    // Repeated give-ups are answered with success but counted once. If each one counted, chair 1
    // alone could reach the four that end the calling and shut the other chairs out.
    for (int i = 0; i < 4; ++i) {
        TRUMP_CALL_REQUEST pass = Pass(1);
        EXPECT_EQ(rules.RecordTrumpCall(&pass, 0), 1);
    }
    EXPECT_EQ(rules.GetGiveUpCount(), 1);
    EXPECT_EQ(rules.FixBankerAndTrump(), 0);
    for (int chair : {0, 2}) {
        TRUMP_CALL_REQUEST pass = Pass(chair);
        rules.RecordTrumpCall(&pass, 0);
    }
    EXPECT_EQ(rules.FixBankerAndTrump(), 0);
    TRUMP_CALL_REQUEST pass = Pass(3);
    rules.RecordTrumpCall(&pass, 0);
    EXPECT_EQ(rules.GetGiveUpCount(), 4);
    // The per-chair flag is what lets a second give-up be recognised, so it has to be cleared
    // together with the counter when a new hand begins.
    EXPECT_EQ(rules.GetChairState(1) & CHAIR_PASSED, CHAIR_PASSED);

    // A new hand starts without give-ups.
    rules.BeginHand();
    EXPECT_EQ(rules.GetGiveUpCount(), 0);
    for (int chair = 0; chair < 4; ++chair) EXPECT_EQ(rules.GetChairState(chair) & CHAIR_PASSED, 0);
    // A give-up needs a real chair just as a call does: 7 lies outside 0 to 3 and is refused, and
    // so is a null request.
    TRUMP_CALL_REQUEST bad = Pass(7);
    EXPECT_EQ(rules.RecordTrumpCall(&bad, 0), 0);
    EXPECT_EQ(rules.RecordTrumpCall(nullptr, 0), 0);
}

// ---- the end of calling when nobody called ----

struct NobodyCase {
    const char* description;
    int bout;
    int level;
    std::vector<int> bottom;
    int trumpSuit;
    // The card that stands in for a call when nobody made one; -1 in the first bout, where no
    // bottom card is consulted.
    int decisiveCard;
};

TEST(TrumpBottom, FixBankerAndTrumpWhenNobodyCalls) {
    // Level cards are searched through the whole bottom and the last one wins. At L9, card 7
    // (diamonds) is passed over for 46: 46 / 26 = 1, clubs, and the deciding card becomes the
    // first copy, 33. Without a level card the first card counts: 54 / 26 = 2, hearts, whose first
    // 9 is 59. A joker that decides is kept as the copy found, 106 or 107, and gives no trump
    // suit.
    const NobodyCase cases[] = {
        {"the first bout: no trump suit", 1, L9, {0, 1, 2, 4, 5, 6, 8, 9}, NO_TRUMP, -1},
        {"the last level card of the bottom names the suit; the level card's first copy decides",
         2,
         L9,
         {7, 2, 10, 46, 11, 12, 14, 15},
         1,
         33},
        {"no level card: the suit of the first bottom card", 2, L9, {54, 0, 1, 2, 27, 28, 29, 30}, 2, 59},
        {"a joker of the banker's level decides: no trump suit",
         2,
         1,
         {26, 2, 6, 10, 30, 34, 38, SMALL_JOKER_B},
         NO_TRUMP,
         SMALL_JOKER_B},
        {"a level card after the joker decides", 2, 1, {SMALL_JOKER_B, 2, 6, 10, 30, 34, 38, 26}, 1, 26},
        {"a big joker first and no level card",
         2,
         L9,
         {BIG_JOKER_B, 0, 1, 2, 27, 28, 29, 30},
         NO_TRUMP,
         BIG_JOKER_B},
    };
    for (const NobodyCase& c : cases) {
        SCOPED_TRACE(c.description);
        CTestMavoRules rules;
        rules.DealHands({}, c.bottom);
        rules.SetBout(c.bout);
        // The banker is chair 3 while the turn starts at chair 0, so the check on the current
        // chair below proves that the turn was moved to the banker.
        rules.SetBankerChair(3);
        rules.SetAllLevels(c.level);
        rules.SetStatusWord(CALLING);
        rules.SetCurrentChair(0);
        for (int chair = 0; chair < 4; ++chair) {
            // Asked before each give-up, with zero to three counted so far, the end of calling
            // must refuse and change nothing. It succeeds once the fourth is in.
            EXPECT_EQ(rules.FixBankerAndTrump(), 0);
            TRUMP_CALL_REQUEST pass = Pass(chair);
            rules.RecordTrumpCall(&pass, 0);
        }
        ASSERT_EQ(rules.FixBankerAndTrump(), 1);
        EXPECT_EQ(rules.GetTrumpSuit(), c.trumpSuit);
        EXPECT_EQ(rules.GetDecisiveCard(), c.decisiveCard);
        // One card counts as shown even though nobody called, which gives a later counter-call
        // something to beat.
        EXPECT_EQ(rules.GetShownCount(), 1);
        EXPECT_EQ(rules.GetBanker(), 3);
        EXPECT_EQ(rules.GetStatusWord(), TS_PLAYING | TS_BURYING);
        EXPECT_EQ(rules.GetCurrentChair(), 3);
        // The banker's 25 cards plus the eight of the bottom. The bottom cards must really be in
        // the hand, because the bury that follows accepts held cards only.
        EXPECT_EQ(rules.CountChairCards(3), 33);
        for (int card : c.bottom) EXPECT_EQ(rules.IsCardInHand(3, card), 1);
        EXPECT_TRUE(KindsMatchCardTable(rules));
        EXPECT_EQ(rules.FixBankerAndTrump(), 0);  // calling is over
    }
}

TEST(TrumpBottom, WithACallTheCallerTakesTheBankInTheFirstBoutOrAfterARoundOfLevels) {
    const struct {
        const char* description;
        int bout;
        int resultFlags;
        int banker;
        // Expected to be 1 in the two rows where the bank passes from chair 3 to the caller, and 0
        // where the old banker stays.
        int matchWord;
    } cases[] = {
        {"the first bout", 1, 0, 2, 1},
        {"a later bout", 2, 0, 3, 0},
        {"after a round of levels", 2, 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        CTestMavoRules rules;
        rules.DealHands({std::vector<int>{}, {}, {C7, C7b}, {}});
        rules.SetBout(c.bout);
        rules.SetResultFlagWord(c.resultFlags);
        rules.SetBankerChair(3);
        rules.SetAllLevels(L7);
        rules.SetStatusWord(CALLING);
        // The caller, chair 2, differs from the banker set above, so the two possible outcomes can
        // be told apart: the bank and the bottom go either to chair 2 or to chair 3, while clubs
        // become trumps in both cases.
        TRUMP_CALL_REQUEST call = Call(2, C7, 1, L7, 2, C7b);
        ASSERT_EQ(rules.RecordTrumpCall(&call, 0), 1);
        for (int chair = 0; chair < 4; ++chair) {
            TRUMP_CALL_REQUEST pass = Pass(chair);
            rules.RecordTrumpCall(&pass, 0);
        }
        ASSERT_EQ(rules.FixBankerAndTrump(), 1);
        EXPECT_EQ(rules.GetTrumpSuit(), 1);
        EXPECT_EQ(rules.GetShownCount(), 2);
        EXPECT_EQ(rules.GetBanker(), c.banker);
        EXPECT_EQ(rules.GetMatchWord(), c.matchWord);
        EXPECT_EQ(rules.GetCurrentChair(), c.banker);
        EXPECT_EQ(rules.CountChairCards(c.banker), 33);
        EXPECT_TRUE(KindsMatchCardTable(rules));
    }
}

// ---- the bury ----

TEST(TrumpBottom, TheBurierMustHoldEightDistinctCardsInTheBuryPhase) {
    CTestMavoRules rules;
    rules.DealHands({}, {});
    rules.SetBout(2);
    rules.SetBankerChair(3);
    rules.SetAllLevels(L9);
    rules.SetStatusWord(CALLING);
    for (int chair = 0; chair < 4; ++chair) {
        TRUMP_CALL_REQUEST pass = Pass(chair);
        rules.RecordTrumpCall(&pass, 0);
    }
    ASSERT_EQ(rules.FixBankerAndTrump(), 1);
    std::vector<int> own = EightToBury(rules, 3);
    std::vector<int> other = EightToBury(rules, 2);
    // Bury fills the missing eighth slot with -1, so this tests an empty slot and not a short
    // message.
    std::vector<int> sevenAndEmpty(own.begin(), own.begin() + 7);
    // The three lists below differ from a valid bury in the last slot alone, so a check that stops
    // early or looks at the first cards only would let them through.
    std::vector<int> repeated = own;
    repeated[7] = repeated[0];
    std::vector<int> notHeld = own;
    notHeld[7] = other[0];
    std::vector<int> noCard = own;
    noCard[7] = 108;

    const struct {
        const char* description;
        BURY_REQUEST bury;
    } refused[] = {
        {"another chair buries its own cards", Bury(2, other)},
        {"another chair names the burier's cards", Bury(2, own)},
        {"seven cards", Bury(3, sevenAndEmpty)},
        {"a card twice", Bury(3, repeated)},
        {"a card another chair holds", Bury(3, notHeld)},
        {"a code past the deck", Bury(3, noCard)},
    };
    // All refusals run against the same rules object. Each must leave phase, turn, hand size and
    // burier untouched; a partly applied bury would spoil the rows after it and the valid bury at
    // the end.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(rules.BuryBottom(&c.bury), 0);
        EXPECT_EQ(rules.GetStatusWord(), TS_PLAYING | TS_BURYING);
        EXPECT_EQ(rules.GetCurrentChair(), 3);
        EXPECT_EQ(rules.CountChairCards(3), 33);
        EXPECT_EQ(rules.GetBuryingChair(), -1);
    }
    EXPECT_EQ(rules.BuryBottom(nullptr), 0);

    BURY_REQUEST bury = Bury(3, own);
    ASSERT_EQ(rules.BuryBottom(&bury), 1);
    EXPECT_EQ(rules.GetStatusWord(), TS_PLAYING | TS_COUNTER_CALL);
    // Turns run downwards: the chair after 3 is 2, then 1, then 0, and from 0 back to 3. The
    // counter-call window opens at the chair after the burier.
    EXPECT_EQ(rules.GetCurrentChair(), 2);
    EXPECT_EQ(rules.GetBuryingChair(), 3);
    EXPECT_EQ(rules.CountChairCards(3), 25);
    for (int k = 0; k < 8; ++k) {
        // The bottom keeps the order in which the cards were sent. Buried cards leave the hand
        // count, 33 - 8 = 25, but still have chair 3 as their owner.
        EXPECT_EQ(rules.GetBottom()[k], own[k]);
        EXPECT_EQ(rules.GetCardStatus(own[k]), CS_BURIED);
        EXPECT_EQ(rules.GetCardOwner(own[k]), 3);
    }
    EXPECT_TRUE(KindsMatchCardTable(rules));

    // The bury phase is over.
    BURY_REQUEST again = Bury(2, other);
    // Chair 2 now has the turn and holds these cards, so the phase is what stops it. Both entry
    // points are tried, since each has to check this for itself.
    EXPECT_EQ(rules.SetBuriedCards(&again), 0);
    EXPECT_EQ(rules.BuryBottom(&again), 0);
}

// ---- the counter-call window ----

struct Step {
    const char* description;
    // Runs on the one rules object that the steps share. The status and chair below are those
    // expected after it, so a step relies on all the steps before it and cannot be moved or run
    // alone.
    std::function<void(CTestMavoRules&)> act;
    int status;
    int current;
};

// Plays one hand from calling to the first lead. Chair 2's heart 7 makes hearts trumps, then its
// own spade 7s beat that call in the window. It takes the bottom and buries again, and the other
// three chairs get another turn before play starts. The bank stays with chair 0 throughout.
TEST(TrumpCounterCall, AScriptedWindow) {
    CTestMavoRules rules;
    // Chair 2: a heart 7 and the spade 7s; chair 3: a club 7; chair 1: the diamond 7s.
    rules.DealHands({std::vector<int>{}, {D7, D7b}, {H7, S7, S7b}, {C7}});
    rules.SetBout(2);
    rules.SetBankerChair(0);
    rules.SetAllLevels(L7);

    auto record = [](CTestMavoRules& r, TRUMP_CALL_REQUEST call, int expected) {
        EXPECT_EQ(r.RecordTrumpCall(&call, 0), expected);
    };
    // A chair's turn in the window: the call, then back to the bury or on to the next chair.
    auto counter = [](CTestMavoRules& r, TRUMP_CALL_REQUEST call, int expected) {
        // The call has to be confirmed before the turn moves. A refusal ends here with phase and
        // turn unchanged, so the same chair may try again or pass, as chair 3 does after its club
        // 7.
        EXPECT_EQ(r.ConfirmTrumpCall(&call), expected);
        if (!expected) return;
        // Both follow-ups receive the same request. After an over-call the caller keeps the turn
        // and is in the bury phase; after a pass the turn goes to the next chair.
        r.ReturnToBury(&call);
        r.NextCaller(&call);
        if (call.count == 0) {
            EXPECT_EQ(r.CloseCounterCall(), r.GetCurrentChair() == r.GetBuryingChair() ? 1 : 0);
        }
    };
    const Step steps[] = {
        {"calling opens with the banker current",
         [](CTestMavoRules& r) {
             r.SetStatusWord(CALLING);
             r.SetCurrentChair(0);
         },
         CALLING, 0},
        {"chair 2 calls a heart 7", [&](CTestMavoRules& r) { record(r, Call(2, H7, 2, L7, 1), 1); }, CALLING,
         0},
        {"three give up",
         [&](CTestMavoRules& r) {
             // The caller, chair 2, gives up as well, and that still makes just three. Its heart 7
             // stands, but the calling stays open for chair 1.
             for (int chair : {0, 3, 2}) record(r, Pass(chair), 1);
             EXPECT_EQ(r.FixBankerAndTrump(), 0);
         },
         CALLING, 0},
        {"the fourth gives up: hearts, the banker stays and takes the bottom",
         [&](CTestMavoRules& r) {
             record(r, Pass(1), 1);
             EXPECT_EQ(r.FixBankerAndTrump(), 1);
             EXPECT_EQ(r.GetTrumpSuit(), 2);
             EXPECT_EQ(r.GetBanker(), 0);
             EXPECT_EQ(r.CountChairCards(0), 33);
         },
         TS_PLAYING | TS_BURYING, 0},
        {"the banker buries; the window opens at the next chair",
         [](CTestMavoRules& r) {
             BURY_REQUEST bury = Bury(0, EightToBury(r, 0));
             EXPECT_EQ(r.BuryBottom(&bury), 1);
             EXPECT_EQ(r.GetBuryingChair(), 0);
         },
         COUNTER, 3},
        {"chair 3's single club 7 does not beat the heart 7",
         [&](CTestMavoRules& r) { counter(r, Call(3, C7, 1, L7, 1), 0); }, COUNTER, 3},
        {"chair 3 passes", [&](CTestMavoRules& r) { counter(r, Pass(3), 1); }, COUNTER, 2},
        {"chair 1 cannot call out of turn",
         [&](CTestMavoRules& r) { counter(r, Call(1, D7, 0, L7, 2, D7b), 0); }, COUNTER, 2},
        {"chair 2 over-calls with the spade 7s and takes the bottom",
         [&](CTestMavoRules& r) {
             counter(r, Call(2, S7, 3, L7, 2, S7b), 1);
             // Over-calling brings the bottom with it, 25 + 8 = 33, so the caller has to bury
             // before the window can go on. It does not bring the bank.
             EXPECT_EQ(r.CountChairCards(2), 33);
             EXPECT_EQ(r.GetBestCaller(), 2);
             EXPECT_EQ(r.GetBanker(), 0);
         },
         TS_PLAYING | TS_BURYING, 2},
        {"chair 2 buries; the window goes on from the chair after it",
         [](CTestMavoRules& r) {
             // The spade 7s behind the call are held back, so the shown cards stay in chair 2's
             // hand and not in the bottom.
             BURY_REQUEST bury = Bury(2, EightToBury(r, 2, {S7, S7b}));
             EXPECT_EQ(r.BuryBottom(&bury), 1);
             EXPECT_EQ(r.GetBuryingChair(), 2);
             EXPECT_EQ(r.CountChairCards(2), 25);
         },
         COUNTER, 1},
        {"chair 1 passes", [&](CTestMavoRules& r) { counter(r, Pass(1), 1); }, COUNTER, 0},
        {"the banker passes", [&](CTestMavoRules& r) { counter(r, Pass(0), 1); }, COUNTER, 3},
        {"chair 3 passes: the turn is back at the burier, the banker leads under spades",
         [&](CTestMavoRules& r) {
             counter(r, Pass(3), 1);
             // The over-call has replaced hearts (2) by spades (3), with two cards shown. Chairs
             // 1, 0 and 3 have passed in a row since the last bury, so the turn is back at chair
             // 2, which gets no turn of its own as the burier.
             EXPECT_EQ(r.GetTrumpSuit(), 3);
             EXPECT_EQ(r.GetShownCount(), 2);
             EXPECT_EQ(r.CloseCounterCall(), 0);
         },
         TS_PLAYING | TS_TRICKS, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.description);
        step.act(rules);
        EXPECT_EQ(rules.GetStatusWord(), step.status);
        EXPECT_EQ(rules.GetCurrentChair(), step.current);
        EXPECT_TRUE(KindsMatchCardTable(rules));
    }
}

TEST(TrumpCounterCall, WithoutAnEarlierCallACounterCallMustBeatTheBankersLevelCard) {
    CTestMavoRules rules;
    // S7 is the only 7 in this bottom: the other codes leave remainders of 0, 1 or 2 by 13, and a
    // 7 leaves 5. It therefore names spades as trumps once all four chairs have given up.
    rules.DealHands({std::vector<int>{}, {}, {}, {H7, H7b}}, {S7, 0, 1, 2, 14, 15, 27, 28});
    rules.SetBout(2);
    rules.SetBankerChair(0);
    rules.SetAllLevels(L7);
    rules.SetStatusWord(CALLING);
    rules.SetCurrentChair(0);
    for (int chair = 0; chair < 4; ++chair) {
        TRUMP_CALL_REQUEST pass = Pass(chair);
        rules.RecordTrumpCall(&pass, 0);
    }
    ASSERT_EQ(rules.FixBankerAndTrump(), 1);
    EXPECT_EQ(rules.GetTrumpSuit(), 3);
    BURY_REQUEST bury = Bury(0, EightToBury(rules, 0));
    ASSERT_EQ(rules.BuryBottom(&bury), 1);
    ASSERT_EQ(rules.GetCurrentChair(), 3);

    // The spade 7 from the bottom stands as a call of one card. A single heart 7 cannot beat it,
    // since over one card a single is not enough, but the pair does, and it brings chair 3 the
    // bottom: 25 + 8 = 33.
    TRUMP_CALL_REQUEST single = Call(3, H7, 2, L7, 1);
    EXPECT_EQ(rules.ConfirmTrumpCall(&single), 0);
    TRUMP_CALL_REQUEST pair = Call(3, H7, 2, L7, 2, H7b);
    EXPECT_EQ(rules.ConfirmTrumpCall(&pair), 1);
    EXPECT_EQ(rules.CountChairCards(3), 33);
    EXPECT_TRUE(KindsMatchCardTable(rules));
}

// ---- the generic call check and end of calling ----

std::vector<std::string> g_logLines;
// A sink receives nothing but the text, so the lines go into a global vector that the test can
// read and clear.
void CaptureLine(const char* line) {
    g_logLines.emplace_back(line);
}

TEST(TrumpGenericCalls, ValidateTrumpCallAndEndTrumpCalling) {
    // The sink is shared by the whole program. The previous one is kept and put back at the end,
    // so that other tests do not write into this vector.
    RulesLogSink previousSink = SetRulesLogSink(CaptureLine);
    g_logLines.clear();
    CTestMavoRules rules;  // the first call stands
    rules.DealHands({std::vector<int>{}, {C7, C7b, SMALL_JOKER, SMALL_JOKER_B}, {S7, S7b}, {}});
    rules.SetBankerChair(0);
    TRUMP_CALL_REQUEST first = Call(1, C7, 1, L7, 1);
    EXPECT_EQ(rules.ValidateTrumpCall(&first), 1);
    TRUMP_CALL_REQUEST over = Call(2, S7, 3, L7, 2, S7b);
    EXPECT_EQ(rules.ValidateTrumpCall(&over), 0);
    // The accepted first call logged nothing; both lines come from the refused one. The specific
    // reason is written first and the general failure after it, and both name the chair.
    ASSERT_EQ(g_logLines.size(), 2u);
    EXPECT_EQ(g_logLines[0], " 不允许补叫或反主，叫主失败。 chair 2 call main failed.");
    EXPECT_EQ(g_logLines[1], " 反叫或者补叫失败。 chair 2 call main failed.");

    // With this option the second call is no longer refused outright but compared with the best
    // one. A failure then logs the general line alone, as the single entry checked below shows.
    CTestMavoRules open(OPT_REINFORCE);
    open.DealHands({std::vector<int>{}, {C7, C7b, SMALL_JOKER, SMALL_JOKER_B}, {S7, S7b}, {}});
    open.SetBankerChair(0);
    g_logLines.clear();
    EXPECT_EQ(open.ValidateTrumpCall(&first), 1);
    TRUMP_CALL_REQUEST same = Call(1, C7b, 1, L7, 1);
    EXPECT_EQ(open.ValidateTrumpCall(&same), 0);  // no more cards than the best call
    ASSERT_EQ(g_logLines.size(), 1u);
    EXPECT_EQ(g_logLines[0], " 反叫或者补叫失败。 chair 1 call main failed.");
    EXPECT_EQ(open.ValidateTrumpCall(&over), 1);
    TRUMP_CALL_REQUEST jokers = Call(1, SMALL_JOKER, 4, 1, 2, SMALL_JOKER_B);
    EXPECT_EQ(open.ValidateTrumpCall(&jokers), 0);  // jokers need the option
    TRUMP_CALL_REQUEST notHeld = Call(3, C7, 1, L7, 2, C7b);
    EXPECT_EQ(open.ValidateTrumpCall(&notHeld), 0);

    open.SetStatusWord(CALLING);
    // Chairs 0 to 2 give up twice, which makes six requests but three counted chairs, so the
    // calling cannot end before chair 3 has given up too.
    for (int i = 0; i < 2; ++i)
        for (int chair = 0; chair < 3; ++chair) {
            TRUMP_CALL_REQUEST pass = Pass(chair);
            EXPECT_EQ(open.ValidateTrumpCall(&pass), 1);
        }
    EXPECT_EQ(open.GetGiveUpCount(), 3);
    EXPECT_EQ(open.EndTrumpCalling(), 0);
    TRUMP_CALL_REQUEST pass = Pass(3);
    open.ValidateTrumpCall(&pass);
    ASSERT_EQ(open.EndTrumpCalling(), 1);
    // Spades and two shown cards come from chair 2's over-call. The refused calls in between, the
    // jokers and the pair that chair 3 does not hold, have left no trace.
    EXPECT_EQ(open.GetTrumpSuit(), 3);
    EXPECT_EQ(open.GetShownCount(), 2);
    EXPECT_EQ(open.GetBanker(), 0);  // not the first bout: the banker stays
    EXPECT_EQ(open.GetStatusWord(), TS_PLAYING | TS_BURYING);
    EXPECT_EQ(open.CountChairCards(0), 33);  // the last eight cards of the table
    EXPECT_TRUE(KindsMatchCardTable(open));
    SetRulesLogSink(previousSink);
}

// ---- the numeric auction ----

BID_RECORD Bid(int chair, int pass, int value) {
    // The braces fill the record by position: chair, pass flag, value, then four zeros. A change
    // in the order of the members would swap these values without an error.
    return BID_RECORD{chair, pass, value, {0, 0, 0, 0}};
}

TEST(TrumpAuction, BidsAndTheirEnd) {
    const struct {
        const char* description;
        int options;
        std::vector<BID_RECORD> bids;
        // Counts from one: 2 means that the second bid of the list is the one that reports the
        // end.
        int doneAfter;  // bids until done, 0 never
        int currentBid;
        int banker;
    } cases[] = {
        {"every chair bids: the highest, ties to the later",
         OPT_BID_ALL,
         {Bid(0, 0, 120), Bid(3, 1, 0), Bid(2, 0, 150), Bid(1, 0, 150)},
         4,
         150,
         1},
        {"a bid of the instant-win value ends it at once",
         OPT_BID_ALL,
         {Bid(0, 0, 120), Bid(3, 0, 400)},
         2,
         400,
         3},
        {"everybody passes",
         OPT_BID_ALL,
         {Bid(0, 1, 0), Bid(3, 1, 0), Bid(2, 1, 0), Bid(1, 1, 0)},
         4,
         100,
         2},
        {"low bids win",
         OPT_BID_ALL | OPT_BID_LOW_WINS,
         {Bid(0, 0, 90), Bid(3, 0, 80), Bid(2, 1, 0), Bid(1, 0, 80)},
         4,
         80,
         1},
        {"without every chair bidding it goes on",
         0,
         {Bid(0, 0, 120), Bid(3, 0, 130), Bid(2, 0, 140)},
         0,
         100,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        CTestMavoRules rules(c.options);
        rules.SetBankerChair(2);
        rules.SetStatusWord(TS_PLAYING | TS_BIDDING);
        int done = -1;
        for (size_t i = 0; i < c.bids.size(); ++i) {
            EXPECT_EQ(rules.Bid(&c.bids[i], &done), 1);
            EXPECT_EQ(done, static_cast<int>(i) + 1 == c.doneAfter ? 1 : 0);
            // Once the auction is done there is no next bidder, so the move of the turn is checked
            // for unfinished bids only.
            if (!done) {
                EXPECT_EQ(rules.GetCurrentChair(), rules.NextChair(c.bids[i].chair));
            }
        }
        // The result is settled when the auction is done, not bid by bid. In the last row three
        // bids up to 140 leave the current bid at 100 and the bank with chair 2, as if nobody had
        // bid.
        EXPECT_EQ(rules.GetCurrentBid(), c.currentBid);
        EXPECT_EQ(rules.GetBanker(), c.banker);
        EXPECT_EQ(rules.EndBidding(), 1);
        EXPECT_EQ(rules.GetStatusWord(), TS_PLAYING);
        EXPECT_EQ(rules.GetCurrentChair(), c.banker);
        // The winner plays alone as team 0 against the three others in team 1.
        EXPECT_EQ(rules.GetTeam(c.banker), 0);
        EXPECT_EQ(rules.GetTeamSize(1), 3);
    }

    CTestMavoRules full(0);
    BID_RECORD bid = Bid(0, 0, 110);
    // Without OPT_BID_ALL the auction never finishes by itself here, so one chair can fill the
    // record up to its limit. The bid after that must be refused. The done pointer may be null.
    for (int i = 0; i < MAX_BIDS; ++i) EXPECT_EQ(full.Bid(&bid, nullptr), 1);
    EXPECT_EQ(full.Bid(&bid, nullptr), 0);
    BID_RECORD noChair = Bid(5, 0, 110);
    CTestMavoRules other(0);
    EXPECT_EQ(other.Bid(&noChair, nullptr), 0);
    EXPECT_EQ(other.GetBidCount(), 0);
}

// Slots of -1 are skipped, so two 7s between empty slots pass for L7. A code past the deck, 200,
// is not treated as empty but fails the check. With a count of zero nothing can contradict the
// face, and the answer is 1.
TEST(TrumpCalls, IsAllOfFace) {
    CTestMavoRules rules;
    const int sevens[] = {-1, C7, H7b, -1};
    EXPECT_EQ(rules.IsAllOfFace(sevens, 4, L7), 1);
    const int withJoker[] = {C7, BIG_JOKER};
    EXPECT_EQ(rules.IsAllOfFace(withJoker, 2, 2), 0);
    const int withEight[] = {C7, D8};
    EXPECT_EQ(rules.IsAllOfFace(withEight, 2, L7), 0);
    const int noCard[] = {C7, 200};
    EXPECT_EQ(rules.IsAllOfFace(noCard, 2, L7), 0);
    EXPECT_EQ(rules.IsAllOfFace(sevens, 0, L7), 1);
}

}  // namespace
