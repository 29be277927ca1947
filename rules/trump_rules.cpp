/*
 * Classifies cards and plays and compares them under a trump suit and level that the caller passes
 * in. Card lists become kind vectors, counts indexed by suit * 14 + face, and the type and
 * comparison methods work on those. Trump membership feeds the order of two kinds, that order and
 * the next-kind tests feed tractor detection, and the play types found there steer the comparison
 * of whole plays. Besides the arguments, the rules depend on option bits and the minimum tractor
 * lengths. The reset code alone here writes the hand's calling and trick state.
 */
#include "rules/trump_rules.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSuitJokers = 4;
// Shares the value of the joker suit, so with no trump suit the level cards map to play suit 4,
// where the jokers already belong.
constexpr int kNoTrump = 4;

}  // namespace

CTrumpRules::CTrumpRules(int tableNo, int stakeBase, int scoreUnit, int chairCount, int options,
                         int spareParam, int chairCounterLimit, int cardCount, int deckCount,
                         int maxHandCards, int bottomCount, int kindCount, int kindStride, int shortKindCount,
                         const int* tractorMinRun, int firstPlaySeconds, int recordParamA, int recordParamB,
                         int instantWinBid, int instantWinLowBid, int defaultBid, int recordParamC,
                         int recordParamD, int levelStepPoints, int attackerThreshold, int startLevel,
                         int topLevel)
    : CCardRules(tableNo, stakeBase, scoreUnit, chairCount, options, spareParam, chairCounterLimit, cardCount,
                 deckCount, maxHandCards, bottomCount, kindCount, kindStride, shortKindCount, tractorMinRun,
                 firstPlaySeconds, recordParamA, recordParamB, instantWinBid, instantWinLowBid, defaultBid),
      m_recordParamC(recordParamC),
      m_recordParamD(recordParamD),
      m_levelStepPoints(levelStepPoints),
      m_attackerThreshold(attackerThreshold),
      m_startLevel(startLevel),
      m_topLevel(topLevel) {
    // The initializer list sets only the configuration, so this full reset gives the levels, calls
    // and trick fields their first values. A virtual call from a constructor would not reach a
    // derived override, so a subclass must reset its own state itself.
    CTrumpRules::Reset(1);
}

CTrumpRules::~CTrumpRules() = default;

// Clears the state of one hand, and with full set also what outlives a hand: the trump suit and
// level, the least rank and every chair's level. Passing 1 between hands would therefore lose the
// players' progress.
void CTrumpRules::ResetTrumpState(int full) {
    if (full) {
        m_leastRank = 0;
        m_trumpSuit = 0;
        m_trumpLevel = 0;
        std::fill(m_levels, m_levels + MAX_CHAIRS, 0);
    }
    m_giveUpCount = 0;
    // Chair 0 is a real chair, so "nobody" has to be -1 here and in m_playChair.
    m_bestCaller = -1;
    m_shownCount = 0;
    m_decisiveCard = -1;
    // A byte-wise clear is valid only while CALL_RECORD stays a plain data struct.
    std::memset(m_calls, 0, sizeof(m_calls));
    m_trickWinner = 0;
    m_leadCount = 0;
    m_leadSuit = 0;
    std::fill(m_playChair, m_playChair + MAX_CHAIRS, -1);
    std::fill(m_playType, m_playType + MAX_CHAIRS, 0);
    // Empty slots hold -1 because 0 is a real card, suit 0 face 1. The two-dimensional array is
    // filled as one contiguous block.
    std::fill(&m_playCards[0][0], &m_playCards[0][0] + MAX_CHAIRS * PLAY_LIST_SIZE, -1);
}

int CTrumpRules::Reset(int full) {
    CCardRules::Reset(full);
    ResetTrumpState(full);
    return 1;
}

int CTrumpRules::EnterPlaying() {
    return SetStatus(TS_PLAYING | TS_CALLING);
}

// Gives one card code for a suit and face, or -1 if they name no card. Suits start 26 codes apart
// and the jokers follow at 104 and 105: suit 2 face 5 gives 2 * 26 + 4 = 56.
int CTrumpRules::MakeCard(int suit, int face) {
    if (suit == kSuitJokers) return face == 1 || face == 2 ? 104 + face - 1 : -1;
    if (suit < 0 || suit > 3 || face < 1 || face > 13) return -1;
    return suit * 26 + face - 1;
}

// Faces count from the "2" as face 1 up to the ace as face 13, so face 4 is the "5", face 9 the
// "10" and face 12 the king. Jokers are excluded first, since their faces are numbered separately.
int CTrumpRules::GetCardPoints(int card) {
    if (!IsCardCode(card) || GetSuit(card) == kSuitJokers) return 0;
    int face = GetFace(card);
    if (face == 4) return 5;
    if (face == 9 || face == 12) return 10;
    return 0;
}

// Rejects the holes in the numbering: kinds 14, 28, 42 and 56 have face 0 and stand for no card.
// The jokers are 57 and 58, the highest valid kinds.
bool CTrumpRules::IsValidKind(int kind) {
    if (kind < 1 || kind >= KIND_VECTOR_SIZE) return false;
    int suit = kind / 14, face = kind % 14;
    if (suit == kSuitJokers) return face == 1 || face == 2;
    return suit < kSuitJokers && face >= 1 && face <= 13;
}

void CTrumpRules::ListToKinds(const int* cards, int n, int* kinds) {
    // The size is spelled out because kinds is only a pointer here; the caller must supply
    // KIND_VECTOR_SIZE entries.
    std::memset(kinds, 0, sizeof(int) * KIND_VECTOR_SIZE);
    CardsToKinds(cards, n, kinds);
}

int CTrumpRules::CompareSuits(int suitA, int suitB) {
    if (suitA == suitB) return 0;
    return suitA < suitB ? -1 : 1;
}

// ---- trump membership and play suit ----

int CTrumpRules::IsFixedTrump(int suit, int face, int run, int trumpSuit, int level) {
    if (suit == kSuitJokers) return 1;
    if (face != level) return 0;
    // Under the run flag the level card of the trump suit takes its place among the suit's cards.
    if (run && (m_options & OPT_LEVEL_ORDER) && suit == trumpSuit) return 0;
    return 1;
}

int CTrumpRules::IsTrump(int suit, int face, int trumpSuit, int level) {
    return IsFixedTrump(suit, face, 0, trumpSuit, level) || suit == trumpSuit;
}

int CTrumpRules::IsOffSuitLevelCard(int suit, int face, int run, int trumpSuit, int level) {
    return face == level && suit != trumpSuit && suit != kSuitJokers &&
           IsFixedTrump(suit, face, run, trumpSuit, level);
}

// Level cards and jokers leave their printed suit and count as trump. With trump suit 2 and level
// 5, kind 5 (suit 0, face 5) plays as suit 2, while kind 6 stays in suit 0.
int CTrumpRules::GetKindPlaySuit(int kind, int trumpSuit, int level) {
    if (!IsValidKind(kind)) return -1;
    int suit = kind / 14, face = kind % 14;
    return IsFixedTrump(suit, face, 0, trumpSuit, level) ? trumpSuit : suit;
}

int CTrumpRules::GetPlaySuit(int card, int trumpSuit, int level) {
    if (!IsCardCode(card)) return -1;
    return GetKindPlaySuit(GetCardKind(card), trumpSuit, level);
}

int CTrumpRules::CountPlaySuits(const int* cards, int n, int trumpSuit, int level) {
    // Five slots, because play suit 4 occurs when there is no trump suit.
    bool seen[5] = {};
    int count = 0;
    for (int i = 0; i < n; ++i) {
        int suit = GetPlaySuit(cards[i], trumpSuit, level);
        if (suit < 0 || suit > 4 || seen[suit]) continue;
        seen[suit] = true;
        ++count;
    }
    return count;
}

// Returns the play suit shared by all kinds present. An empty vector, an invalid kind and a mix of
// suits all give -1, so callers cannot tell these cases apart.
int CTrumpRules::GetSingleSuit(const int* kinds, int trumpSuit, int level) {
    int single = -1;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        if (kinds[k] == 0) continue;
        int suit = GetKindPlaySuit(k, trumpSuit, level);
        if (suit < 0) return -1;
        if (single == -1)
            single = suit;
        else if (suit != single)
            return -1;
    }
    return single;
}

int CTrumpRules::CountSuitCards(const int* kinds, int suit, int trumpSuit, int level) {
    int count = 0;
    // 58 is the big joker, 4 * 14 + 2, the last kind that can hold a card.
    for (int k = 1; k <= 58; ++k) {
        if (kinds[k] == 0 || !IsValidKind(k)) continue;
        if (GetKindPlaySuit(k, trumpSuit, level) == suit) count += kinds[k];
    }
    return count;
}

int CTrumpRules::CountSuitCardsOfList(const int* cards, int n, int suit, int trumpSuit, int level) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (IsCardCode(cards[i]) && GetPlaySuit(cards[i], trumpSuit, level) == suit) ++count;
    return count;
}

// ---- order ----

CTrumpRules::KindInfo CTrumpRules::Describe(int kind, int run, int trumpSuit, int level) {
    KindInfo info{kind / 14, kind % 14, false, false};
    info.fixed = IsFixedTrump(info.suit, info.face, run, trumpSuit, level);
    info.trump = info.fixed || info.suit == trumpSuit;
    return info;
}

// Ranks two kinds: trump over plain, fixed trumps over the rest of the trump suit, then by the
// helper for that group. Identical kinds give 0 before firstWins is looked at, and so do two equal
// invalid values such as -1 and -1.
int CTrumpRules::CompareKinds(int kindA, int kindB, int firstWins, int run, int trumpSuit, int level) {
    if (kindA == kindB) return 0;
    if (!IsValidKind(kindA) || !IsValidKind(kindB)) return -2;
    KindInfo a = Describe(kindA, run, trumpSuit, level), b = Describe(kindB, run, trumpSuit, level);
    if (a.trump && b.trump) {
        if (a.fixed && b.fixed)
            return CompareTrumpKinds(a.suit, a.face, b.suit, b.face, firstWins, run, trumpSuit, level);
        if (a.fixed) return 1;
        if (b.fixed) return -1;
        // Both are trumps without being fixed, so both belong to the trump suit and the face alone
        // decides.
        return CompareFaces(a.suit, a.face, b.suit, b.face, firstWins, run, trumpSuit, level);
    }
    if (a.trump) return 1;
    if (b.trump) return -1;
    return ComparePlainKinds(a.suit, a.face, b.suit, b.face, firstWins, run, trumpSuit, level);
}

int CTrumpRules::CompareCards(int cardA, int cardB, int firstWins, int run, int trumpSuit, int level) {
    return CompareKinds(GetCardKind(cardA), GetCardKind(cardB), firstWins, run, trumpSuit, level);
}

// Gives lists an order in which cards that compare equal are still separated by suit where their
// suits differ.
int CTrumpRules::CompareCardsThenSuit(int cardA, int cardB, int trumpSuit, int level) {
    int result = CompareCards(cardA, cardB, 0, 0, trumpSuit, level);
    if (result != 0) return result;
    return CompareSuits(CardSuit(cardA), CardSuit(cardB));
}

int CTrumpRules::CompareTrumpKinds(int suitA, int faceA, int suitB, int faceB, int firstWins, int run,
                                   int trumpSuit, int level) {
    bool levelOrder = run && (m_options & OPT_LEVEL_ORDER);
    if (levelOrder && (suitA == kSuitJokers || (suitA == trumpSuit && faceA == level))) return -2;
    if (suitA == suitB && faceA == faceB) return firstWins ? 1 : 0;
    // Big joker, small joker, the trump suit's level card, then the other level cards as equals.
    auto rank = [&](int suit, int face) {
        if (suit == kSuitJokers) return face == 2 ? 3 : 2;
        return suit == trumpSuit ? 1 : 0;
    };
    int rankA = rank(suitA, faceA), rankB = rank(suitB, faceB);
    // Only level cards outside the trump suit can tie here. The result is 1 whichever comes first,
    // so the standing card wins, but swapping the arguments does not flip the sign; sorting code
    // must not rely on that.
    if (rankA == rankB) return 1;
    return rankA > rankB ? 1 : -1;
}

int CTrumpRules::CompareFaces(int /*suitA*/, int faceA, int /*suitB*/, int faceB, int firstWins, int /*run*/,
                              int /*trumpSuit*/, int /*level*/) {
    if (faceA == faceB) return firstWins ? 1 : 0;
    return faceA > faceB ? 1 : -1;
}

int CTrumpRules::ComparePlainKinds(int suitA, int faceA, int suitB, int faceB, int firstWins, int /*run*/,
                                   int /*trumpSuit*/, int /*level*/) {
    if (suitA == suitB) {
        if (faceA == faceB) return 0;
        return faceA > faceB ? 1 : -1;
    }
    // Another suit never beats the card that stands.
    if (firstWins) return 1;
    // Without a standing card the suit number breaks the tie, which gives plain cards of different
    // suits a fixed order for sorting and for the highest and lowest searches.
    return CompareSuits(suitA, suitB);
}

// ---- sequences ----

int CTrumpRules::IsNextKind(int kindA, int kindB, int run, int trumpSuit, int level) {
    if (kindA == kindB) return 0;
    if (!IsValidKind(kindA) || !IsValidKind(kindB)) return 0;
    KindInfo a = Describe(kindA, run, trumpSuit, level), b = Describe(kindB, run, trumpSuit, level);
    if (a.trump && b.trump) {
        if (a.fixed && b.fixed) return IsNextTrumpKind(a.suit, a.face, b.suit, b.face, run, trumpSuit, level);
        if (!a.fixed && !b.fixed)
            return IsNextTrumpInSuit(a.suit, a.face, b.suit, b.face, run, trumpSuit, level);
        // Joins the trump suit's ordinary cards to the level cards above them. The top plain kind
        // is searched for rather than taken as the ace, because at level 13 the ace is itself a
        // level card and face 12 is the top.
        if (!a.fixed && b.fixed)
            return !(m_options & OPT_LEVEL_RUN) && kindA == GetTopPlainKind(run, trumpSuit, level) &&
                   IsOffSuitLevelCard(b.suit, b.face, run, trumpSuit, level);
        return 0;
    }
    if (!a.trump && !b.trump) return IsNextPlainInSuit(a.suit, a.face, b.suit, b.face, trumpSuit, level);
    return 0;
}

int CTrumpRules::IsNextTrumpKind(int suitA, int faceA, int suitB, int faceB, int run, int trumpSuit,
                                 int level) {
    bool smallJokerB = suitB == kSuitJokers && faceB == 1;
    if (suitA == kSuitJokers && faceA == 1 && suitB == kSuitJokers && faceB == 2) return 1;
    bool offSuitA = IsOffSuitLevelCard(suitA, faceA, run, trumpSuit, level);
    if (!(m_options & OPT_LEVEL_RUN)) {
        if (offSuitA && suitB == trumpSuit && faceB == level) return 1;
        // With no trump suit no level card outranks the others, so each of them sits directly
        // below the small joker.
        bool trumpLevelA =
            faceA == level && suitA != kSuitJokers && (suitA == trumpSuit || trumpSuit == kNoTrump);
        if (trumpLevelA && smallJokerB) return 1;
    }
    // Under the run flag with level order, the trump suit's level card has moved back among its
    // suit, so the off-suit level cards touch the small joker directly.
    if (run && (m_options & OPT_LEVEL_ORDER) && offSuitA && smallJokerB) return 1;
    return 0;
}

// True for the two faces around the level card: at level 5, faces 4 and 6.
int CTrumpRules::IsSkipOne(int faceA, int faceB, int level) {
    return faceB == level + 1 && faceA == level - 1;
}

int CTrumpRules::IsNextTrumpInSuit(int suitA, int faceA, int suitB, int faceB, int run, int trumpSuit,
                                   int level) {
    if (suitA != suitB) return 0;
    // Has to come before the search below, which steps over a fixed level card by itself and would
    // join faces 4 and 6 at level 5 even when OPT_NO_GAP_RUN forbids it.
    if (IsSkipOne(faceA, faceB, level)) return !(m_options & OPT_NO_GAP_RUN);
    return suitB * 14 + faceB == NextKindInTrumpSuit(suitA * 14 + faceA, run, trumpSuit, level);
}

int CTrumpRules::IsNextPlainInSuit(int suitA, int faceA, int suitB, int faceB, int trumpSuit, int level) {
    if (suitA != suitB) return 0;
    if (IsSkipOne(faceA, faceB, level)) return !(m_options & OPT_NO_GAP_RUN);
    return suitB * 14 + faceB == NextPlainKind(suitA * 14 + faceA, trumpSuit, level);
}

// Finds the next higher face of the same suit that is not trump, or -1 at the top. In the trump
// suit every card is trump, so the answer there is -1.
int CTrumpRules::NextPlainKind(int kind, int trumpSuit, int level) {
    if (!IsValidKind(kind)) return -1;
    int suit = kind / 14;
    if (suit == kSuitJokers) return -1;
    for (int face = kind % 14 + 1; face <= 13; ++face)
        if (!IsTrump(suit, face, trumpSuit, level)) return suit * 14 + face;
    return -1;
}

int CTrumpRules::NextKindInTrumpSuit(int kind, int run, int trumpSuit, int level) {
    if (trumpSuit < 0 || trumpSuit >= kNoTrump || !IsValidKind(kind)) return -1;
    for (int face = kind % 14 + 1; face <= 13; ++face)
        if (!IsFixedTrump(trumpSuit, face, run, trumpSuit, level)) return trumpSuit * 14 + face;
    return -1;
}

int CTrumpRules::GetTopPlainKind(int run, int trumpSuit, int level) {
    if (trumpSuit < 0 || trumpSuit >= kNoTrump) return -1;
    for (int face = 13; face >= 1; --face)
        if (!IsFixedTrump(trumpSuit, face, run, trumpSuit, level)) return trumpSuit * 14 + face;
    return -1;
}

// Only a result of exactly 1 replaces the best so far, so equal and incomparable kinds leave it
// alone. Off-suit level cards compare as 1 with each other, so the one with the larger index ends
// up chosen.
int CTrumpRules::GetHighestKind(const int* kinds, int run, int trumpSuit, int level) {
    int best = -1;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        if (kinds[k] == 0) continue;
        if (best == -1 || CompareKinds(k, best, 0, run, trumpSuit, level) == 1) best = k;
    }
    return best;
}

int CTrumpRules::GetLowestKind(const int* kinds, int run, int trumpSuit, int level) {
    int lowest = -1;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        if (kinds[k] == 0) continue;
        if (lowest == -1 || CompareKinds(k, lowest, 0, run, trumpSuit, level) == -1) lowest = k;
    }
    return lowest;
}

int CTrumpRules::GetLowestCard(const int* cards, int n, int run, int trumpSuit, int level) {
    int lowest = -1;
    for (int i = 0; i < n; ++i) {
        if (!IsCardCode(cards[i])) continue;
        if (lowest == -1 || CompareCards(cards[i], lowest, 0, run, trumpSuit, level) == -1) lowest = cards[i];
    }
    return lowest;
}

// ---- play types ----

int CTrumpRules::TupleTypeOfWidth(int width) {
    if (width == 2) return PT_PAIR;
    if (width == 3) return PT_TRIPLE;
    return 0;
}

int CTrumpRules::TractorTypeOfWidth(int width) {
    if (width == 2) return PT_TRACTOR;
    if (width == 3) return PT_TRIPLE_TRACTOR;
    return 0;
}

// Requires a single kind holding exactly width cards: two different single cards total 2 but are
// no pair.
int CTrumpRules::IsTuple(const int* kinds, int width) {
    int present = 0, total = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        if (kinds[k] == 0) continue;
        ++present;
        total += kinds[k];
    }
    return present == 1 && total == width;
}

// Checks for consecutive kinds of one play suit, each held exactly width times. A minRun of 0
// switches the shape off.
int CTrumpRules::IsTractor(const int* kinds, int minRun, int width, int trumpSuit, int level) {
    if (minRun == 0) return 0;
    int suit = GetSingleSuit(kinds, trumpSuit, level);
    if (suit == -1) return 0;
    int copy[KIND_VECTOR_SIZE];
    // Works on a copy, because the wrap rule removes the aces and the caller's vector must stay
    // intact.
    std::memcpy(copy, kinds, sizeof(copy));
    if ((m_options & OPT_WRAP_TRACTOR) && suit < 4 && copy[suit * 14 + 1] == width &&
        copy[suit * 14 + 13] == width && ((level != 1 && level != 13) || (m_options & OPT_LEVEL_ORDER))) {
        // "A" below "2": drop the aces and let the run start at the "2".
        copy[suit * 14 + 13] = 0;
        // The removed aces still count towards the length. With pairs of kinds 13, 1 and 2 and a
        // minimum of 3, kinds 1 and 2 remain and need a run of only 2.
        --minRun;
    }
    return IsTractorRun(copy, minRun, width, trumpSuit, level);
}

int CTrumpRules::IsTractorRun(const int* kinds, int minRun, int width, int trumpSuit, int level) {
    // Also protects the remainder below from a division by zero.
    if (width <= 0) return 0;
    int total = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) total += kinds[k];
    if (total < minRun * width || total % width != 0) return 0;
    int sorted[KIND_VECTOR_SIZE];
    int count = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        if (kinds[k] == 0) continue;
        if (kinds[k] != width) return 0;
        // Insertion by play order, since index order differs from it: with trump suit 2 and level
        // 5, kind 5 ranks above 41. Any result other than 1, including -2, moves past the entry,
        // so a big joker arriving after the small one is placed behind it.
        int at = 0;
        while (at < count && CompareKinds(sorted[at], k, 0, 1, trumpSuit, level) != 1) ++at;
        std::memmove(sorted + at + 1, sorted + at, sizeof(int) * static_cast<size_t>(count - at));
        sorted[at] = k;
        ++count;
    }
    if (count < minRun) return 0;
    // Every neighbouring pair must be adjacent under the run rules; one gap rejects the whole set.
    for (int i = 0; i + 1 < count; ++i)
        if (!IsNextKind(sorted[i], sorted[i + 1], 1, trumpSuit, level)) return 0;
    return 1;
}

int CTrumpRules::TupleTypeOf(const int* kinds) {
    for (int width = 1; width <= 3; ++width)
        if (IsTuple(kinds, width)) return width == 1 ? PT_SINGLE : TupleTypeOfWidth(width);
    return -1;
}

int CTrumpRules::TractorTypeOf(const int* kinds, int trumpSuit, int level) {
    // m_tractorMinRun is indexed by width, so entries 2 and 3 must exist.
    for (int width = 2; width <= 3; ++width)
        if (IsTractor(kinds, m_tractorMinRun[width], width, trumpSuit, level))
            return TractorTypeOfWidth(width);
    return 0;
}

// Tries the narrowest description first: tuple, then tractor, and a throw for whatever is left. An
// empty list gives 0. PT_THROW here says nothing about legality, as the cards may span several
// suits.
int CTrumpRules::GetPlayType(const int* cards, int n, int trumpSuit, int level) {
    int kinds[KIND_VECTOR_SIZE];
    ListToKinds(cards, n, kinds);
    if (std::all_of(kinds, kinds + KIND_VECTOR_SIZE, [](int c) { return c == 0; })) return 0;
    int type = TupleTypeOf(kinds);
    if (type > 0) return type;
    type = TractorTypeOf(kinds, trumpSuit, level);
    return type ? type : PT_THROW;
}

int CTrumpRules::GetLeadType(const int* cards, int n, int trumpSuit, int level) {
    int type = GetPlayType(cards, n, trumpSuit, level);
    // Tuples and tractors already lie in one play suit, so only a throw needs the option and suit
    // checks. Here 0 means the cards cannot be led.
    if (type != PT_THROW) return type;
    if (!(m_options & OPT_THROW)) return 0;
    int kinds[KIND_VECTOR_SIZE];
    ListToKinds(cards, n, kinds);
    return GetSingleSuit(kinds, trumpSuit, level) != -1 ? PT_THROW : 0;
}

// ---- comparing plays ----

int CTrumpRules::CompareTuples(const int* kindsA, const int* kindsB, int trumpSuit, int level) {
    auto first = [](const int* kinds) {
        for (int k = 1; k < KIND_VECTOR_SIZE; ++k)
            if (kinds[k]) return k;
        return -1;
    };
    // An empty vector yields -1, which compares as -2 against a valid kind and as 0 against
    // another empty one.
    return CompareKinds(first(kindsA), first(kindsB), 1, 0, trumpSuit, level);
}

int CTrumpRules::CompareTractors(const int* kindsA, const int* kindsB, int trumpSuit, int level) {
    int countA = 0, countB = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        countA += kindsA[k];
        countB += kindsB[k];
    }
    // A shorter second tractor loses outright; otherwise the highest kinds decide, with ties of
    // different kinds going to the first.
    if (countB < countA) return 1;
    return CompareKinds(GetHighestKind(kindsA, 1, trumpSuit, level),
                        GetHighestKind(kindsB, 1, trumpSuit, level), 1, 1, trumpSuit, level);
}

int CTrumpRules::CompareLowestKinds(const int* kindsA, const int* kindsB, int run, int trumpSuit, int level) {
    return CompareKinds(GetLowestKind(kindsA, run, trumpSuit, level),
                        GetLowestKind(kindsB, run, trumpSuit, level), 1, run, trumpSuit, level);
}

// Compares a standing play A with a challenger B; -1 means B takes over. With trump suit 2 and a
// level other than 1, a pair of kind 13 loses to a pair of kind 29, the lowest trump, while a pair
// from another plain suit leaves A standing.
int CTrumpRules::ComparePlays(const int* kindsA, int typeA, const int* kindsB, int typeB, int trumpSuit,
                              int level) {
    switch (typeA) {
        case PT_SINGLE:
            return CompareLowestKinds(kindsA, kindsB, 0, trumpSuit, level);
        case PT_PAIR:
        case PT_TRIPLE:
            // A challenger of another shape cannot win, however high its cards are.
            if (typeB != typeA) return 1;
            return CompareLowestKinds(kindsA, kindsB, 0, trumpSuit, level);
        case PT_TRACTOR:
        case PT_TRIPLE_TRACTOR:
            if (typeB != typeA) return 1;
            // For tractors of equal length the lowest kinds settle the order. A run wrapped around
            // the ace is thus ranked from its "2", not from the ace. The run flag keeps the order
            // the same as when the tractor was recognised.
            return CompareLowestKinds(kindsA, kindsB, 1, trumpSuit, level);
        default:
            // Throws are resolved component by component.
            return -2;
    }
}

// Both lists are read with the same n, which is what gives two tractors of one type the equal
// length the comparison relies on.
int CTrumpRules::ComparePlayCards(int n, const int* cardsA, int typeA, const int* cardsB, int typeB,
                                  int trumpSuit, int level) {
    int kindsA[KIND_VECTOR_SIZE], kindsB[KIND_VECTOR_SIZE];
    ListToKinds(cardsA, n, kindsA);
    ListToKinds(cardsB, n, kindsB);
    return ComparePlays(kindsA, typeA, kindsB, typeB, trumpSuit, level);
}
