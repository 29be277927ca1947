// Following, throws, hints, validation and automatic play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rules/mavo_rules.h"
#include "rules/rules_random.h"

namespace {

// Card codes in the order a test names them. The helpers below pad such lists with -1, the "no
// card" entry, to the length an engine call takes.
typedef std::vector<int> Cards;

// Card codes by name: suit letter D C H S, face 2..10 J Q K A; the second copy is +13.
int C(const char* name) {
    // Each suit takes 26 codes, thirteen faces in two copies, so "H5" is 2 * 26 + 3 = 55. The
    // jokers lie past the four suits and are answered before the suit letter is looked up. That
    // order also means "SJ" is the joker 104, so the jack of spades cannot be named with this
    // helper.
    std::string s = name;
    if (s == "SJ") return 104;
    if (s == "BJ") return 105;
    int suit = std::string("DCHS").find(s[0]);
    std::string face = s.substr(1);
    const char* faces[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    int f = 0;
    while (face != faces[f]) ++f;
    return suit * 26 + f;
}
// The jokers are only two codes, 104 and 105, so their second copies are 2 further on (106 and
// 107) instead of 13.
int C2(const char* name) {
    return C(name) + (C(name) >= 104 ? 2 : 13);
}

// Builds a list of exactly the given size for tests that call the engine directly; the slots after
// the named cards become -1, so they do not count as cards.
Cards List(std::initializer_list<int> cards, size_t size) {
    Cards list(cards);
    list.resize(size, -1);
    return list;
}

// A table whose hands, trump and trick are set directly, as the host's deal and plays would.
class TrickTable : public CMavoRules {
public:
    // The options word is the one setting a test can vary; every other rule parameter stays the
    // same for all tables here.
    explicit TrickTable(int options = STANDARD_RULES_OPTIONS)
        : CMavoRules(-1, -1, 1, 4, options, 0, 3, 108, 2, 33, 8, 59, 14, 17, STANDARD_TRACTOR_MIN_RUN, 30, 4,
                     2, 400, 0, 100, 2, 40, 40, 80, 1, 13) {}

    void Trump(int suit, int level) {
        m_trumpSuit = suit;
        m_trumpLevel = level;
    }
    // Every listed card goes to its chair; the other cards of the deck stay out of play.
    void Hands(const std::vector<Cards>& hands) {
        // Replaces whatever an earlier call dealt. The entries and the per-kind counts describe
        // the same hands, so both are emptied before either is filled.
        m_cardTable.RemoveAll();
        std::memset(m_chairKinds, 0, sizeof(m_chairKinds));
        for (int chair = 0; chair < static_cast<int>(hands.size()); ++chair)
            for (int card : hands[chair]) {
                // Entries go in by chair and then in the order listed, which is what lets the
                // tests speak of a hand's first card.
                m_cardTable.Add(CARD_ENTRY{card, CardSuit(card), CardFace(card), CS_IN_HAND, chair, -1, 0});
                // Kept in step with the entry just added: a card present in one record and not in
                // the other would give the chair two different hands.
                ++m_chairKinds[chair][GetCardKind(card)];
            }
    }
    // Puts one finished play on the table, so the next validation or automatic play is treated as
    // a follow. It does not take the cards out of the leader's hand.
    void Lead(int chair, const Cards& cards) {
        // One play has been made. Position 0, set by NewTrick, stands for an empty trick whose
        // next play is a lead.
        m_trickPosition = 1;
        // The copy below writes just the cards given, so the rest of the list must already be -1
        // or cards of an earlier lead would be counted too.
        ClearCardList(m_playCards[0], PLAY_LIST_SIZE);
        std::copy(cards.begin(), cards.end(), m_playCards[0]);
        m_playChair[0] = chair;
        m_leadCount = CountCardIds(m_playCards[0], PLAY_LIST_SIZE);
        // The suit is the play suit of the first card, not its printed suit: with spades trump at
        // level "10", a led heart "10" asks for trumps. A lead must therefore keep to one play
        // suit for this value to describe all of it.
        m_leadSuit = GetPlaySuit(FirstCard(m_playCards[0], PLAY_LIST_SIZE), m_trumpSuit, m_trumpLevel);
    }
    void NewTrick() { m_trickPosition = 0; }
    // Hands out the per-chair kind counts for CheckThrowCards, which takes them as an argument.
    const int (*KindRows() const)[KIND_VECTOR_SIZE] { return m_chairKinds; }
    // Runs the host's check on a play of any length. The count is taken from the padded list, so
    // it agrees with the list here; tests of a wrong count call ValidatePlay themselves. The
    // result is 1 for accepted, 0 for refused and -1 for a failed throw, whose forced cards are
    // then in the output list.
    int Validate(int chair, const Cards& play, int* forced = nullptr) {
        Cards list = play;
        list.resize(PLAY_LIST_SIZE, -1);
        int out[PLAY_LIST_SIZE];
        int result = ValidatePlay(chair, list.data(), CountCardIds(list.data(), PLAY_LIST_SIZE), out);
        if (forced) std::copy(out, out + PLAY_LIST_SIZE, forced);
        return result;
    }
    // Judges a follow from the hand passed in, not from the card table, so Hands is not needed.
    // The lead comes from the members that Lead fills, so Trump and then Lead must come first:
    // Lead works out the led suit with the trump already set.
    int Follows(const Cards& hand, const Cards& play) {
        Cards h = hand, p = play;
        h.resize(HAND_LIST_SIZE, -1);
        p.resize(HAND_LIST_SIZE, -1);
        return CheckFollow(h.data(), HAND_LIST_SIZE, p.data(), HAND_LIST_SIZE, m_leadSuit, m_leadCount,
                           m_playCards[0], m_trumpSuit, m_trumpLevel);
    }
    // Returns the hint for a hand in the order the engine lists it, without the -1 entries. Like
    // Follows, it relies on an earlier Trump and Lead.
    Cards Pick(const Cards& hand) {
        Cards h = hand;
        h.resize(HAND_LIST_SIZE, -1);
        int out[HAND_LIST_SIZE];
        PickFollowCards(h.data(), HAND_LIST_SIZE, out, m_leadSuit, m_leadCount, m_playCards[0], m_trumpSuit,
                        m_trumpLevel);
        Cards picked;
        for (int card : out)
            if (card >= 0) picked.push_back(card);
        return picked;
    }
};

// The basic rule is that a follower plays as many cards of the led suit as it holds, up to the
// size of the lead. Against H4 H7 H9, a hand with only H6 and H8 must give both and may fill the
// third place freely. A trump five-ten-king asks for more: no held-back trump may outrank a played
// one, unless the answer is a five-ten-king too.
TEST(Follow, LegalityTable) {
    struct Case {
        const char* what;
        // Suits count from 0 in the order D C H S, so trump 3 is spades. Levels count from 1 for
        // "2", so level 1 is "2" and level 9 is "10".
        int trump, level;
        Cards lead, hand, play;
        // The value CheckFollow returns: 1 for a legal follow, 0 for one that is refused.
        int legal;
    };
    // clang-format off
    const Case cases[] = {
        {"short in suit plays every card of it", 3, 1,
         {C("H4"), C("H7"), C("H9")}, {C("H6"), C("H8"), C("C4"), C("C6")}, {C("H6"), C("C4"), C("C6")}, 0},
        {"short in suit, both hearts and one other", 3, 1,
         {C("H4"), C("H7"), C("H9")}, {C("H6"), C("H8"), C("C4"), C("C6")}, {C("H6"), C("H8"), C("C4")}, 1},
        // The heart "5" is a trump and the club "3" shares the trump's colour: neither counts as its suit.
        {"fixed trumps are not of their printed suit", 3, 1,
         {C("H4"), C("H7"), C("H9")}, {C("H5"), C("H6"), C("C3"), C("C4")}, {C("H6"), C("C3"), C("C4")}, 1},
        {"a pair answered by two singles", 3, 1,
         {C("D9"), C2("D9")}, {C("D7"), C2("D7"), C("D8"), C("C4")}, {C("D7"), C("D8")}, 1},
        {"the wrong number of cards", 3, 1,
         {C("D9"), C2("D9")}, {C("D7"), C2("D7"), C("D8")}, {C("D7")}, 0},
        {"a void may discard", 3, 1,
         {C("D9")}, {C("S4"), C("C4")}, {C("C4")}, 1},
        // Off-suit level cards belong to the trump suit: a trump lead must be answered with them.
        {"off-suit level card held back", 3, 9,
         {C("S4")}, {C("H10"), C("C6")}, {C("C6")}, 0},
        {"off-suit level card follows trump", 3, 9,
         {C("S4")}, {C("H10"), C("C6")}, {C("H10")}, 1},
        {"trump five-ten-king: three lower trumps while holding the big joker", 3, 1,
         {C("S5"), C("S10"), C("SK")}, {C("BJ"), C("S3"), C("S4"), C("S6"), C("D8")},
         {C("S3"), C("S4"), C("S6")}, 0},
        {"trump five-ten-king: the highest trumps", 3, 1,
         {C("S5"), C("S10"), C("SK")}, {C("BJ"), C("S3"), C("S4"), C("S6"), C("D8")},
         {C("BJ"), C("S3"), C("S6")}, 1},
        {"trump five-ten-king answered by one", 3, 1,
         {C("S5"), C("S10"), C("SK")}, {C("BJ"), C2("S5"), C2("S10"), C2("SK"), C("D8")},
         {C2("S5"), C2("S10"), C2("SK")}, 1},
        {"trump five-ten-king: a held-back copy outranks another played trump", 3, 1,
         {C("S5"), C("S10"), C("SK")}, {C("SJ"), C2("SJ"), C("SA"), C("S4")},
         {C("SJ"), C("SA"), C("S4")}, 0},
        {"a plain five-ten-king asks only for the suit", 3, 1,
         {C("C5"), C("C10"), C("CK")}, {C("C4"), C("C6"), C("C7"), C("CA")}, {C("C4"), C("C6"), C("C7")}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each row, so no lead or trump carries over from the row before.
        TrickTable rules;
        rules.Trump(c.trump, c.level);
        rules.Lead(0, c.lead);
        EXPECT_EQ(rules.Follows(c.hand, c.play), c.legal);
    }
}

// Under the standard options a hint takes the first cards of the led suit as they stand in the
// hand. Against a pair of clubs, the hand D4 C6 S7 C8 CA S9 gives C6 and C8 and leaves the ace;
// fillers are taken the same way, even when the first one is a trump.
TEST(Follow, PickFollowsTheHandOrder) {
    TrickTable rules;
    rules.Trump(3, 1);
    rules.Lead(0, {C("C9"), C2("C9")});
    Cards hand = {C("D4"), C("C6"), C("S7"), C("C8"), C("CA"), C("S9")};
    EXPECT_EQ(rules.Pick(hand), (Cards{C("C6"), C("C8")}));
    // Short in the suit: all of it, then other cards in hand order.
    EXPECT_EQ(rules.Pick({C("S7"), C("C8"), C("D4")}), (Cards{C("C8"), C("S7")}));
}

// This lead is the exception to hand order: the hint must satisfy the stricter rule that
// CheckFollow applies to a trump five-ten-king. Taking S3, S4 and S6 from the front of the hand
// would be refused while the jokers are held.
TEST(Follow, PickAgainstTrumpFiveTenKingTakesTheHighestTrumps) {
    TrickTable rules;
    rules.Trump(3, 1);
    rules.Lead(0, {C("S5"), C("S10"), C("SK")});
    // Hand order lists low trumps first; a hint that followed it would hold back the jokers.
    Cards hand = {C("S3"), C("S4"), C("S6"), C("SJ"), C2("SJ"), C("BJ"), C("D8")};
    Cards picked = rules.Pick(hand);
    // Only the choice of cards matters here, not their order. Sorted by code the jokers read 104,
    // 105, 106, which puts the second small joker after the big one.
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (Cards{C("SJ"), C("BJ"), C2("SJ")}));
    // Ties the hint to the legality check, so the two cannot drift apart for this lead.
    EXPECT_EQ(rules.Follows(hand, picked), 1);
    // With no more trumps than the lead, the plain rule already plays them all.
    EXPECT_EQ(rules.Pick({C("D8"), C("S3"), C("C4")}), (Cards{C("S3"), C("D8"), C("C4")}));
}

// A throw is several components of one suit led together, and it stands only if no other chair can
// beat a part of it. No trick is set up, so chair 0's play is judged as a lead.
TEST(Throw, ValidationTable) {
    // Spades trump, level "2"; chair 0 leads clubs.
    struct Case {
        const char* what;
        Cards lead;
        Cards others;  // chair 1's hand
        // 1 when the lead stands, -1 when a throw fails and is cut down to the forced cards, 0
        // when the cards are no legal lead at all.
        int result;
        // Compared for rows that fail or are refused; a refused lead must leave the list empty.
        // For a standing lead only the number of cards is checked. In the row CA CQ C9 against CK
        // CJ, both the queen and the nine are beaten, and the nine is forced because it is the
        // lower.
        Cards forced;
    } cases[] = {
        {"unbeaten throw stands", {C("CA"), C("CK")}, {C("C9"), C("D4")}, 1, {}},
        {"an equal copy does not beat", {C("CA"), C("CK")}, {C2("CK"), C("D4")}, 1, {}},
        {"a higher card beats: the lowest beaten kind is forced",
         {C("CA"), C("CQ"), C("C9")},
         {C("CK"), C("CJ")},
         -1,
         {C("C9")}},
        {"a pair and a single, the single beaten", {C("CA"), C2("CA"), C("C10")}, {C("CJ")}, -1, {C("C10")}},
        {"a trump elsewhere does not beat a plain throw", {C("CA"), C("CK")}, {C("BJ"), C("S9")}, 1, {}},
        {"two play suits are no throw", {C("CA"), C("DK")}, {C("C3")}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrickTable rules;
        rules.Trump(3, 1);
        Cards thrower = c.lead;
        // One card beyond the lead, so that the lead is not the thrower's whole hand.
        thrower.push_back(C("H3"));
        // Chairs 2 and 3 get one heart each, which cannot beat clubs, so the outcome depends on
        // chair 1 alone.
        rules.Hands({thrower, c.others, {C("H4")}, {C("H6")}});
        int forced[PLAY_LIST_SIZE];
        EXPECT_EQ(rules.Validate(0, c.lead, forced), c.result);
        Cards got;
        for (int card : forced)
            if (card >= 0) got.push_back(card);
        if (c.result == 1)
            EXPECT_EQ(got.size(), c.lead.size());
        else
            EXPECT_EQ(got, c.forced);
        // The counter rises once for a failed throw and never for a refused lead.
        EXPECT_EQ(rules.GetFailedThrows(0), c.result == -1 ? 1 : 0);
        // The option word must read the same after all three outcomes, including the early
        // refusal, because later rule questions on the same table depend on it.
        EXPECT_EQ(rules.GetOptionWord(), STANDARD_RULES_OPTIONS);
    }
}

// The list, its count and the chair arrive together from a peer, so each has to be checked against
// the others and against the hand before the play is accepted.
TEST(Validate, HostRefusesWhatThePeerCannotPlay) {
    TrickTable rules;
    rules.Trump(3, 1);
    rules.Hands({{C("C3"), C("C4"), C("D9")}, {C("H9")}, {C("H4")}, {C("H6")}});
    int out[PLAY_LIST_SIZE];
    Cards play = List({C("C3")}, PLAY_LIST_SIZE);
    EXPECT_EQ(rules.ValidatePlay(0, play.data(), 1, out), 1);
    EXPECT_EQ(rules.ValidatePlay(0, play.data(), 2, out), 0);  // count does not match the list
    EXPECT_EQ(rules.ValidatePlay(0, play.data(), 0, out), 0);
    // Like the count of 0 before it, 34 disagrees with a list that names one card.
    EXPECT_EQ(rules.ValidatePlay(0, play.data(), 34, out), 0);
    EXPECT_EQ(rules.ValidatePlay(1, play.data(), 1, out), 0);  // not the chair's card
    EXPECT_EQ(rules.ValidatePlay(7, play.data(), 1, out), 0);  // no such chair
    EXPECT_EQ(rules.ValidatePlay(-1, play.data(), 1, out), 0);
    // Card codes run from 0 to 107, so 200 names no card.
    Cards bogus = List({200}, PLAY_LIST_SIZE);
    EXPECT_EQ(rules.ValidatePlay(0, bogus.data(), 1, out), 0);
    // The same code twice is one physical card played twice. A real pair of threes would be this
    // code and the one 13 above it.
    Cards twice = List({C("C3"), C("C3")}, PLAY_LIST_SIZE);
    EXPECT_EQ(rules.ValidatePlay(0, twice.data(), 2, out), 0);
    // A refused play leaves no card in the output, so a caller cannot take up a forced play by
    // mistake.
    EXPECT_EQ(CountCardIds(out, PLAY_LIST_SIZE), 0);
}

TEST(Validate, OptionWordIsTheEnginesAgainAfterwards) {
    TrickTable rules;
    rules.Trump(3, 1);
    rules.Hands({{C("C5"), C("C6"), C("D9")}, {C("CK")}, {C("H4")}, {C("H6")}});
    // The king in chair 1's hand beats both the five and the six, so this throw fails; the next
    // call mixes two suits and is refused. Both ways out must restore the options.
    EXPECT_EQ(rules.Validate(0, {C("C5"), C("C6")}), -1);
    EXPECT_EQ(rules.Validate(0, {C("C5"), C("D9")}), 0);
    EXPECT_EQ(rules.GetOptionWord(), STANDARD_RULES_OPTIONS);
    // Throws are still allowed as leads for later questions.
    int lead[2] = {C("C5"), C("C6")};
    EXPECT_EQ(rules.GetLeadType(lead, 2, 3, 1), PT_THROW);
}

// CheckThrowVersus gets the cards held elsewhere as counts per kind. Whether it uses them depends
// on the options, and one other club, the king, is enough to show the difference against a thrown
// queen and nine.
TEST(Throw, CheckThrowVersus) {
    int others[KIND_VECTOR_SIZE] = {};
    TrickTable standard;
    int higher[1] = {C("CK")};
    standard.CardsToKinds(higher, 1, others);
    int sameSuit[2] = {C("CQ"), C("C9")};
    int mixed[2] = {C("CQ"), C("D9")};
    // The standard options never look at the other cards.
    EXPECT_EQ(standard.CheckThrowVersus(others, sameSuit, 2, 3, 1), PT_THROW);
    // Two suits are refused whatever the others hold, since that depends on the thrown cards
    // alone.
    EXPECT_EQ(standard.CheckThrowVersus(others, mixed, 2, 3, 1), 0);
    int single[1] = {C("CQ")};
    EXPECT_EQ(standard.CheckThrowVersus(others, single, 1, 3, 1), PT_SINGLE);

    // Clearing this bit, not setting it, is what makes the call compare the throw with the other
    // cards. The same queen and nine that passed above are now beaten by the king.
    TrickTable checking(STANDARD_RULES_OPTIONS & ~OPT_THROW_OTHERS_ONLY);
    EXPECT_EQ(checking.CheckThrowVersus(others, sameSuit, 2, 3, 1), 0);
    int top[2] = {C("CA"), C("CK")};
    // These counts deliberately include the throw itself. Left in, the thrown ace would beat the
    // thrown king and no such throw could stand.
    int withLead[KIND_VECTOR_SIZE] = {};
    checking.CardsToKinds(top, 2, withLead);  // the lead's own cards are taken out first
    EXPECT_EQ(checking.CheckThrowVersus(withLead, top, 2, 3, 1), PT_THROW);
}

// AutoPlay reads the chair from the record and fills in the cards, their count and their type.
// With hearts trump, the club "3" and "5" are ordinary clubs here.
TEST(AutoPlay, LeaderPlaysTheFirstHeldCardFollowerFollows) {
    TrickTable rules;
    rules.Trump(2, 1);
    rules.Hands({{C("D9"), C("C3"), C("C4")}, {C("H9"), C("C5"), C2("C5"), C("C6")}, {C("H4")}, {C("H6")}});
    PLAY_RECORD record{};
    record.head.chairNo = 0;
    ASSERT_EQ(rules.AutoPlay(&record), 1);
    EXPECT_EQ(record.cardCount, 1);
    EXPECT_EQ(record.playType, PT_SINGLE);
    EXPECT_EQ(record.cards[0], C("D9"));
    EXPECT_EQ(record.cards[1], -1);

    // Two different clubs are a throw, so chair 1 must give two clubs. It skips H9 and takes the
    // first two it holds, C5 and its copy.
    rules.Lead(0, {C("C3"), C("C4")});
    record.head.chairNo = 1;
    ASSERT_EQ(rules.AutoPlay(&record), 1);
    EXPECT_EQ(record.cardCount, 2);
    EXPECT_EQ(record.cards[0], C("C5"));
    EXPECT_EQ(record.cards[1], C2("C5"));
    // The type describes the follower's own cards, which happen to be a pair, not the throw they
    // answer.
    EXPECT_EQ(record.playType, PT_PAIR);
    EXPECT_EQ(PlayRecordWireSize(record.cardCount), 112u);

    // The record still holds the two cards of the play before, so a refusal has to reset the count
    // itself.
    record.head.chairNo = 9;
    EXPECT_EQ(rules.AutoPlay(&record), 0);
    EXPECT_EQ(record.cardCount, 0);
}

// A store sorts its combos by bucket: 0 for singles, 1 for tuples such as a pair, 2 for tractors.
// BuildCombos returns the number of cards placed, here a tractor of four and a single, 5 in all.
TEST(Combos, BuildSplitsTractorsTuplesAndSingles) {
    TrickTable rules;
    int cards[5] = {C("C9"), C2("C9"), C("C10"), C2("C10"), C("CJ")};
    int kinds[KIND_VECTOR_SIZE] = {};
    rules.CardsToKinds(cards, 5, kinds);
    CComboStore store;
    EXPECT_EQ(rules.BuildCombos(kinds, 1, store, 3, 1), 5);
    EXPECT_EQ(store.buckets[2].size(), 1u);
    // Both pairs went into the tractor, so none is listed as a pair of its own.
    EXPECT_EQ(store.buckets[1].size(), 0u);
    EXPECT_EQ(store.buckets[0].size(), 1u);
    EXPECT_EQ(rules.HasCombo(store, 2, 2), 1);
    // A pair is still found although the pair bucket is empty, because the tractor contains one.
    // The next question asks for a run of three pairs and finds none.
    EXPECT_EQ(rules.HasCombo(store, 1, 2), 1);
    EXPECT_EQ(rules.HasCombo(store, 3, 2), 0);
    EXPECT_EQ(rules.CountCombosAtLeast(store, 2), 2);

    // Taking one pair out of the tractor leaves a pair and the single.
    int part[KIND_VECTOR_SIZE];
    // Five cards less the pair taken leaves 3. What remains of the tractor must move to the pair
    // bucket, since one pair is no longer a run.
    EXPECT_EQ(rules.TakeComboOfLength(store, 1, 2, part, 1, 3, 1), 1);
    EXPECT_EQ(rules.CountComboCards(store), 3);
    EXPECT_EQ(store.buckets[1].size(), 1u);
    // The counts still describe all five cards, and the store has only three of them left.
    EXPECT_EQ(rules.CombosCover(store, kinds), 0);
    int sum[KIND_VECTOR_SIZE] = {};
    EXPECT_EQ(rules.SumCombos(store, sum), 3);
    // Taking the store's own three cards away leaves nothing to rebuild, hence 0.
    EXPECT_EQ(rules.RebuildCombosWithout(store, sum, 1, 3, 1), 0);
    EXPECT_EQ(rules.FreeCombos(store), 1);
}

// The same lead and hand as the "pair answered by two singles" row of the legality table. Two
// singles are legal there and refused here, so the option alone makes the difference.
TEST(Combos, PatternFollowWhenTheOptionIsOn) {
    TrickTable rules(STANDARD_RULES_OPTIONS | OPT_FOLLOW_PATTERN);
    rules.Trump(3, 1);
    rules.Lead(0, {C("D9"), C2("D9")});
    Cards hand = {C("D7"), C2("D7"), C("D8"), C("C4")};
    EXPECT_EQ(rules.Follows(hand, {C("D7"), C("D8")}), 0);  // holds a pair: must play it
    EXPECT_EQ(rules.Follows(hand, {C("D7"), C2("D7")}), 1);
    EXPECT_EQ(rules.Pick(hand), (Cards{C("D7"), C2("D7")}));
}

// The result is -1 when trumps repeat the shape of the plain throw, here a pair and a single, and
// 1 when they do not. The type and kinds then describe the pair, the largest component of the
// trumping play.
TEST(FollowPattern, TrumpsAgainstAPlainThrow) {
    TrickTable rules;
    int lead[3] = {C("CA"), C2("CA"), C("C10")};
    int ruff[3] = {C("S4"), C2("S4"), C("S7")};
    int broken[3] = {C("S4"), C("S6"), C("S7")};
    int kinds[KIND_VECTOR_SIZE], type = 0;
    EXPECT_EQ(rules.CheckFollowPattern(3, lead, PT_THROW, ruff, PT_THROW, kinds, &type, 3, 1), -1);
    EXPECT_EQ(type, PT_PAIR);
    EXPECT_EQ(kinds[rules.GetCardKind(C("S4"))], 2);
    EXPECT_EQ(rules.CheckFollowPattern(3, lead, PT_THROW, broken, PT_THROW, kinds, &type, 3, 1), 1);
    // The right shape is not enough: these diamonds are neither trump nor the led suit.
    int plain[3] = {C("D4"), C2("D4"), C("D7")};
    EXPECT_EQ(rules.CheckFollowPattern(3, lead, PT_THROW, plain, PT_THROW, kinds, &type, 3, 1), 1);
}

// ---- over many random deals: every hint and every automatic play is legal ----

class RandomTables : public testing::Test {
protected:
    // Engine and test draw from one global generator. The one it replaces is kept and put back in
    // TearDown, so other tests do not run on a generator that has been destroyed.
    void SetUp() override { m_previous = SetRulesRandom(&m_random); }
    void TearDown() override { SetRulesRandom(m_previous); }
    // A fixed seed makes a failing deal come up again on the next run. One more or one fewer draw
    // anywhere changes all the deals after it.
    CSeededRulesRandom m_random{20261219};
    IRulesRandom* m_previous = nullptr;
};

// A lead the leader may make: a single, a pair, a tractor, a throw (its forced part when it
// fails) or, when held, a trump five-ten-king.
Cards ChooseLead(TrickTable& rules, int leader, const Cards& hand, int trump, int level) {
    // The suit is taken from a random card of the hand, which must not be empty. At least that
    // card matches, so the list built next has something to lead. It also makes long suits more
    // likely.
    int suit = rules.GetPlaySuit(hand[RandomBelow(static_cast<int>(hand.size()))], trump, level);
    Cards ofSuit;
    for (int card : hand)
        if (rules.GetPlaySuit(card, trump, level) == suit) ofSuit.push_back(card);
    int kinds[KIND_VECTOR_SIZE] = {};
    rules.CardsToKinds(ofSuit.data(), static_cast<int>(ofSuit.size()), kinds);
    int part[KIND_VECTOR_SIZE];
    Cards lead;
    // The search functions answer in kinds, which do not say which of two copies is meant. This
    // turns them into card codes the leader holds, so the hands must already be on the table.
    auto realCards = [&](const int* want) {
        int out[PLAY_LIST_SIZE];
        rules.PickCardsForKinds(want, out, leader);
        Cards cards;
        for (int card : out)
            if (card >= 0) cards.push_back(card);
        return cards;
    };
    // A draw of 0 has no case and leads a single. So does a search that finds nothing, by way of
    // the break.
    switch (RandomBelow(5)) {
        case 1:
            if (rules.FindTuple(2, kinds, suit, part, 0, trump, level)) return realCards(part);
            break;
        case 2: {
            int length = 0;
            if (rules.FindTractor(2, 2, kinds, suit, part, 0, &length, trump, level)) return realCards(part);
            break;
        }
        case 3: {
            // Takes 2 to 5 cards, but no more than the suit has; with one card left this becomes a
            // plain single.
            int n = std::min<int>(static_cast<int>(ofSuit.size()), 2 + RandomBelow(4));
            Cards throwCards(ofSuit.begin(), ofSuit.begin() + n);
            int forced[PLAY_LIST_SIZE];
            // The throw is judged as a lead, so the table must be at the start of a trick when
            // this function is called.
            int result = rules.Validate(leader, throwCards, forced);
            if (result == -1) {
                Cards forcedCards;
                for (int card : forced)
                    if (card >= 0) forcedCards.push_back(card);
                return forcedCards;
            }
            return throwCards;
        }
        case 4:
            // Trump 4 is none of the four card suits, so it has no five, ten and king of its own.
            if (trump < 4) {
                int held[KIND_VECTOR_SIZE] = {};
                rules.CardsToKinds(hand.data(), static_cast<int>(hand.size()), held);
                // A kind is suit * 14 + face, with faces counted from 1 for "2". For spades this
                // gives 46, 51 and 54.
                int five = trump * 14 + 4, ten = trump * 14 + 9, king = trump * 14 + 12;
                if (held[five] && held[ten] && held[king]) {
                    int want[KIND_VECTOR_SIZE] = {};
                    want[five] = want[ten] = want[king] = 1;
                    return realCards(want);
                }
            }
            break;
    }
    return {ofSuit[RandomBelow(static_cast<int>(ofSuit.size()))]};
}

// Each deal checks one automatic lead, then one chosen lead answered by the three other chairs.
// Hints are checked with CheckFollow and automatic plays with the host's full validation, so
// picking and checking must agree.
TEST_F(RandomTables, EveryHintAndAutomaticPlayIsLegal) {
    int checkedFollows = 0, fiveTenKingLeads = 0;
    for (int deal = 0; deal < 1000; ++deal) {
        TrickTable rules;
        int trump = RandomBelow(5), level = RandomBelow(13) + 1;
        rules.Trump(trump, level);
        CDWordArray order;
        RandomPermutation(order, 108, 0);
        // Hands of random sizes, as deep into a hand as the position is.
        int size = 1 + RandomBelow(25);
        std::vector<Cards> hands(4);
        // Dealt in rotation, so all four hands have the same size. The largest deal uses 4 * 25 =
        // 100 of the 108 cards.
        for (int i = 0; i < 4 * size; ++i) hands[i % 4].push_back(static_cast<int>(order[i]));
        rules.Hands(hands);
        int leader = RandomBelow(4);
        SCOPED_TRACE(testing::Message() << "deal " << deal << " trump " << trump << " level " << level);

        // Makes both the automatic lead and the throws inside ChooseLead count as leads. The Lead
        // call further down ends this state.
        rules.NewTrick();
        PLAY_RECORD record{};
        record.head.chairNo = leader;
        ASSERT_EQ(rules.AutoPlay(&record), 1);
        Cards autoLead(record.cards, record.cards + record.cardCount);
        ASSERT_EQ(rules.Validate(leader, autoLead), 1);

        Cards lead = ChooseLead(rules, leader, hands[leader], trump, level);
        if (lead.size() > static_cast<size_t>(size)) continue;
        int leadKinds[KIND_VECTOR_SIZE] = {};
        rules.CardsToKinds(lead.data(), static_cast<int>(lead.size()), leadKinds);
        // With exactly three cards, a lead that contains the five, ten and king of trumps is that
        // combination and nothing more.
        if (lead.size() == 3 && trump < 4 && CMavoRules::IsFiveTenKing(leadKinds, trump)) ++fiveTenKingLeads;
        rules.Lead(leader, lead);
        // Every follower answers the lead itself; the plays of the others are not put on the
        // table, so the three checks are independent of each other.
        for (int follower = 0; follower < 4; ++follower) {
            if (follower == leader) continue;
            if (hands[follower].size() < lead.size()) continue;
            SCOPED_TRACE(testing::Message() << "follower " << follower);
            Cards hint = rules.Pick(hands[follower]);
            ASSERT_EQ(hint.size(), lead.size());
            EXPECT_EQ(rules.Follows(hands[follower], hint), 1);
            // A fresh record, so cards left from the previous chair cannot pass for this chair's
            // play.
            record = PLAY_RECORD{};
            record.head.chairNo = follower;
            ASSERT_EQ(rules.AutoPlay(&record), 1);
            Cards played(record.cards, record.cards + record.cardCount);
            EXPECT_EQ(rules.Validate(follower, played), 1);
            // The type is worked out again from the cards alone and must match what AutoPlay
            // stored.
            int expectedType = rules.GetPlayType(record.cards, PLAY_RECORD_MAX_CARDS, trump, level);
            EXPECT_EQ(record.playType, expectedType);
            ++checkedFollows;
        }
    }
    // At most three follows per deal, 3000 in all. The two floors make sure the loop really tested
    // follows and the rare five-ten-king leads instead of passing on skipped deals.
    EXPECT_GT(checkedFollows, 2000);
    EXPECT_GT(fiveTenKingLeads, 0);
}

}  // namespace

namespace {

// Outside validation the game's forced play is the throw's own component that holds its lowest kind.
TEST(Throw, ForcedPlayByComponentUnderTheStandardOptions) {
    struct Case {
        const char* what;
        Cards throwCards, forced;
    } cases[] = {
        {"the single is the lowest", {C("CA"), C2("CA"), C("C9")}, {C("C9")}},
        {"the pair holds the lowest kind", {C("CA"), C("CK"), C2("CK")}, {C("CK"), C2("CK")}},
        {"a tractor holds it",
         {C("CA"), C("C9"), C2("C9"), C("C10"), C2("C10")},
         {C("C9"), C2("C9"), C("C10"), C2("C10")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrickTable rules;
        rules.Trump(3, 1);
        // The other chairs hold one heart each and nothing that beats clubs, so the expected cards
        // follow from the throw alone.
        rules.Hands({c.throwCards, {C("H4")}, {C("H6")}, {C("H8")}});
        Cards list = c.throwCards;
        list.resize(PLAY_LIST_SIZE, -1);
        int out[PLAY_LIST_SIZE];
        ASSERT_EQ(rules.CheckThrowCards(list.data(), 0, rules.KindRows(), 1, out, 3, 1), 1);
        Cards got;
        for (int card : out)
            if (card >= 0) got.push_back(card);
        // Both sides are sorted because the order in which the component is listed is not part of
        // the rule.
        std::sort(got.begin(), got.end());
        Cards want = c.forced;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

}  // namespace
