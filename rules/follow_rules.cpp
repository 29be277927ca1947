// Following, throws, the combination store, hint picking, validation and automatic play.

#include <algorithm>
#include <cstring>

#include "rules/trump_rules.h"

namespace {

typedef int KindRow[KIND_VECTOR_SIZE];

// Leaves out index 0, like the other loops over kinds here.
int KindTotal(const int* kinds) {
    int total = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) total += kinds[k];
    return total;
}

void ClearKinds(int* kinds) {
    // The size is spelled out because the parameter is a pointer, and sizeof on it would not give
    // the length of the array.
    std::memset(kinds, 0, sizeof(int) * KIND_VECTOR_SIZE);
}

// a -= b per kind, never below zero.
void RemoveKinds(int* a, const int* b) {
    // Taking 2 from a count of 1 leaves 0, so later sums are not pulled down by a negative count.
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) a[k] = std::max(0, a[k] - b[k]);
}

// The hands of the table as a private copy that the checks may consume.
struct HandCopy {
    KindRow rows[MAX_CHAIRS];
    // Copies MAX_CHAIRS rows whatever the chair count, so the source must have that many.
    explicit HandCopy(const int (*hands)[KIND_VECTOR_SIZE]) { std::memcpy(rows, hands, sizeof(rows)); }
};

}  // namespace

// ---- card level ----

int CCardRules::ValidatePlay(int /*chair*/, const int* play, int count, int* out) {
    // The card level accepts any play. The output is cleared first, so entries past the copied
    // ones hold no old cards; a negative count copies nothing and a large one is cut to the list
    // size.
    ClearCardList(out, PLAY_LIST_SIZE);
    std::copy(play, play + std::clamp(count, 0, PLAY_LIST_SIZE), out);
    return 1;
}

int CCardRules::AutoPlay(PLAY_RECORD* /*record*/) {
    return 1;
}

// ---- following ----

int CTrumpRules::CheckFollow(const int* hand, int n, const int* play, int playCount, int leadSuit,
                             int leadCount, const int* lead, int trumpSuit, int level) {
    // A follow needs exactly as many cards as the lead, whatever the hand holds in the lead suit.
    if (CountCardIds(play, playCount) != leadCount) return 0;
    int held = CountSuitCardsOfList(hand, n, leadSuit, trumpSuit, level);
    int played = CountSuitCardsOfList(play, playCount, leadSuit, trumpSuit, level);
    // With a lead of 4 cards, a hand holding 3 of the suit must play all 3, and a hand holding 6
    // must play 4.
    if (played < std::min(held, leadCount)) return 0;
    // Under this option the count is not enough: pairs and tractors that the hand can match have
    // to be played too. The 0 passed as build asks for a check only.
    if (m_options & OPT_FOLLOW_PATTERN) {
        int handKinds[KIND_VECTOR_SIZE], playKinds[KIND_VECTOR_SIZE];
        ListToKinds(hand, n, handKinds);
        ListToKinds(play, playCount, playKinds);
        return CanMatchPatternCards(lead, HAND_LIST_SIZE, leadSuit, handKinds, playKinds, 0, trumpSuit,
                                    level);
    }
    return 1;
}

int CTrumpRules::PickFollowCards(const int* hand, int n, int* out, int leadSuit, int leadCount,
                                 const int* lead, int trumpSuit, int level) {
    ClearCardList(out, n);
    int held = CountSuitCardsOfList(hand, n, leadSuit, trumpSuit, level);
    int chosen = 0;
    // Adds cards in hand order, either those of the lead suit or those outside it, until the lead
    // count is reached. Cards already chosen are passed over, so it can run again on a partly
    // filled list.
    auto add = [&](bool leadSuitOnly) {
        for (int i = 0; i < n && chosen < leadCount; ++i) {
            int card = hand[i];
            if (!IsCardCode(card) || ContainsCard(out, chosen, card)) continue;
            if ((GetPlaySuit(card, trumpSuit, level) == leadSuit) != leadSuitOnly) continue;
            out[chosen++] = card;
        }
    };
    // Only with more suit cards than needed is there a choice to make. Otherwise all of them go in
    // and other suits fill the rest: 3 held against a lead of 5 gives those 3 and 2 others.
    if (held > leadCount) {
        if (m_options & OPT_FOLLOW_PATTERN) {
            int handKinds[KIND_VECTOR_SIZE], playKinds[KIND_VECTOR_SIZE] = {};
            ListToKinds(hand, n, handKinds);
            // With build set, playKinds is filled with the kinds that answer the lead's shapes.
            CanMatchPatternCards(lead, HAND_LIST_SIZE, leadSuit, handKinds, playKinds, 1, trumpSuit, level);
            chosen = std::min(KindsToCards(playKinds, hand, n, out), leadCount);
            // KindsToCards may have written more cards than the lead has, so the entries after the
            // chosen ones are blanked.
            for (int i = chosen; i < n; ++i) out[i] = -1;
        }
        // Fills the places for which the pattern asked no particular shape.
        add(true);
    } else {
        add(true);
        add(false);
    }
    return 1;
}

// Any equal entries count, so two -1 fillers would fail as well. Pass only the used part of a
// list.
int CTrumpRules::HasDistinctEntries(const int* list, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (list[i] == list[j]) return 0;
    return 1;
}

// ---- tuples and tractors ----

int CTrumpRules::FindTuple(int width, int* kinds, int suit, int* out, int take, int trumpSuit, int level) {
    // Finds the highest kind of the suit with at least width copies and puts width of it in out.
    // With take set, those cards also leave kinds, so repeated calls walk down through the suit.
    ClearKinds(out);
    if (width <= 0) return 0;
    // Candidates are marked with 1 and not with their counts; only their rank matters from here
    // on.
    int candidates[KIND_VECTOR_SIZE] = {};
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k)
        if (kinds[k] >= width && GetKindPlaySuit(k, trumpSuit, level) == suit) candidates[k] = 1;
    int best = GetHighestKind(candidates, 0, trumpSuit, level);
    if (best < 0) return 0;
    out[best] = width;
    if (take) kinds[best] -= width;
    return 1;
}

int CTrumpRules::FindTractor(int minRun, int width, int* kinds, int suit, int* out, int take, int* length,
                             int trumpSuit, int level) {
    // For suit 2 these are kinds 29 and 41. They are safe as indexes only for suits 0 to 3, so the
    // suit is tested before either count is read.
    int two = suit * 14 + 1, ace = suit * 14 + 13;
    // The wrap needs the option, a suit from 0 to 3, and width copies of both kinds. At level 1 or
    // 13, the offsets of the two kinds themselves, it also needs OPT_LEVEL_ORDER.
    bool wrap = (m_options & OPT_WRAP_TRACTOR) && suit >= 0 && suit < 4 && kinds[two] >= width &&
                kinds[ace] >= width && ((level != 1 && level != 13) || (m_options & OPT_LEVEL_ORDER));
    if (!wrap) return FindTractorRun(minRun, width, kinds, suit, out, take, length, trumpSuit, level);
    // "A" below "2": set the aces aside, look for a run one shorter, and put them at its foot.
    kinds[ace] -= width;
    // A length of 0 asks for any run. An exact request of 5 becomes 4, because the aces supply the
    // fifth kind.
    int requested = *length;
    int lengthWithoutAces = requested > 0 ? requested - 1 : 0;
    int found =
        FindTractorRun(minRun - 1, width, kinds, suit, out, take, &lengthWithoutAces, trumpSuit, level);
    if (found) {
        out[ace] += width;
        *length = lengthWithoutAces + 1;
    }
    // The aces left kinds before the search. They stay out only if a tractor was found and taken;
    // in the other cases they go back, so a plain look changes nothing.
    if (!found || !take) kinds[ace] += width;
    return found;
}

// On entry *length is 0 for any run of at least minRun kinds, or the exact run wanted. On success
// it holds the length found.
int CTrumpRules::FindTractorRun(int minRun, int width, int* kinds, int suit, int* out, int take, int* length,
                                int trumpSuit, int level) {
    ClearKinds(out);
    // A cheap way out: with minRun 2 and width 2, fewer than 4 cards in total cannot hold a
    // tractor.
    if (width <= 0 || minRun <= 0 || KindTotal(kinds) < minRun * width) return 0;
    int sorted[KIND_VECTOR_SIZE];
    int count = 0;
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        if (kinds[k] < width || GetKindPlaySuit(k, trumpSuit, level) != suit) continue;
        // Insertion sort, lowest first: the new kind goes in before the first one that ranks above
        // it.
        int at = 0;
        while (at < count && CompareKinds(sorted[at], k, 0, 1, trumpSuit, level) != 1) ++at;
        // The two ranges overlap, which memmove allows and memcpy does not.
        std::memmove(sorted + at + 1, sorted + at, sizeof(int) * static_cast<size_t>(count - at));
        sorted[at] = k;
        ++count;
    }
    if (count < minRun) return 0;
    int requested = *length;
    // Walk down from the highest kind, collecting consecutive kinds.
    for (int top = count - 1; top >= 0;) {
        int bottom = top;
        // Stretches the run downwards while the neighbours are consecutive, and stops at the
        // requested length. Out of five consecutive pairs, a request for 2 gives the top two.
        while (bottom > 0 && (requested == 0 || top - bottom + 1 < requested) &&
               IsNextKind(sorted[bottom - 1], sorted[bottom], 1, trumpSuit, level))
            --bottom;
        int run = top - bottom + 1;
        bool enough = requested ? run == requested : run >= minRun;
        if (enough) {
            for (int i = bottom; i <= top; ++i) {
                // Exactly width copies per kind go into the tractor; spare copies stay in kinds
                // for later searches.
                out[sorted[i]] = width;
                if (take) kinds[sorted[i]] -= width;
            }
            *length = run;
            return 1;
        }
        // A run of the minimum ends the walk; a shorter one restarts below it.
        if (requested && run >= minRun) return 0;
        // The run broke at bottom, so a start inside it could only give a shorter one. The walk
        // goes on with the next kind down.
        top = bottom - 1;
    }
    return 0;
}

// ---- the combination store ----

int CTrumpRules::BuildCombos(const int* kinds, int suit, CComboStore& store, int trumpSuit, int level) {
    // Splits the cards of one suit greedily, widest first, with tractors before tuples and singles
    // last. With two decks and a minimum run of 2, pairs of two adjacent kinds and a lone third
    // card give one entry in bucket 2 and one in bucket 0. The store is added to and not cleared,
    // and kinds itself is left unchanged.
    int rest[KIND_VECTOR_SIZE];
    std::memcpy(rest, kinds, sizeof(rest));
    CComboStore::Combo combo;
    for (int width = m_deckCount; width >= 2; --width) {
        int minRun = width < TRACTOR_RUN_TABLE_SIZE ? m_tractorMinRun[width] : 0;
        int length = 0;
        while (minRun > 0 &&
               FindTractor(minRun, width, rest, suit, combo.data(), 1, &length, trumpSuit, level)) {
            // The bucket number is the run length, except that the last bucket also takes any
            // longer runs.
            store.buckets[std::min(length, COMBO_BUCKETS - 1)].push_back(combo);
            // The search has written the found length here. Left as it is, it would make the next
            // search demand exactly that length.
            length = 0;
        }
        while (FindTuple(width, rest, suit, combo.data(), 1, trumpSuit, level))
            store.buckets[1].push_back(combo);
    }
    while (FindTuple(1, rest, suit, combo.data(), 1, trumpSuit, level)) store.buckets[0].push_back(combo);
    return CountComboCards(store);
}

int CTrumpRules::FreeCombos(CComboStore& store) {
    for (auto& bucket : store.buckets) bucket.clear();
    return 1;
}

namespace {

// Divides the cards by the bucket number, which stands for the run length: 6 cards in bucket 3
// have width 2. Singles lie in bucket 0, so the divisor is raised to 1.
int ComboWidth(int bucket, const CComboStore::Combo& combo) {
    return KindTotal(combo.data()) / std::max(bucket, 1);
}

}  // namespace

// Longer runs count as well, so a tractor of 4 pairs answers a question for 2. The width must be
// equal: three of a kind does not count as a pair.
int CTrumpRules::HasCombo(const CComboStore& store, int length, int width) {
    for (int b = std::max(length, 0); b < COMBO_BUCKETS; ++b)
        for (const auto& combo : store.buckets[b])
            if (ComboWidth(b, combo) == width) return 1;
    return 0;
}

int CTrumpRules::TakeComboOfLength(CComboStore& store, int length, int width, int* out, int suit,
                                   int trumpSuit, int level) {
    for (int b = std::max(length, 0); b < COMBO_BUCKETS; ++b)
        for (auto node = store.buckets[b].begin(); node != store.buckets[b].end(); ++node)
            if (ComboWidth(b, *node) == width)
                return RemoveCombo(store, b, length, node, width, nullptr, out, suit, trumpSuit, level);
    return 0;
}

// As with TakeComboOfLength, but the combination must contain the needed kinds. That way the cards
// taken from one store are the same ones just taken from another.
int CTrumpRules::TakeComboCovering(CComboStore& store, int length, int width, const int* needed, int suit,
                                   int trumpSuit, int level) {
    for (int b = std::max(length, 0); b < COMBO_BUCKETS; ++b)
        for (auto node = store.buckets[b].begin(); node != store.buckets[b].end(); ++node)
            if (ComboWidth(b, *node) == width && CoversKinds(node->data(), needed, KIND_VECTOR_SIZE))
                return RemoveCombo(store, b, length, node, width, needed, nullptr, suit, trumpSuit, level);
    return 0;
}

int CTrumpRules::RemoveCombo(CComboStore& store, int bucket, int length, CComboStore::Node node, int width,
                             const int* needed, int* out, int suit, int trumpSuit, int level) {
    // Copied before the erase, which makes the node invalid.
    CComboStore::Combo rest = *node;
    store.buckets[bucket].erase(node);
    int part[KIND_VECTOR_SIZE] = {};
    // With needed given, exactly those cards are split off; otherwise MoveKinds picks the part by
    // length and width.
    if (needed) {
        SubtractKinds(rest.data(), needed, KIND_VECTOR_SIZE);
        std::memcpy(part, needed, sizeof(part));
    } else {
        MoveKinds(rest.data(), part, length, width, KIND_VECTOR_SIZE);
    }
    if (out) std::memcpy(out, part, sizeof(part));
    // What is left of a broken combination is sorted in again, so it still counts under its new
    // shapes. A tractor of 4 pairs that gives up 2 pairs puts its other 4 cards back.
    if (KindTotal(rest.data()) > 0) BuildCombos(rest.data(), suit, store, trumpSuit, level);
    return 1;
}

int CTrumpRules::CountComboCards(const CComboStore& store) {
    int total = 0;
    for (const auto& bucket : store.buckets)
        for (const auto& combo : bucket) total += KindTotal(combo.data());
    return total;
}

// Adds to out without clearing it. Callers that want a plain sum must pass zeros, while
// CanMatchPattern uses it to add to kinds already chosen.
int CTrumpRules::SumCombos(const CComboStore& store, int* out) {
    for (const auto& bucket : store.buckets)
        for (const auto& combo : bucket) AddKinds(out, combo.data(), KIND_VECTOR_SIZE);
    return CountComboCards(store);
}

// A kind split over two combinations is looked at in each one separately. The second test keeps
// absent kinds out when count is 0 or less.
int CTrumpRules::CountCombosAtLeast(const CComboStore& store, int count) {
    int kinds = 0;
    for (const auto& bucket : store.buckets)
        for (const auto& combo : bucket)
            for (int k = 1; k < KIND_VECTOR_SIZE; ++k)
                if (combo[k] >= count && combo[k] > 0) ++kinds;
    return kinds;
}

int CTrumpRules::CombosCover(const CComboStore& store, const int* kinds) {
    int sum[KIND_VECTOR_SIZE] = {};
    SumCombos(store, sum);
    return CoversKinds(sum, kinds, KIND_VECTOR_SIZE);
}

int CTrumpRules::RebuildCombosWithout(CComboStore& store, const int* kinds, int suit, int trumpSuit,
                                      int level) {
    // Summed up before the store is emptied, since the store is the only source of these cards.
    // The whole store is rebuilt because losing a card can change the shape of those around it.
    int sum[KIND_VECTOR_SIZE] = {};
    SumCombos(store, sum);
    RemoveKinds(sum, kinds);
    FreeCombos(store);
    return BuildCombos(sum, suit, store, trumpSuit, level);
}

// ---- matching the lead's pattern ----

int CTrumpRules::CanMatchPatternCards(const int* lead, int n, int leadSuit, const int* handKinds,
                                      int* playKinds, int build, int trumpSuit, int level) {
    int leadKinds[KIND_VECTOR_SIZE];
    ListToKinds(lead, n, leadKinds);
    return CanMatchPattern(leadKinds, leadSuit, handKinds, playKinds, build, trumpSuit, level);
}

int CTrumpRules::CanMatchPattern(const int* leadKinds, int leadSuit, const int* handKinds, int* playKinds,
                                 int build, int trumpSuit, int level) {
    // With build 0 this checks that the play answers each shape of the lead as well as the hand
    // could. With build 1 it adds the required kinds to playKinds instead, which should come in as
    // zeros.
    CComboStore leadStore, handStore, playStore;
    BuildCombos(leadKinds, leadSuit, leadStore, trumpSuit, level);
    BuildCombos(handKinds, leadSuit, handStore, trumpSuit, level);
    BuildCombos(playKinds, leadSuit, playStore, trumpSuit, level);
    // The lead's cards not yet answered, singles included; it falls as shapes are matched.
    int rest = KindTotal(leadKinds);
    int part[KIND_VECTOR_SIZE];

    // Longest shapes first, stopping at bucket 1. Singles ask for no shape, and their number is
    // checked by CheckFollow.
    for (int bucket = COMBO_BUCKETS - 1; bucket >= 1; --bucket) {
        for (const auto& combo : leadStore.buckets[bucket]) {
            int length = bucket;
            int width = ComboWidth(bucket, combo);
            int covered = 0;
            int k = length;
            while (covered < length) {
                // Looks for the longest piece the hand can still give. For a lead of 5 pairs in a
                // row and a hand with 3 in a row, k falls from 5 to 3, covers 3, and then looks
                // for the remaining 2.
                while (k >= 1 && covered < length && HasCombo(handStore, k, width)) {
                    if (!build) {
                        // The hand has this shape but the play lacks it, so the follow is refused.
                        if (!HasCombo(playStore, k, width)) return 0;
                        TakeComboOfLength(playStore, k, width, part, leadSuit, trumpSuit, level);
                        // The cards just matched in the play leave the hand's store too; otherwise
                        // they would be demanded again for the next shape.
                        TakeComboCovering(handStore, k, width, part, leadSuit, trumpSuit, level);
                    } else {
                        TakeComboOfLength(handStore, k, width, part, leadSuit, trumpSuit, level);
                        AddKinds(playKinds, part, KIND_VECTOR_SIZE);
                    }
                    covered += k;
                    rest -= width * k;
                    k = std::min(k, length - covered);
                }
                if (covered >= length) break;
                int handCards = CountComboCards(handStore);
                // The hand has no more suit cards than the lead still asks for, so shape no longer
                // matters and all of them must be played.
                if (handCards <= rest) {
                    if (!build) return CountComboCards(playStore) >= handCards;
                    SumCombos(handStore, playKinds);
                    return 1;
                }
                if (k > 1) {
                    // No piece this long is left, so the same width is tried one kind shorter.
                    --k;
                    continue;
                }
                // Nothing of this shape left: try a narrower one, or give this combination up.
                if (width > 2 && CountCombosAtLeast(handStore, width) == 0) {
                    --width;
                    k = length - covered;
                    continue;
                }
                // Leaves the while loop only; the next combination of the lead is still checked.
                break;
            }
        }
    }
    return 1;
}

int CTrumpRules::CheckFollowPattern(int n, const int* lead, int /*leadType*/, const int* follow,
                                    int /*followType*/, int* outKinds, int* outType, int trumpSuit,
                                    int level) {
    // Returns -1 only when an all-trump follow matches each tractor and tuple of a lead that is
    // not trump, and 1 in the other cases. The outputs may already be written when a later shape
    // fails, so read them only after -1.
    int leadKinds[KIND_VECTOR_SIZE], followKinds[KIND_VECTOR_SIZE];
    ListToKinds(lead, n, leadKinds);
    ListToKinds(follow, n, followKinds);
    int leadSuit = GetSingleSuit(leadKinds, trumpSuit, level);
    if (leadSuit == trumpSuit) return 1;
    if (CountPlaySuits(follow, n, trumpSuit, level) >= 2) return 1;
    if (GetSingleSuit(followKinds, trumpSuit, level) != trumpSuit) return 1;

    // All trumps against a plain throw: every tractor, then every tuple, must be matched in shape.
    int leadPart[KIND_VECTOR_SIZE], followPart[KIND_VECTOR_SIZE];
    bool matched = false;
    // Shapes are tried from wide to narrow, tractors before tuples, so the first match is the
    // leading one. Its kinds and type are what the caller receives.
    auto keepFirst = [&](int type) {
        if (matched) return;
        matched = true;
        std::memcpy(outKinds, followPart, sizeof(followPart));
        *outType = type;
    };
    for (int width = m_deckCount; width >= 2; --width) {
        int minRun = width < TRACTOR_RUN_TABLE_SIZE ? m_tractorMinRun[width] : 0;
        int length = 0;
        while (minRun > 0 &&
               FindTractor(minRun, width, leadKinds, leadSuit, leadPart, 1, &length, trumpSuit, level)) {
            // Asks for exactly the lead's run length; a copy is passed because the search writes
            // to it.
            int followLength = length;
            if (!FindTractor(minRun, width, followKinds, trumpSuit, followPart, 1, &followLength, trumpSuit,
                             level))
                return 1;
            keepFirst(TractorTypeOfWidth(width));
            length = 0;
        }
        while (FindTuple(width, leadKinds, leadSuit, leadPart, 1, trumpSuit, level)) {
            if (!FindTuple(width, followKinds, trumpSuit, followPart, 1, trumpSuit, level)) return 1;
            keepFirst(TupleTypeOfWidth(width));
        }
    }
    // The lead had only singles, so the highest trump of the follow stands for it.
    if (!matched) {
        ClearKinds(outKinds);
        int highest = GetHighestKind(followKinds, 0, trumpSuit, level);
        if (highest >= 0) outKinds[highest] = 1;
        *outType = PT_SINGLE;
    }
    return -1;
}

// ---- throws ----

int CTrumpRules::CheckThrowCards(const int* throwList, int chair, const int (*hands)[KIND_VECTOR_SIZE],
                                 int build, int* out, int trumpSuit, int level) {
    int kinds[KIND_VECTOR_SIZE];
    ListToKinds(throwList, PLAY_LIST_SIZE, kinds);
    return CheckThrow(kinds, chair, hands, build, out, trumpSuit, level);
}

// Looks at single kinds and ignores copies: one higher card of the suit is enough to beat a kind
// held as a pair.
bool CTrumpRules::HandBeatsKinds(const int* hand, const int* kinds, int suit, int trumpSuit, int level) {
    for (int k = 1; k < KIND_VECTOR_SIZE; ++k) {
        if (hand[k] == 0 || GetKindPlaySuit(k, trumpSuit, level) != suit) continue;
        for (int t = 1; t < KIND_VECTOR_SIZE; ++t)
            if (kinds[t] && CompareKinds(k, t, 1, 0, trumpSuit, level) == 1) return true;
    }
    return false;
}

// With build 0 it returns 1 if the throw holds and 0 if it is beaten, and out is not used, so it
// may be null. With build 1 it writes the forced play to out. A throw without a single play suit
// gives 0 either way.
int CTrumpRules::CheckThrow(const int* throwKinds, int chair, const int (*hands)[KIND_VECTOR_SIZE], int build,
                            int* out, int trumpSuit, int level) {
    if (build) ClearCardList(out, PLAY_LIST_SIZE);
    int suit = GetSingleSuit(throwKinds, trumpSuit, level);
    if (suit == -1) return 0;
    HandCopy copy(hands);
    bool thrower = chair >= 0 && chair < MAX_CHAIRS;
    // The thrown cards leave the thrower's own row, so the throw is measured against what remains
    // there and not against itself.
    if (thrower) RemoveKinds(copy.rows[chair], throwKinds);
    int chairs = m_chairCount;

    if (!build) {
        bool othersOnly = m_options & OPT_THROW_OTHERS_ONLY;
        // The simple rule: one higher card in a hand that counts is enough to fail the throw,
        // whatever its shapes.
        if (m_options & OPT_THROW_SIMPLE) {
            for (int c = 0; c < chairs; ++c) {
                if (othersOnly && c == chair) continue;
                if (HandBeatsKinds(copy.rows[c], throwKinds, suit, trumpSuit, level)) return 0;
            }
            return 1;
        }
        // The throw stands if either way of splitting it up passes; the second is tried only after
        // the first fails.
        if (CheckThrowByCombos(throwKinds, copy.rows, chair, suit, trumpSuit, level)) return 1;
        HandCopy fresh(hands);
        if (thrower) RemoveKinds(fresh.rows[chair], throwKinds);
        return CheckThrowByWidth(throwKinds, fresh.rows, chair, suit, trumpSuit, level);
    }

    // Build the forced play, looking at every hand, the thrower's rest included.
    auto beatenInSomeHand = [&](const int* part) {
        for (int c = 0; c < chairs; ++c)
            if (HandBeatsKinds(copy.rows[c], part, suit, trumpSuit, level)) return true;
        return false;
    };
    int forced[KIND_VECTOR_SIZE] = {};
    // Tests the thrown kinds one at a time and forces one card. Say kind 3 is thrown once and kind
    // 7 twice, and both are beaten: OPT_FORCE_LARGEST takes 7 for its copies, OPT_FORCE_LOWEST
    // takes the lower ranked, and with neither option the last one found, 7, is kept.
    if (m_options & OPT_THROW_BY_KIND) {
        int chosen = -1;
        for (int t = 1; t < KIND_VECTOR_SIZE; ++t) {
            if (!throwKinds[t]) continue;
            int single[KIND_VECTOR_SIZE] = {};
            single[t] = 1;
            if (!beatenInSomeHand(single)) continue;
            if (chosen == -1) {
                chosen = t;
            } else if (m_options & OPT_FORCE_LARGEST) {
                if (throwKinds[t] > throwKinds[chosen] ||
                    (throwKinds[t] == throwKinds[chosen] &&
                     CompareKinds(t, chosen, 0, 0, trumpSuit, level) == 1))
                    chosen = t;
            } else if (m_options & OPT_FORCE_LOWEST) {
                if (CompareKinds(t, chosen, 0, 0, trumpSuit, level) == -1) chosen = t;
            } else {
                chosen = t;
            }
        }
        // Nothing beaten one kind at a time: the throw's lowest card stands for it.
        if (chosen == -1) chosen = GetLowestKind(throwKinds, 0, trumpSuit, level);
        if (chosen >= 0) forced[chosen] = 1;
    } else {
        int rest[KIND_VECTOR_SIZE], part[KIND_VECTOR_SIZE];
        std::memcpy(rest, throwKinds, sizeof(rest));
        bool picked = false;
        // Each beaten part replaces the one before. Parts come from tractors down to singles and
        // from high to low, so the last beaten one is what gets forced.
        auto consider = [&]() {
            if (!beatenInSomeHand(part)) return;
            std::memcpy(forced, part, sizeof(forced));
            picked = true;
        };
        for (int width = m_deckCount; width >= 2; --width) {
            int minRun = width < TRACTOR_RUN_TABLE_SIZE ? m_tractorMinRun[width] : 0;
            int length = 0;
            while (minRun > 0 && FindTractor(minRun, width, rest, suit, part, 1, &length, trumpSuit, level)) {
                consider();
                length = 0;
            }
        }
        for (int width = std::min(m_deckCount, 2); width >= 1; --width)
            while (FindTuple(width, rest, suit, part, 1, trumpSuit, level)) consider();
        if (!picked) {
            int lowest = GetLowestKind(throwKinds, 0, trumpSuit, level);
            // Here all copies of the lowest kind are forced, while the choice by kind above forces
            // one card.
            if (lowest >= 0) forced[lowest] = throwKinds[lowest];
        }
    }
    // Turns kinds into real cards from the chair's hand in the card table, so the hands passed in
    // must agree with that table. For an invalid chair, out stays empty.
    if (thrower) PickCardsForKinds(forced, out, chair);
    return 1;
}

// Splits the throw into tractors of all widths and then tuples, and fails it as soon as one part
// is beaten by the same shape in a hand. Returns 1 when no part is beaten.
int CTrumpRules::CheckThrowByCombos(const int* throwKinds, const int (*hands)[KIND_VECTOR_SIZE], int chair,
                                    int suit, int trumpSuit, int level) {
    int rest[KIND_VECTOR_SIZE], part[KIND_VECTOR_SIZE], best[KIND_VECTOR_SIZE];
    std::memcpy(rest, throwKinds, sizeof(rest));
    bool othersOnly = m_options & OPT_THROW_OTHERS_ONLY;
    auto beaten = [&](bool tractor, int width, int length) {
        for (int c = 0; c < m_chairCount; ++c) {
            if (othersOnly && c == chair) continue;
            int hand[KIND_VECTOR_SIZE];
            // The searches need an array they may write to, and the hands passed in are constant.
            std::memcpy(hand, hands[c], sizeof(hand));
            if (tractor) {
                // Only a run of the same length can beat the thrown one, so that length is
                // requested exactly.
                int found = length;
                // Needs no range check, because the tractor case is reached only when the loop
                // below has found an entry for this width.
                int minRun = m_tractorMinRun[width];
                if (FindTractor(minRun, width, hand, suit, best, 0, &found, trumpSuit, level) &&
                    CompareTractors(part, best, trumpSuit, level) == -1)
                    return true;
            } else if (FindTuple(width, hand, suit, best, 0, trumpSuit, level) &&
                       CompareTuples(part, best, trumpSuit, level) == -1) {
                return true;
            }
        }
        return false;
    };
    for (int width = m_deckCount; width >= 2; --width) {
        int minRun = width < TRACTOR_RUN_TABLE_SIZE ? m_tractorMinRun[width] : 0;
        int length = 0;
        while (minRun > 0 && FindTractor(minRun, width, rest, suit, part, 1, &length, trumpSuit, level)) {
            if (beaten(true, width, length)) return 0;
            length = 0;
        }
    }
    // Tuples begin at width 2 at most, so three of a kind is tested as a pair and a single. With
    // one deck only singles are tested.
    for (int width = std::min(m_deckCount, 2); width >= 1; --width)
        while (FindTuple(width, rest, suit, part, 1, trumpSuit, level))
            if (beaten(false, width, 0)) return 0;
    return 1;
}

// Differs from the split above in its order: each width is finished, tractors and then tuples,
// before the next one starts, and no tractor wider than 2 is looked for.
int CTrumpRules::CheckThrowByWidth(const int* throwKinds, const int (*hands)[KIND_VECTOR_SIZE], int chair,
                                   int suit, int trumpSuit, int level) {
    int rest[KIND_VECTOR_SIZE], part[KIND_VECTOR_SIZE], best[KIND_VECTOR_SIZE];
    std::memcpy(rest, throwKinds, sizeof(rest));
    bool othersOnly = m_options & OPT_THROW_OTHERS_ONLY;
    for (int width = std::min(m_deckCount, 2); width >= 1; --width) {
        int minRun = width < TRACTOR_RUN_TABLE_SIZE ? m_tractorMinRun[width] : 0;
        int length = 0;
        while (width >= 2 && minRun > 0 &&
               FindTractor(minRun, width, rest, suit, part, 1, &length, trumpSuit, level)) {
            for (int c = 0; c < m_chairCount; ++c) {
                if (othersOnly && c == chair) continue;
                int hand[KIND_VECTOR_SIZE];
                std::memcpy(hand, hands[c], sizeof(hand));
                int found = length;
                if (FindTractor(minRun, width, hand, suit, best, 0, &found, trumpSuit, level) &&
                    CompareTractors(part, best, trumpSuit, level) == -1)
                    return 0;
            }
            length = 0;
        }
        while (FindTuple(width, rest, suit, part, 1, trumpSuit, level)) {
            for (int c = 0; c < m_chairCount; ++c) {
                if (othersOnly && c == chair) continue;
                int hand[KIND_VECTOR_SIZE];
                std::memcpy(hand, hands[c], sizeof(hand));
                if (FindTuple(width, hand, suit, best, 0, trumpSuit, level) &&
                    CompareTuples(part, best, trumpSuit, level) == -1)
                    return 0;
            }
        }
    }
    return 1;
}

// ---- validation and automatic play (the table's authority) ----

int CTrumpRules::ValidatePlay(int chair, const int* play, int count, int* out) {
    // Both flags are on: entries must be distinct, and a throw needs its option.
    return ValidateAsHost(chair, play, count, out, true, true);
}

// Returns 1 with the play copied to out, 0 for a refusal with out empty, or -1 for a throw that
// was beaten, with the forced play in out. The play must have PLAY_LIST_SIZE entries, because the
// whole list is read whatever the count says.
int CTrumpRules::ValidateAsHost(int chair, const int* play, int count, int* out, bool distinctEntries,
                                bool throwNeedsOption) {
    ClearCardList(out, PLAY_LIST_SIZE);
    // What a peer sends is checked before anything is looked up by it: the count must match the
    // list and the chair must hold every card.
    if (!IsValidChair(chair) || count < 1 || count > HAND_LIST_SIZE) return 0;
    if (CountCardIds(play, PLAY_LIST_SIZE) != count || !HoldsCards(chair, play, PLAY_LIST_SIZE)) return 0;
    // Only the first count entries are compared; the fillers after them are equal and would fail
    // the test.
    if (distinctEntries && !HasDistinctEntries(play, count)) return 0;
    int hand[HAND_LIST_SIZE];
    GetHandCards(chair, hand, HAND_LIST_SIZE);
    // Someone has already led, so the play is measured against the stored lead. On a lead itself
    // only throws need a further check.
    if (m_trickPosition > 0) {
        if (!CheckFollow(hand, HAND_LIST_SIZE, play, PLAY_LIST_SIZE, m_leadSuit, m_leadCount, m_playCards[0],
                         m_trumpSuit, m_trumpLevel))
            return 0;
    } else if (GetPlayType(play, PLAY_LIST_SIZE, m_trumpSuit, m_trumpLevel) == PT_THROW) {
        if (throwNeedsOption && !(m_options & OPT_THROW)) return 0;
        // A lead of two play suits is no throw at all: refused, with no penalty and no forced play.
        if (CountPlaySuits(play, PLAY_LIST_SIZE, m_trumpSuit, m_trumpLevel) > 1) return 0;
        // The check runs first without building; only a beaten throw goes through again to work
        // out the forced play.
        if (!CheckThrowCards(play, chair, m_chairKinds, 0, nullptr, m_trumpSuit, m_trumpLevel)) {
            CheckThrowCards(play, chair, m_chairKinds, 1, out, m_trumpSuit, m_trumpLevel);
            return -1;
        }
    }
    std::copy(play, play + PLAY_LIST_SIZE, out);
    return 1;
}

int CTrumpRules::AutoPlay(PLAY_RECORD* record) {
    // The record is emptied before the chair is checked, so a return of 0 leaves no old cards in
    // it.
    ClearCardList(record->cards, PLAY_RECORD_MAX_CARDS);
    record->playType = 0;
    record->cardCount = 0;
    int chair = record->head.chairNo;
    if (!IsValidChair(chair)) return 0;
    if (m_trickPosition > 0) {
        int hand[HAND_LIST_SIZE], pick[HAND_LIST_SIZE];
        GetHandCards(chair, hand, HAND_LIST_SIZE);
        // The same lead data is used here as in ValidateAsHost, so the pick answers the lead by
        // which a follow is judged.
        PickFollowCards(hand, HAND_LIST_SIZE, pick, m_leadSuit, m_leadCount, m_playCards[0], m_trumpSuit,
                        m_trumpLevel);
        // Copies the full list with its fillers, so the record must have room for at least
        // HAND_LIST_SIZE cards.
        std::copy(pick, pick + HAND_LIST_SIZE, record->cards);
        record->playType = GetPlayType(pick, HAND_LIST_SIZE, m_trumpSuit, m_trumpLevel);
        record->cardCount = CountCardIds(pick, HAND_LIST_SIZE);
    } else {
        // On a lead, the first card in table order is played. A single card is never a throw, so
        // no other hand has to be looked at.
        int card = GetFirstHandCard(chair);
        // An empty hand still counts as success, with a card count of 0 in the record.
        if (card < 0) return 1;
        record->cards[0] = card;
        record->playType = PT_SINGLE;
        record->cardCount = 1;
    }
    return 1;
}
