// The card board's hands: filling, counting, sorting, selecting and hit-testing them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/game_app.h"
#include "app/round_state.h"
#include "table/card_board.h"

namespace {

// Keeps four hands as rows of kHandSlots slots, where a slot holds a card only while its present
// flag is set. SetHand centres a list in its row; sorting, refilling and selecting then work on
// the slots in place and leave the gaps where they are. Lists use -1 for an empty entry, and
// callers' arrays need kHandSlots entries. Queries given a bad position answer 0, -1 or FALSE, so
// the result of a failed search can be passed on.
bool ValidPos(int pos) {
    return pos >= 0 && pos <= 3;
}

int ClampCount(int n) {
    return std::clamp(n, 0, kHandSlots);
}

// Same suit and face: the two copies of a card, and the two jokers of a kind.
bool SameKind(int a, int b) {
    if (a < 0 || b < 0 || a > 107 || b > 107) return false;
    // Jokers pair by parity: 104 and 106 match, 104 and 105 do not. They must be settled here,
    // before the suit and face arithmetic below, which holds only for cards under 104.
    if (a >= 104 || b >= 104) return a >= 104 && b >= 104 && a % 2 == b % 2;
    // Cards 3 and 16 match, both having 0 for / 26 and 3 for % 13; card 29 has the same face but
    // gives 1 for / 26.
    return a / 26 == b / 26 && a % 13 == b % 13;
}

}  // namespace

void CCardBoard::ResetHands() {
    memset(hands, 0, sizeof hands);
    const BOOL onlooker = IsOnlooker();
    for (int i = 0; i < kHandSlots; ++i) {
        CARD_SLOT& own = hands[kViewPosOwn][i];
        own.x = 15 * i;
        // 14 is the resting height of an own card; SetSlotSelected raises a selected one to 0.
        own.y = 14;
        own.selectable = 1;
        own.faceUp = onlooker ? 0 : 1;
    }
    for (int pos = 0; pos < 3; ++pos) {
        compact[pos] = 0;
        step[pos] = 12;
        LayoutHand(pos);
        SetHandCompact(pos, 1);
    }
}

// Replaces the whole hand; a null list leaves it empty. n only decides where the row starts, while
// the entries other than -1 decide how many cards are placed, so the two should agree or the hand
// sits off centre.
void CCardBoard::SetHand(int pos, int n, const int* list) {
    if (!ValidPos(pos)) return;
    n = ClampCount(n);
    // The selected flag belongs to the slot, not the card, so it would otherwise pass to whichever
    // new card lands there.
    SelectAll(pos, FALSE);
    for (CARD_SLOT& slot : hands[pos]) slot.present = 0;
    int at = (kHandSlots - n) / 2;
    if (list) {
        for (int i = 0; i < kHandSlots && at < kHandSlots; ++i) {
            if (list[i] == -1) continue;
            hands[pos][at].card = list[i];
            hands[pos][at].present = 1;
            ++at;
        }
    }
    if (pos == kViewPosOwn) return;
    CRoundState* state = State();
    const bool tricks = state && state->IsPlayingTricks();
    // The other hands are spread out only while tricks are played and at most 10 cards remain.
    SetHandCompact(pos, tricks && GetHandCount(pos) <= 10 ? 0 : 1);
}

// Changes card values only, from the first present slot on, and leaves the present flags alone. It
// suits a hand whose cards lie without gaps and a list with as many cards as the hand.
void CCardBoard::RefillHandCards(int pos, const int* list) {
    if (!ValidPos(pos) || !list) return;
    int at = FirstPresentSlot(pos);
    if (at < 0) return;
    for (int i = 0; i < kHandSlots && at < kHandSlots; ++i) {
        if (list[i] == -1) continue;
        hands[pos][at++].card = list[i];
    }
}

void CCardBoard::SetHandFaceDown(int pos, BOOL down) {
    if (!ValidPos(pos)) return;
    for (CARD_SLOT& slot : hands[pos]) slot.faceUp = down ? 0 : 1;
}

BOOL CCardBoard::IsHandVisible(int pos) const {
    int first = FirstPresentSlot(pos);
    return first >= 0 && hands[pos][first].faceUp ? TRUE : FALSE;
}

void CCardBoard::SetHandPresent(int pos, BOOL present) {
    if (!ValidPos(pos)) return;
    for (CARD_SLOT& slot : hands[pos]) slot.present = present ? 1 : 0;
}

int CCardBoard::GetHandCount(int pos) const {
    if (!ValidPos(pos)) return 0;
    int n = 0;
    for (const CARD_SLOT& slot : hands[pos]) n += slot.present ? 1 : 0;
    return n;
}

int CCardBoard::FirstPresentSlot(int pos) const {
    if (!ValidPos(pos)) return -1;
    for (int i = 0; i < kHandSlots; ++i)
        if (hands[pos][i].present) return i;
    return -1;
}

int CCardBoard::LastPresentSlot(int pos) const {
    if (!ValidPos(pos)) return -1;
    for (int i = kHandSlots - 1; i >= 0; --i)
        if (hands[pos][i].present) return i;
    return -1;
}

// Looks for the exact card number, so the other copy of the same card is not found; CountInHand
// counts both copies.
int CCardBoard::FindCardSlot(int pos, int card) const {
    if (!ValidPos(pos)) return -1;
    for (int i = 0; i < kHandSlots; ++i)
        if (hands[pos][i].present && hands[pos][i].card == card) return i;
    return -1;
}

int CCardBoard::CountInHand(int pos, int card) const {
    if (!ValidPos(pos) || card < 0) return 0;
    int n = 0;
    for (const CARD_SLOT& slot : hands[pos]) n += slot.present && SameKind(slot.card, card) ? 1 : 0;
    return n;
}

// Each card keeps its slot index in the list, with -1 in the gaps, unlike GetSelectedCards and
// GetUnselectedCards, which pack theirs from entry 0.
int CCardBoard::GetHandCards(int pos, int* list) const {
    if (!list) return 0;
    ClearCardList(list);
    if (!ValidPos(pos)) return 0;
    int n = 0;
    for (int i = 0; i < kHandSlots; ++i) {
        if (!hands[pos][i].present) continue;
        list[i] = hands[pos][i].card;
        ++n;
    }
    return n;
}

// Collects the present cards, orders them by descending key and writes them back into the same
// slots. Equal keys keep their order, so repeated sorting does not shuffle copies.
void CCardBoard::SortHand(int pos) {
    int first = FirstPresentSlot(pos), last = LastPresentSlot(pos);
    if (first < 0) return;
    // Only the cards move, and only among the present slots, so a centred hand stays centred.
    std::vector<std::pair<int, int>> keyed;  // key, card
    for (int i = first; i <= last; ++i)
        if (hands[pos][i].present) keyed.emplace_back(CardSortKey(hands[pos][i].card), hands[pos][i].card);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t k = 0;
    for (int i = first; i <= last; ++i)
        if (hands[pos][i].present) hands[pos][i].card = keyed[k++].second;
}

// ---- Selection

void CCardBoard::SetSlotSelected(int pos, int slot, BOOL selected) {
    if (!ValidPos(pos) || slot < 0 || slot >= kHandSlots) return;
    CARD_SLOT& s = hands[pos][slot];
    s.selected = selected ? 1 : 0;
    // Only an own card moves when selected. The other positions get the flag alone, and their
    // offset across the row goes back to 0.
    if (pos == kViewPosOwn) s.y = selected ? 0 : 14;
    if (pos == kViewPosTop) s.y = 0;
    if (pos == kViewPosLeft || pos == kViewPosRight) s.x = 0;
}

void CCardBoard::SelectAll(int pos, BOOL selected) {
    for (int i = 0; i < kHandSlots; ++i) SetSlotSelected(pos, i, selected);
}

void CCardBoard::SelectCards(int pos, const int* list) {
    if (!ValidPos(pos)) return;
    SelectAll(pos, FALSE);
    if (!list) return;
    for (int i = 0; i < kHandSlots; ++i)
        if (hands[pos][i].present && ListContains(list, hands[pos][i].card)) SetSlotSelected(pos, i, TRUE);
}

void CCardBoard::SelectLastCard(int pos) {
    if (!ValidPos(pos)) return;
    SelectAll(pos, FALSE);
    // An empty hand gives slot -1, which SetSlotSelected rejects.
    SetSlotSelected(pos, LastPresentSlot(pos), TRUE);
}

// Adds to the selection without clearing it first. The result counts every matching card,
// including the one at slot and those already selected.
int CCardBoard::SelectSameCards(int pos, int slot) {
    if (!ValidPos(pos) || slot < 0 || slot >= kHandSlots || !hands[pos][slot].present) return 0;
    const int card = hands[pos][slot].card;
    int n = 0;
    for (int i = 0; i < kHandSlots; ++i) {
        if (!hands[pos][i].present || !SameKind(hands[pos][i].card, card)) continue;
        SetSlotSelected(pos, i, TRUE);
        ++n;
    }
    return n;
}

BOOL CCardBoard::IsSlotSelected(int pos, int slot) const {
    if (!ValidPos(pos) || slot < 0 || slot >= kHandSlots) return FALSE;
    return hands[pos][slot].selected ? TRUE : FALSE;
}

int CCardBoard::CountSelected(int pos) const {
    if (!ValidPos(pos)) return 0;
    int n = 0;
    for (const CARD_SLOT& slot : hands[pos]) n += slot.present && slot.selected ? 1 : 0;
    return n;
}

int CCardBoard::GetSelectedCards(int pos, int* list) const {
    if (!list) return 0;
    ClearCardList(list);
    if (!ValidPos(pos)) return 0;
    int n = 0;
    // Runs from the last slot back, so after SortHand the cards with the lowest keys come first.
    for (int i = kHandSlots - 1; i >= 0; --i)
        if (hands[pos][i].present && hands[pos][i].selected) list[n++] = hands[pos][i].card;
    return n;
}

int CCardBoard::GetUnselectedCards(int pos, int* list) const {
    if (!list) return 0;
    ClearCardList(list);
    if (!ValidPos(pos)) return 0;
    int n = 0;
    for (int i = 0; i < kHandSlots; ++i)
        if (hands[pos][i].present && !hands[pos][i].selected) list[n++] = hands[pos][i].card;
    return n;
}

// dst and list must be different arrays, since dst is cleared and filled before list is read. A
// hand of 5, 5 minus a list of 5 leaves -1, 5.
int CCardBoard::HandMinusList(int pos, int* dst, const int* list) const {
    if (!dst) return 0;
    GetHandCards(pos, dst);
    if (list) {
        // One copy out for each entry, so a hand of two copies keeps one when one was played.
        for (int j = 0; j < kHandSlots; ++j) {
            if (list[j] == -1) continue;
            for (int i = 0; i < kHandSlots; ++i)
                if (dst[i] == list[j]) {
                    dst[i] = -1;
                    break;
                }
        }
    }
    return CountCardList(dst);
}

// Fills in 0 for cards whose faces are not known. A hand of 12 with 2 listed gives ten zeros. 0 is
// also a valid card number, so only the count carries meaning.
int CCardBoard::PlaceholderList(int pos, int* dst, const int* list) const {
    if (!dst) return 0;
    ClearCardList(dst);
    int n = std::max(0, GetHandCount(pos) - (list ? CountCardList(list) : 0));
    for (int i = 0; i < n; ++i) dst[i] = 0;
    return n;
}

// ---- Hit tests

int CCardBoard::HitTestHand(int x, int y) const {
    // From the top card down: the one drawn last wins.
    for (int i = kHandSlots - 1; i >= 0; --i) {
        const CARD_SLOT& s = hands[kViewPosOwn][i];
        if (!s.present || !s.selectable) continue;
        if (x >= s.x && x < s.x + kCardWidth && y >= s.y && y < s.y + kCardHeight) return i;
    }
    return -1;
}

// Ignores y and takes only the visible strip of a card, where HitTestHand tests its full area.
// Points beyond either end go to the end card.
int CCardBoard::SlotAtX(int x) const {
    const int first = FirstPresentSlot(kViewPosOwn), last = LastPresentSlot(kViewPosOwn);
    if (first < 0) return -1;
    const CARD_SLOT* own = hands[kViewPosOwn];
    if (x <= own[first].x) return first;
    if (x >= own[last].x) return last;
    const int span = IsSmall() ? 14 : 15;
    // Both bounds are inclusive, so a shared edge goes to the lower slot: with cards at 30 and 45,
    // x 45 picks the one at 30. A gap inside the hand gives -1.
    for (int i = first; i <= last; ++i)
        if (own[i].present && own[i].x <= x && x <= own[i].x + span) return i;
    return -1;
}

int CCardBoard::HitTestBottom(int x, int y) {
    CRect area = GetBottomRect();
    for (int i = kBottomSlots - 1; i >= 0; --i) {
        const CARD_SLOT& s = bottom[i];
        if (!s.present || !s.faceUp || s.card < 0) continue;
        int left = area.left + s.x, top = area.top + 14 + s.y;
        if (x >= left && x < left + kCardWidth && y >= top && y < top + kCardHeight) return i;
    }
    return -1;
}
