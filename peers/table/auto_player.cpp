/*
 * Chooses moves for an automatic chair: a trump call or counter-call, the cards to bury, a lead
 * and a follow. The choosing methods read the hand and the table's state from the rules and hand
 * back a choice; applying it is left to the caller. Calls are tested with the rules' own
 * CanCallTrump, and following is left to their AutoPlay. Of the code here only the lead draws
 * random numbers, and only when m_variedLeads is set; its throws rest on UnbeatableCards.
 */
#include "peers/table/auto_player.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "rules/rules_random.h"

namespace {

constexpr int kHeartFive = 55;
constexpr int kSmallJoker = 104;

// IsCardCode comes first so that face and suit are read only from a real card code.
bool IsRedFive(int card) {
    return IsCardCode(card) && CardFace(card) == 4 && (CardSuit(card) == 0 || CardSuit(card) == 2);
}

}  // namespace

// The face stays that of the called card, while the suit may come from second: a red five with a
// second card of suit 1 calls suit 1, and without a second card it calls suit 4.
TRUMP_CALL_REQUEST CAutoPlayer::MakeCall(int tableNo, int chair, int card, int count, int second) {
    TRUMP_CALL_REQUEST call{};
    call.head.tableNo = tableNo;
    call.head.chairNo = chair;
    call.card = card;
    call.face = CardFace(card);
    call.count = count;
    call.secondCard = second;
    // As the client writes it: a red "5" names the suit of the card it is shown with.
    call.suit = IsRedFive(card) ? (second >= 0 ? CardSuit(second) : 4) : CardSuit(card);
    return call;
}

// Gathers the pairs and threes that could be a call and returns the first that CanCallTrump
// accepts. A lone level card is not offered. On false *out is untouched.
bool CAutoPlayer::ChooseCall(CMavoRules& rules, int chair, bool counter, TRUMP_CALL_REQUEST* out) {
    int hand[HAND_LIST_SIZE];
    int n = rules.GetHandCards(chair, hand, HAND_LIST_SIZE);
    int kinds[KIND_VECTOR_SIZE] = {};
    rules.CardsToKinds(hand, n, kinds);
    int T = rules.GetTrumpSuit(), L = rules.GetTrumpLevel();
    int bestChair = rules.GetBestCaller();
    int bestCard = -1, bestCount = 0;
    if (rules.IsValidChair(bestChair)) {
        bestCard = rules.GetCall(bestChair)->card;
        bestCount = rules.GetCall(bestChair)->count;
    }
    if (!counter) {
        // The client's own limits outside the counter-call window.
        if (bestCard == kHeartFive) return false;
    } else if (!rules.IsValidChair(bestChair)) {
        // Nobody called: the banker stands as if with one level card of the trump suit.
        bestChair = rules.GetBanker();
        bestCard = T < 4 ? rules.MakeCard(T, L) : kSmallJoker;
        bestCount = 1;
    }
    std::vector<TRUMP_CALL_REQUEST> calls;
    for (int i = 0; i < n; ++i) {
        int card = hand[i];
        bool special = CardSuit(card) == 4 || IsRedFive(card);
        if (!special && CardFace(card) != L) continue;
        // Both cards of a pair reach this line and add the same call twice. The repeat does no
        // harm, as the first call accepted ends the search.
        if (kinds[rules.GetCardKind(card)] >= 2) calls.push_back(MakeCall(rules.GetTableNo(), chair, card, 2, -1));
        if (card == kHeartFive)
            for (int j = 0; j < n; ++j)
                if (CardSuit(hand[j]) < 4 && CardFace(hand[j]) == L)
                    calls.push_back(MakeCall(rules.GetTableNo(), chair, card, 3, hand[j]));
    }
    // Threes are tried before pairs, and the stable sort keeps the hand's order among calls of
    // equal count.
    std::stable_sort(calls.begin(), calls.end(),
                     [](const TRUMP_CALL_REQUEST& a, const TRUMP_CALL_REQUEST& b) { return a.count > b.count; });
    for (const TRUMP_CALL_REQUEST& call : calls) {
        // Outside the counter-call, a chair that already has the best call may add to it in the
        // trump suit but does not change that suit.
        if (!counter && bestChair == chair && call.suit != T) continue;
        if (!rules.CanCallTrump(call.card, call.count, chair, bestCard, bestCount, bestChair,
                                rules.GetBuryingChair(), T, L))
            continue;
        *out = call;
        return true;
    }
    return false;
}

// Buries the cards with the lowest keys. Plain cards without points go first, then plain cards
// with points, then trumps without points and last trumps with points.
void CAutoPlayer::ChooseBury(CMavoRules& rules, int chair, int (&eight)[BOTTOM_LIST_SIZE]) {
    int hand[HAND_LIST_SIZE];
    int n = rules.GetHandCards(chair, hand, HAND_LIST_SIZE);
    int T = rules.GetTrumpSuit(), L = rules.GetTrumpLevel();
    std::vector<std::pair<int, int>> keyed;
    for (int i = 0; i < n; ++i) {
        int card = hand[i];
        bool trump = rules.IsTrump(CardSuit(card), CardFace(card), T, L);
        int rank = 0;
        for (int j = 0; j < n; ++j) rank += rules.CompareCards(card, hand[j], 0, 0, T, L) > 0;
        // A plain card of face 3 without points gets 3, a plain scoring card of face 8 gets 1008,
        // and a trump without points that beats five cards of the hand gets 2005.
        int key = (trump ? 2000 : 0) + (rules.GetCardPoints(card) ? 1000 : 0) + (trump ? rank : CardFace(card));
        keyed.emplace_back(key, card);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < BOTTOM_LIST_SIZE; ++i)
        eight[i] = i < static_cast<int>(keyed.size()) ? keyed[static_cast<size_t>(i)].second : -1;
}

// Lists the chair's cards of one suit that no card it hasn't seen can beat. Cards buried by
// another chair count as unseen. An equal card does not beat, so a twin held elsewhere leaves a
// card in the list. out must hold PLAY_LIST_SIZE codes.
int CAutoPlayer::UnbeatableCards(CMavoRules& rules, int chair, int suit, int* out) {
    ClearCardList(out, PLAY_LIST_SIZE);
    int T = rules.GetTrumpSuit(), L = rules.GetTrumpLevel();
    const CCardTable& table = rules.GetCardTable();
    std::vector<int> unseen;
    for (int i = 0; i < table.GetSize(); ++i) {
        const CARD_ENTRY& e = table[i];
        if (e.status == CS_PLAYED) continue;
        if (e.status == CS_IN_HAND && e.owner == chair) continue;
        if (e.status == CS_BURIED && rules.GetBuryingChair() == chair) continue;
        if (rules.GetPlaySuit(e.card, T, L) == suit) unseen.push_back(e.card);
    }
    int hand[HAND_LIST_SIZE];
    int n = rules.GetHandCards(chair, hand, HAND_LIST_SIZE);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (rules.GetPlaySuit(hand[i], T, L) != suit) continue;
        bool beaten = false;
        for (int u : unseen)
            if (rules.CompareCards(u, hand[i], 0, 0, T, L) > 0) {
                beaten = true;
                break;
            }
        if (!beaten) out[count++] = hand[i];
    }
    return count;
}

// An empty hand leaves cards cleared. Without varied leads the hand's first card is led.
void CAutoPlayer::ChooseLead(CMavoRules& rules, int chair, int* cards) {
    ClearCardList(cards, PLAY_LIST_SIZE);
    int hand[HAND_LIST_SIZE];
    int n = rules.GetHandCards(chair, hand, HAND_LIST_SIZE);
    if (n == 0) return;
    if (!m_variedLeads) {
        cards[0] = hand[0];
        return;
    }
    int T = rules.GetTrumpSuit(), L = rules.GetTrumpLevel();
    // Drawing a card and taking its suit favours long suits: one with 10 of 25 cards comes up 10
    // times in 25. It also means that ofSuit can't be empty.
    int suit = rules.GetPlaySuit(hand[RandomBelow(n)], T, L);
    std::vector<int> ofSuit;
    for (int i = 0; i < n; ++i)
        if (rules.GetPlaySuit(hand[i], T, L) == suit) ofSuit.push_back(hand[i]);
    int kinds[KIND_VECTOR_SIZE] = {};
    rules.CardsToKinds(ofSuit.data(), static_cast<int>(ofSuit.size()), kinds);
    int part[KIND_VECTOR_SIZE];
    // 1 tries a pair, 2 a tractor and 3 a throw. The other values go straight to a single card, as
    // does a try that finds nothing.
    switch (RandomBelow(6)) {
        case 1:
            if (rules.FindTuple(2, kinds, suit, part, 0, T, L)) {
                rules.PickCardsForKinds(part, cards, chair);
                return;
            }
            break;
        case 2: {
            int length = 0;
            if (rules.FindTractor(2, 2, kinds, suit, part, 0, &length, T, L)) {
                rules.PickCardsForKinds(part, cards, chair);
                return;
            }
            break;
        }
        case 3: {
            // A throw only of cards that nothing the chair has not seen can beat.
            int safe[PLAY_LIST_SIZE];
            if (UnbeatableCards(rules, chair, suit, safe) >= 2) {
                std::copy(safe, safe + PLAY_LIST_SIZE, cards);
                return;
            }
            break;
        }
        default:
            break;
    }
    cards[0] = ofSuit[static_cast<size_t>(RandomBelow(static_cast<int>(ofSuit.size())))];
}

// The record carries just the chair, and AutoPlay fills in the cards. An empty list counts as
// failure too, so true means at least one card was chosen. If AutoPlay fails, cards is left as it
// was.
bool CAutoPlayer::ChooseFollow(CMavoRules& rules, int chair, int* cards) {
    PLAY_RECORD record{};
    record.head.chairNo = chair;
    if (!rules.AutoPlay(&record)) return false;
    std::copy(record.cards, record.cards + PLAY_LIST_SIZE, cards);
    return CountCardIds(cards, PLAY_LIST_SIZE) > 0;
}
