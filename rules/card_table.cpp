// The card table of one hand: the deck, the deal, the hands kept in step with the chairs' kind
// vectors, and the lookups and moves the rules make on them.

#include <cstring>
#include <vector>

#include "rules/mavo_rules.h"
#include "rules/rules_random.h"

namespace {

// Reported by GetCardStatus for a card that isn't in the deck. It lies far outside the CS_ values
// because -1 and -2 are real statuses (played and taken).
constexpr int kStatusAbsent = -999999;

}  // namespace

// ---- the deal ----

int CCardRules::BeginHand() {
    DropKeptResult();
    // A give-up counts for one hand.
    for (int chair = 0; chair < MAX_CHAIRS; ++chair) m_chairState[chair] &= ~CHAIR_PASSED;
    // The order of the steps matters. The deck must exist before Deal, Deal reads the start index
    // and first chair set just before it, and GetDealBanker copies the banker chosen above.
    m_cardTable.RemoveAll();
    Shuffle();
    m_banker = ChooseBanker();
    m_dealStartIndex = GetDealStartIndex();
    m_firstDealChair = ChooseDealStart();
    Deal();
    m_markCardIndex = GetMarkCardIndex();
    m_markCard = GetMarkCard();
    m_dealBanker = GetDealBanker();
    return 1;
}

int CCardRules::GetDealStartIndex() {
    return 0;
}

int CCardRules::GetMarkCardIndex() {
    // Half of the deck size: with 108 cards the mark card sits at index 54. Dealt from index 0 to
    // four chairs, that is round 13 (counting from 0), third chair of the round.
    return m_cardCount / 2;
}

int CCardRules::GetMarkCard() {
    return GetCardAt(GetMarkCardIndex());
}

int CCardRules::ChooseDealStart() {
    return RulesRandomBelow(m_chairCount);
}

int CCardRules::GetDealBanker() {
    return m_banker;
}

int CCardRules::ChooseNextDealStart() {
    return RulesRandomBelow(m_chairCount);
}

int CCardRules::GetNextDealBanker() {
    return m_banker;
}

int CCardRules::Shuffle() {
    // The seed only spreads tables apart; without a user in chair 0 any seed will do.
    const CTableUser* user = m_chairUser[0];
    int seed = user ? user->m_seedA + 10 * user->m_seedB : 0;
    CDWordArray order;
    RandomPermutation(order, m_cardCount, seed);
    // A shuffle makes a new deck, never a second one behind the old.
    m_cardTable.RemoveAll();
    return BuildCardTable(order);
}

int CCardRules::GetCardsPerChair() {
    // The bottom is set aside before the division: (108 - 8) / 4 = 25. With no chairs the result
    // is 0, which also avoids dividing by zero.
    return m_chairCount > 0 ? (m_cardCount - m_bottomCount) / m_chairCount : 0;
}

int CCardRules::Deal() {
    int size = static_cast<int>(m_cardTable.GetSize());
    // Nothing is dealt from an empty deck. The check also keeps the modulo below from dividing by
    // zero.
    if (size == 0 || !IsValidChair(m_firstDealChair)) return 0;
    int index = m_dealStartIndex;
    int rounds = GetCardsPerChair();
    // Cards go out one at a time around the table, so a chair's hand is spread over the deck.
    // Entry and kind vector are updated together; the other lookups depend on the two agreeing.
    for (int round = 0; round < rounds; ++round) {
        int chair = m_firstDealChair;
        for (int dealt = 0; dealt < m_chairCount; ++dealt) {
            int at = index++ % size;
            CARD_ENTRY& entry = m_cardTable[at];
            entry.status = CS_IN_HAND;
            entry.owner = chair;
            IncKindCount(chair, at);
            chair = NextChair(chair);
        }
    }
    // The bottom is what follows the last dealt card: after 25 rounds of 4 from index 0, it is
    // indices 100 to 107. Only the codes are copied; the deck entries get no owner or in-hand
    // status here.
    for (int k = 0; k < m_bottomCount; ++k) m_bottom[k] = m_cardTable[(index + k) % size].card;
    return 1;
}

int CCardRules::CheckDeck() {
    int counts[KIND_VECTOR_SIZE] = {};
    for (int i = 0; i < m_cardTable.GetSize(); ++i) {
        int kind = GetCardKind(m_cardTable[i].card);
        if (kind < 0 || kind >= KIND_VECTOR_SIZE) return 0;
        ++counts[kind];
    }
    for (int kind = 1; kind < m_kindCount; ++kind) {
        // Kinds are suit * stride + face, so a multiple of the stride would mean face 0, which no
        // card has. With a stride of 14, kinds 14, 28, 42 and 56 are skipped; every other one
        // below m_kindCount must occur exactly m_deckCount times.
        bool hasFace = m_kindStride <= 0 || kind % m_kindStride != 0;
        if (hasFace && counts[kind] != m_deckCount) return 0;
    }
    return 1;
}

// ---- lookups ----

int CCardRules::FindCardIndex(int card) {
    // Without this test a search for -1 could match an empty entry of a deck laid out from an
    // incomplete list.
    if (!IsCardCode(card)) return -1;
    for (int i = 0; i < m_cardTable.GetSize(); ++i)
        if (m_cardTable[i].card == card) return i;
    return -1;
}

int CCardRules::GetCardAt(int index) {
    if (index < 0 || index >= m_cardTable.GetSize()) return -1;
    return m_cardTable[index].card;
}

int CCardRules::CountChairCards(int chair) {
    if (!IsValidChair(chair)) return 0;
    // The count comes from the kind vector, not from the deck entries, so it is right only while
    // every change of holder also goes through the kind counts.
    return SumInts(m_chairKinds[chair], KIND_VECTOR_SIZE);
}

int CCardRules::IsCardInHand(int chair, int card) {
    if (!IsValidChair(chair)) return 0;
    int index = FindCardIndex(card);
    if (index < 0) return 0;
    const CARD_ENTRY& entry = m_cardTable[index];
    return entry.status == CS_IN_HAND && entry.owner == chair;
}

int CCardRules::HoldsAllCards(int chair, const int* list) {
    // The list must have room for PLAY_LIST_SIZE ints, with -1 in the unused entries.
    return HoldsCards(chair, list, PLAY_LIST_SIZE);
}

int CCardRules::HoldsCards(int chair, const int* list, int n) {
    // A list without a card holds nothing and gives 0. Duplicates are refused because one physical
    // card named twice would pass the in-hand test below both times.
    if (!list || n <= 0 || CountCardIds(list, n) == 0 || !HasNoDuplicates(list, n)) return 0;
    for (int i = 0; i < n; ++i)
        if (list[i] != -1 && !IsCardInHand(chair, list[i])) return 0;
    return 1;
}

int CCardRules::GetHandCards(int chair, int* out, int n) {
    if (!out || n <= 0) return 0;
    // Clearing first leaves the entries after the last card empty, also when the chair is invalid.
    // Cards come in deck order, and a hand longer than n is cut off.
    ClearCardList(out, n);
    if (!IsValidChair(chair)) return 0;
    int count = 0;
    for (int i = 0; i < m_cardTable.GetSize() && count < n; ++i) {
        const CARD_ENTRY& entry = m_cardTable[i];
        if (entry.status == CS_IN_HAND && entry.owner == chair) out[count++] = entry.card;
    }
    return count;
}

int CCardRules::GetFirstHandCard(int chair) {
    int card = -1;
    return GetHandCards(chair, &card, 1) ? card : -1;
}

int CCardRules::GetCardOwner(int card) {
    int index = FindCardIndex(card);
    return index < 0 ? -1 : m_cardTable[index].owner;
}

int CCardRules::GetCardStatus(int card) {
    int index = FindCardIndex(card);
    return index < 0 ? kStatusAbsent : m_cardTable[index].status;
}

int CCardRules::SetCardStatus(int card, int value) {
    // The old status is returned, kStatusAbsent if the card isn't in the deck. The kind vectors
    // are not touched, so a caller taking a card out of a hand must also lower its count with
    // DecKindCountOfCard.
    int old = GetCardStatus(card);
    if (!IsCardCode(card)) return old;
    for (int i = 0; i < m_cardTable.GetSize(); ++i)
        if (m_cardTable[i].card == card) m_cardTable[i].status = value;
    return old;
}

int CCardRules::SetCardOwner(int card, int value) {
    // Returns the old owner; -1 means either no owner or a card not in the deck. Unlike MoveCard,
    // this leaves both chairs' kind counts as they were.
    int old = GetCardOwner(card);
    if (!IsCardCode(card)) return old;
    for (int i = 0; i < m_cardTable.GetSize(); ++i)
        if (m_cardTable[i].card == card) m_cardTable[i].owner = value;
    return old;
}

int CCardRules::MoveCard(int card, int chair) {
    if (!IsValidChair(chair)) return 0;
    int index = FindCardIndex(card);
    if (index < 0) return 0;
    CARD_ENTRY& entry = m_cardTable[index];
    if (entry.status != CS_IN_HAND || entry.owner == chair) return 0;
    // The old owner's count has to be lowered before the owner is overwritten, since the entry is
    // the only record of who held the card.
    DecKindCount(entry.owner, index);
    entry.owner = chair;
    IncKindCount(chair, index);
    return 1;
}

// ---- kind counts ----

int CCardRules::DecKindCountOfCard(int chair, int card) {
    int index = FindCardIndex(card);
    return index < 0 ? 0 : DecKindCount(chair, index);
}

int CCardRules::IncKindCountOfCard(int chair, int card) {
    int index = FindCardIndex(card);
    return index < 0 ? 0 : IncKindCount(chair, index);
}

int CCardRules::DecKindCount(int chair, int index) {
    if (!IsValidChair(chair) || index < 0 || index >= m_cardTable.GetSize()) return 0;
    int kind = GetCardKind(m_cardTable[index].card);
    // A count already at 0 is refused, so this function never drives an entry negative.
    if (kind < 0 || kind >= KIND_VECTOR_SIZE || m_chairKinds[chair][kind] == 0) return 0;
    --m_chairKinds[chair][kind];
    return 1;
}

int CCardRules::IncKindCount(int chair, int index) {
    if (!IsValidChair(chair) || index < 0 || index >= m_cardTable.GetSize()) return 0;
    int kind = GetCardKind(m_cardTable[index].card);
    if (kind < 0 || kind >= KIND_VECTOR_SIZE) return 0;
    ++m_chairKinds[chair][kind];
    return 1;
}

int CCardRules::IsLikeMarkCard(int card) {
    if (!IsCardCode(card) || !IsCardCode(m_markCard)) return 0;
    // Compares suit and face rather than the code, so both copies match: codes 5 and 18 are each
    // diamonds, face 6, under the code layout of game_helpers.h.
    return GetSuit(card) == GetSuit(m_markCard) && GetFace(card) == GetFace(m_markCard);
}

// ---- kinds and cards ----

int CCardRules::KindsToCards(const int* kinds, const int* list, int n, int* out) {
    // Here kinds acts as a filter, not a quantity: each listed card whose kind has a nonzero count
    // is taken, even if the count is 1 and the list has two. The output is grouped by ascending
    // kind.
    int count = 0;
    for (int kind = 1; kind < KIND_VECTOR_SIZE; ++kind) {
        if (kinds[kind] == 0) continue;
        for (int i = 0; i < n && count < n; ++i)
            if (GetCardKind(list[i]) == kind) out[count++] = list[i];
    }
    return count;
}

int CCardRules::PickCardsForKinds(const int* kinds, int* out, int chair) {
    ClearCardList(out, PLAY_LIST_SIZE);
    CCardTable copy;
    // Picking marks cards as taken, so it works on a copy and leaves the real deck unchanged. The
    // mark stops the same physical card from being picked twice when two of a kind are wanted.
    CopyCardTable(copy, m_cardTable);
    int count = 0;
    for (int kind = 1; kind < KIND_VECTOR_SIZE; ++kind) {
        for (int n = 0; n < kinds[kind] && count < PLAY_LIST_SIZE; ++n) {
            int card = TakeCardOfKind(copy, chair, kind);
            // The chair has no more of this kind; the search goes on with the next one. The
            // returned count can therefore be lower than the number of cards asked for.
            if (card < 0) break;
            out[count++] = card;
        }
    }
    return count;
}

int CCardRules::TakeCardOfKind(CCardTable& copy, int chair, int kind) {
    if (!IsValidChair(chair)) return -1;
    for (int i = 0; i < copy.GetSize(); ++i) {
        CARD_ENTRY& entry = copy[i];
        if (entry.status != CS_IN_HAND || entry.owner != chair || GetCardKind(entry.card) != kind) continue;
        entry.status = CS_TAKEN;
        return entry.card;
    }
    return -1;
}

int CCardRules::FindCardOfKind(int kind) {
    // Owner and status are ignored: the result is the first copy in deck order, which stands for
    // the kind and says nothing about who holds it.
    for (int i = 0; i < m_cardTable.GetSize(); ++i)
        if (GetCardKind(m_cardTable[i].card) == kind) return m_cardTable[i].card;
    return -1;
}

namespace {

// Scans start at 1 because entry 0 of a kind vector is unused. For a vector with 2 at kind 3 and 1
// at kind 7, this gives 2, SumFrom1 gives 3 and FirstNonZeroFrom1 gives 3.
int CountNonZero(const int* kinds, int n) {
    int count = 0;
    for (int kind = 1; kind < n; ++kind)
        if (kinds[kind] != 0) ++count;
    return count;
}

int SumFrom1(const int* kinds, int n) {
    int sum = 0;
    for (int kind = 1; kind < n; ++kind) sum += kinds[kind];
    return sum;
}

int FirstNonZeroFrom1(const int* kinds, int n) {
    for (int kind = 1; kind < n; ++kind)
        if (kinds[kind] != 0) return kind;
    return -1;
}

}  // namespace

int CCardRules::CountKinds(const int* kinds) {
    return CountNonZero(kinds, m_kindCount);
}
int CCardRules::CountShortKinds(const int* kinds) {
    return CountNonZero(kinds, m_shortKindCount);
}
int CCardRules::CountKindCards(const int* kinds) {
    return SumFrom1(kinds, m_kindCount);
}
int CCardRules::CountShortKindCards(const int* kinds) {
    return SumFrom1(kinds, m_shortKindCount);
}
int CCardRules::FirstKind(const int* kinds) {
    return FirstNonZeroFrom1(kinds, m_kindCount);
}
int CCardRules::FirstShortKind(const int* kinds) {
    return FirstNonZeroFrom1(kinds, m_shortKindCount);
}

int CCardRules::IsEqualMasked(int a, int b, int mask) {
    // Bits set in mask are ignored: 14 and 30 are equal under mask 16, as both reduce to 14.
    return (a & ~mask) == (b & ~mask);
}

// ---- the game level's hand: the test deal of the server settings file ----

void CMavoRules::SetScriptedDeal(const int* cards) {
    // Reads exactly m_cardCount ints and keeps its own copy, replacing a list still waiting to be
    // played.
    m_scriptedDeal.assign(cards, cards + m_cardCount);
}

int CMavoRules::BeginHand() {
    DropKeptResult();
    ReadTimeLimits();
    std::memset(m_capturedFives, 0, sizeof(m_capturedFives));
    // The calls of the last hand are over; a give-up counts for one hand.
    for (int chair = 0; chair < MAX_CHAIRS; ++chair) m_chairState[chair] &= ~CHAIR_PASSED;
    m_giveUpCount = 0;
    m_bestCaller = -1;
    std::memset(m_calls, 0, sizeof(m_calls));
    // A scripted deal takes precedence over the test deal of the settings file, which in turn
    // comes before the ordinary shuffle.
    if (!m_scriptedDeal.empty()) {
        // The deal runs from the banker in play order: lay the deck out so that each chair gets its list.
        std::vector<int> script;
        // The swap empties the member, so the list serves this one hand even if it is refused
        // below.
        script.swap(m_scriptedDeal);
        m_cardTable.RemoveAll();
        // The banker is needed before the layout, because the slots are assigned in play order
        // starting from that chair.
        m_banker = ChooseBanker();
        m_dealStartIndex = GetDealStartIndex();
        m_firstDealChair = m_banker;
        int perChair = (m_cardCount - m_bottomCount) / TEST_DEAL_CHAIRS;
        std::vector<int> order(static_cast<size_t>(m_cardCount), -1);
        // Inverts Deal: round r, turn k is slot r * 4 + k from the start index. With banker 2 and
        // 25 cards each, slot 4 (r = 1, k = 0) gets script[25 * 2 + 1], which Deal hands back to
        // chair 2 in its second round.
        for (int r = 0; r < perChair; ++r)
            for (int k = 0, chair = m_banker; k < TEST_DEAL_CHAIRS; ++k, chair = NextChair(chair))
                order[static_cast<size_t>(m_dealStartIndex + r * TEST_DEAL_CHAIRS + k) % order.size()] =
                    script[static_cast<size_t>(perChair * chair + r)];
        for (int k = 0; k < m_bottomCount; ++k)
            order[static_cast<size_t>(m_dealStartIndex + perChair * TEST_DEAL_CHAIRS + k) % order.size()] =
                script[static_cast<size_t>(perChair * TEST_DEAL_CHAIRS + k)];
        for (int card : order) m_cardTable.Add(CARD_ENTRY{card, GetSuit(card), GetFace(card), CS_NONE, -1, 0, 0});
        // A refused list is replaced by a shuffled deck, but the banker and first chair already
        // chosen stay in force.
        if (!CheckDeck()) {
            m_cardTable.RemoveAll();
            Shuffle();
        }
        Deal();
        m_markCardIndex = GetMarkCardIndex();
        m_markCard = GetMarkCard();
        m_dealBanker = GetDealBanker();
        return 1;
    }
    if (!IsTestDealOn()) return CCardRules::BeginHand();

    int chairs[TEST_DEAL_CHAIRS][HAND_LIST_SIZE];
    int bottom[BOTTOM_LIST_SIZE];
    m_cardTable.RemoveAll();
    bool replayed = ReadTestDeal(chairs, bottom) != 0;
    bool refused = false;
    if (replayed) {
        BuildCardTableFromDeal(chairs, bottom);
        // A deal that is not one whole deck (a card missing, repeated or not a card) is not played.
        if (!CheckDeck()) {
            // Kept apart from replayed: a refused deal still counts as read, so the shuffled hand
            // that replaces it isn't written over it below.
            refused = true;
            m_cardTable.RemoveAll();
        }
    }
    if (!replayed || refused) Shuffle();

    m_banker = ChooseBanker();
    m_dealStartIndex = GetDealStartIndex();
    m_firstDealChair = m_banker;
    Deal();
    m_markCardIndex = GetMarkCardIndex();
    m_markCard = GetMarkCard();
    m_dealBanker = GetDealBanker();

    // With no deal to replay, the shuffled one is written out after Deal, when the hands and
    // bottom are known. GetHandCards fills the rest of each 33-entry row with empty entries.
    if (!replayed) {
        for (int chair = 0; chair < TEST_DEAL_CHAIRS; ++chair)
            GetHandCards(chair, chairs[chair], HAND_LIST_SIZE);
        WriteTestDeal(chairs, m_bottom);
    }
    return 1;
}
