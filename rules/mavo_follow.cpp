// The game's own following, throw and validation rules.

#include <algorithm>
#include <cstring>

#include "rules/mavo_rules.h"

namespace {

// This value replaces the engine's whole option word during ValidatePlay instead of being added to
// it, so an option the engine was built with has no effect there unless it is listed here.
constexpr int kValidateOptions = OPT_THROW_BY_KIND | OPT_FORCE_LOWEST;

// Validation runs under its own option word and leaves the engine's word as it found it, so that
// later checks do not depend on whether a play was validated before them.
class OptionWordScope {
public:
    OptionWordScope(int& word, int value) : m_word(word), m_saved(word) { m_word = value; }
    // Bits that CheckThrow or GetPlayType add to m_options while the scope lives are dropped here
    // too.
    ~OptionWordScope() { m_word = m_saved; }
    OptionWordScope(const OptionWordScope&) = delete;
    OptionWordScope& operator=(const OptionWordScope&) = delete;

private:
    int& m_word;
    int m_saved;
};

int KindTotal(const int* kinds) {
    int total = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) total += kinds[k];
    return total;
}

}  // namespace

// Marks the trump kinds of the play, then searches the hand for a trump that outranks one of them.
// The hand vector is expected to include the played cards still, so a held-back copy shows up as a
// higher count. A play without trumps marks nothing and returns 1.
int CMavoRules::CheckFiveTenKingFollow(const int* handKinds, const int* playKinds, int trumpSuit, int level) {
    bool collected[KIND_VECTOR_SIZE] = {};
    int trumpCards = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        if (!playKinds[k] || !IsTrump(k / 14, k % 14, trumpSuit, level)) continue;
        collected[k] = true;
        trumpCards += playKinds[k];
    }
    // Copies are counted, not kinds: a pair and two single trumps make 4 and are refused.
    if (trumpCards > 3) return 0;
    // CompareTrumpKinds answers 1 in both directions for two off-suit level cards once tricks are
    // being played. Asking both ways keeps such equals from counting as higher.
    auto above = [&](int a, int b) {
        return CompareKinds(a, b, 0, 0, trumpSuit, level) == 1 &&
               CompareKinds(b, a, 0, 0, trumpSuit, level) != 1;
    };
    for (int c = 1; c < KIND_VECTOR_SIZE; ++c) {
        if (!collected[c]) continue;
        for (int h = 1; h < KIND_VECTOR_SIZE; ++h)
            if (handKinds[h] && !collected[h] && above(h, c)) return 0;
        // A copy held back of a played kind must not outrank another played trump.
        if (handKinds[c] >= 2 && playKinds[c] == 1)
            for (int d = 1; d < KIND_VECTOR_SIZE; ++d)
                if (d != c && collected[d] && above(c, d)) return 0;
    }
    return 1;
}

namespace {

// Whether a lead (read as 33 cards) is a five-ten-king of the trump suit itself.
template <typename Rules>
bool IsTrumpFiveTenKingList(Rules& rules, const int* cards, int n, int trumpSuit, int level) {
    // GetPlayType finds a five-ten-king in any printed suit, so the type alone is not enough and
    // IsFiveTenKing ties it to trumpSuit. Without a trump suit that test gives 0, and so does this
    // function.
    if (rules.GetPlayType(cards, n, trumpSuit, level) != PT_FIVE_TEN_KING) return false;
    int kinds[KIND_VECTOR_SIZE] = {};
    rules.CardsToKinds(cards, n, kinds);
    return KindTotal(kinds) == 3 && CMavoRules::IsFiveTenKing(kinds, trumpSuit);
}

}  // namespace

int CMavoRules::CheckFollow(const int* hand, int n, const int* play, int playCount, int leadSuit,
                            int leadCount, const int* lead, int trumpSuit, int level) {
    int legal =
        CTrumpRules::CheckFollow(hand, n, play, playCount, leadSuit, leadCount, lead, trumpSuit, level);
    if (!legal || (m_options & OPT_FOLLOW_PATTERN)) return legal;
    // The lead is read for HAND_LIST_SIZE entries whatever leadCount says, so it must point to a
    // list of that full length.
    if (!IsTrumpFiveTenKingList(*this, lead, HAND_LIST_SIZE, trumpSuit, level)) return 1;
    // Against a trump five-ten-king: the highest trumps, or a trump five-ten-king.
    int handKinds[KIND_VECTOR_SIZE], playKinds[KIND_VECTOR_SIZE];
    ListToKinds(hand, n, handKinds);
    ListToKinds(play, playCount, playKinds);
    if (CheckFiveTenKingFollow(handKinds, playKinds, trumpSuit, level)) return 1;
    // Reached when a higher trump was held back: a trump "5", "10" and "K" played together is
    // still accepted, even with a joker left in the hand.
    return IsTrumpFiveTenKingList(*this, play, playCount, trumpSuit, level) ? 1 : 0;
}

int CMavoRules::CanMatchPattern(const int* leadKinds, int leadSuit, const int* handKinds, int* playKinds,
                                int build, int trumpSuit, int level) {
    // The same exception as in CheckFollow, on kind vectors. IsFiveTenKing ignores other kinds, so
    // the total matters: "5", "10", "K" and "A" of trumps would satisfy it with 4 cards.
    if (KindTotal(leadKinds) == 3 && IsFiveTenKing(leadKinds, trumpSuit) &&
        !CheckFiveTenKingFollow(handKinds, playKinds, trumpSuit, level) &&
        !(KindTotal(playKinds) == 3 && IsFiveTenKing(playKinds, trumpSuit)))
        return 0;
    return CTrumpRules::CanMatchPattern(leadKinds, leadSuit, handKinds, playKinds, build, trumpSuit, level);
}

int CMavoRules::PickFollowCards(const int* hand, int n, int* out, int leadSuit, int leadCount,
                                const int* lead, int trumpSuit, int level) {
    int held = CountSuitCardsOfList(hand, n, leadSuit, trumpSuit, level);
    // With no more cards of the suit than the lead asks for there is nothing to choose between, so
    // the base pick is enough.
    if (held <= leadCount || leadSuit != trumpSuit ||
        !IsTrumpFiveTenKingList(*this, lead, HAND_LIST_SIZE, trumpSuit, level))
        return CTrumpRules::PickFollowCards(hand, n, out, leadSuit, leadCount, lead, trumpSuit, level);

    // Hand order alone could hold back a higher trump, which the follow check refuses: take the
    // highest trump kinds, both copies of a kind before the next.
    int trumps[KIND_VECTOR_SIZE] = {};
    for (int i = 0; i < n; ++i)
        if (IsCardCode(hand[i]) && GetPlaySuit(hand[i], trumpSuit, level) == trumpSuit)
            ++trumps[GetCardKind(hand[i])];
    int wanted[KIND_VECTOR_SIZE] = {};
    // If 3 cards are needed and the two highest kinds are held twice each, the first pass takes 2
    // and the second takes min(2, 1) = 1, which ends the loop.
    for (int need = leadCount; need > 0;) {
        int best = GetHighestKind(trumps, 0, trumpSuit, level);
        if (best < 0) break;
        int take = std::min(trumps[best], need);
        wanted[best] = take;
        need -= take;
        trumps[best] = 0;
    }
    ClearCardList(out, n);
    for (int i = 0, chosen = 0; i < n && chosen < leadCount; ++i) {
        int kind = GetCardKind(hand[i]);
        if (kind < 0 || wanted[kind] == 0) continue;
        --wanted[kind];
        out[chosen++] = hand[i];
    }
    return 1;
}

int CMavoRules::CheckThrow(const int* throwKinds, int chair, const int (*hands)[KIND_VECTOR_SIZE], int build,
                           int* out, int trumpSuit, int level) {
    // These bits stay in m_options after the call unless an OptionWordScope restores the word.
    // While OPT_THROW_OTHERS_ONLY is set, CheckThrowVersus returns the lead's type without
    // comparing any hands.
    m_options |= OPT_THROW_SIMPLE | OPT_THROW_OTHERS_ONLY;
    if (!build || !(m_options & OPT_FORCE_BY_COMBO)) {
        int stands = CTrumpRules::CheckThrow(throwKinds, chair, hands, build, out, trumpSuit, level);
        if (!stands && chair >= 0 && chair < 4) ++m_failedThrows[chair];
        return stands;
    }
    // The forced play is the throw's own component that holds its lowest kind.
    ClearCardList(out, PLAY_LIST_SIZE);
    // Tractors are tried first, then tuples, then a single card. With plain cards and a minimum
    // run of 2, 7 7 8 8 A forces the tractor, 7 7 K K A the sevens, and 7 A A the single 7.
    int lowest = GetLowestKind(throwKinds, 0, trumpSuit, level);
    int suit = GetSingleSuit(throwKinds, trumpSuit, level);
    int rest[KIND_VECTOR_SIZE], part[KIND_VECTOR_SIZE], forced[KIND_VECTOR_SIZE] = {};
    std::memcpy(rest, throwKinds, sizeof(rest));
    bool found = false;
    for (int width = m_deckCount; width >= 2 && !found && lowest >= 0; --width) {
        // A width beyond the table, or one whose minimum run is 0, gets no tractor search.
        int minRun = width < TRACTOR_RUN_TABLE_SIZE ? m_tractorMinRun[width] : 0;
        int length = 0;
        while (!found && minRun > 0 &&
               FindTractor(minRun, width, rest, suit, part, 1, &length, trumpSuit, level)) {
            if (part[lowest]) found = true;
            length = 0;
        }
    }
    for (int width = m_deckCount; width >= 2 && !found && lowest >= 0; --width)
        while (!found && FindTuple(width, rest, suit, part, 1, trumpSuit, level))
            if (part[lowest]) found = true;
    if (found)
        std::memcpy(forced, part, sizeof(forced));
    else if (lowest >= 0)
        forced[lowest] = 1;
    if (chair >= 0 && chair < MAX_CHAIRS) PickCardsForKinds(forced, out, chair);
    return 1;
}

int CMavoRules::CheckThrowVersus(const int* othersKinds, const int* lead, int n, int trumpSuit, int level) {
    int type = GetLeadType(lead, n, trumpSuit, level);
    if ((m_options & OPT_THROW_OTHERS_ONLY) || type != PT_THROW) return type;
    int leadKinds[KIND_VECTOR_SIZE], rest[KIND_VECTOR_SIZE];
    ListToKinds(lead, n, leadKinds);
    std::memcpy(rest, othersKinds, sizeof(rest));
    // The lead's own cards are taken out so that they cannot count against it. The max keeps a
    // kind at 0 when, say, othersKinds has 1 and the lead has 2.
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) rest[k] = std::max(0, rest[k] - leadKinds[k]);
    int suit = GetSingleSuit(leadKinds, trumpSuit, level);
    return HandBeatsKinds(rest, leadKinds, suit, trumpSuit, level) ? 0 : PT_THROW;
}

int CMavoRules::ValidatePlay(int chair, const int* play, int count, int* out) {
    // The scope has to be a named local: it must live until ValidateAsHost has returned, and a
    // temporary would restore the word at once.
    OptionWordScope scope(m_options, kValidateOptions);
    return ValidateAsHost(chair, play, count, out, false, false);
}
