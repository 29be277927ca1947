// The card board's played areas, bottom, deck and card lists.
#include <algorithm>
#include <cstring>
#include <vector>

#include "table/card_board.h"

namespace {

bool ValidPos(int pos) {
    return pos >= 0 && pos <= 3;
}

// Writes the list's cards (entries other than -1) into consecutive slots of an area in the played
// areas' layout, from the slot its position starts n cards at, never past the last slot. Returns the
// slot after the last written.
int WriteArea(CARD_SLOT* area, int pos, int n, const int* list) {
    // Bounding n keeps the start slot from going negative. n only centres the row: 4 cards give
    // (33 - 4) / 2 = 14, so slots 14 to 17. The side areas start at slot 0.
    n = std::clamp(n, 0, kHandSlots);
    int at = pos == kViewPosTop || pos == kViewPosOwn ? (kHandSlots - n) / 2 : 0;
    if (!list) return at;
    // The loop runs over the whole list, not n entries, because a list may have gaps.
    for (int i = 0; i < kHandSlots && at < kHandSlots; ++i) {
        if (list[i] == -1) continue;
        area[at].card = list[i];
        area[at].present = 1;
        ++at;
    }
    return at;
}

}  // namespace

void CCardBoard::ResetPlayedAreas() {
    memset(played, 0, sizeof played);
    for (int pos = 0; pos < 4; ++pos)
        for (int i = 0; i < kHandSlots; ++i) {
            CARD_SLOT& s = played[pos][i];
            // 0 is a valid card code, so the zeroed slots need -1 to count as empty.
            s.card = -1;
            s.faceUp = 1;
            // The left area runs rightwards from 0; the others start at 448 and run leftwards,
            // slot 32 ending at 0.
            s.x = pos == kViewPosLeft ? 14 * i : 448 - 14 * i;
        }
    // The last trick and the won points take over the same empty layout.
    memcpy(lastTrick, played, sizeof played);
    memcpy(wonPoints, played, sizeof played);
}

// Position and facing stay as ResetPlayedAreas set them, since WriteArea fills in only card and
// present.
void CCardBoard::ClearPlayed(int pos) {
    if (!ValidPos(pos)) return;
    for (CARD_SLOT& s : played[pos]) {
        s.card = -1;
        s.present = 0;
    }
}

// A pos outside 0..3 spares no area. Each area is repainted before its slots are emptied, as in
// WipePlayedAreas.
void CCardBoard::ClearOtherPlayed(int pos) {
    for (int other = 0; other < 4; ++other) {
        if (other == pos || CountPlayed(other) == 0) continue;
        RepaintPlayed(other);
        ClearPlayed(other);
    }
}

// Returns the slot after the last card, not a count: four cards in the own area give 18.
int CCardBoard::SetPlayed(int pos, int n, const int* list) {
    if (!ValidPos(pos)) return 0;
    ClearPlayed(pos);
    return WriteArea(played[pos], pos, n, list);
}

int CCardBoard::CountPlayed(int pos) const {
    if (!ValidPos(pos)) return 0;
    int n = 0;
    for (const CARD_SLOT& s : played[pos]) n += s.present ? 1 : 0;
    return n;
}

// Compares only the number of cards, so four empty areas are equal too.
BOOL CCardBoard::AllPlayedEqual() const {
    const int own = CountPlayed(kViewPosOwn);
    return CountPlayed(0) == own && CountPlayed(1) == own && CountPlayed(2) == own ? TRUE : FALSE;
}

void CCardBoard::SetWonPoints(int pos, const int* list) {
    if (!ValidPos(pos) || !list) return;
    const int n = CountCardList(list);
    // An empty list leaves the cards already shown in place.
    if (n == 0) return;
    // Old codes stay in slots that are not rewritten, so readers must test present.
    for (CARD_SLOT& s : wonPoints[pos]) s.present = 0;
    const int end = WriteArea(wonPoints[pos], pos, n, list);
    const int begin = pos == kViewPosTop || pos == kViewPosOwn ? (kHandSlots - std::min(n, kHandSlots)) / 2 : 0;
    std::vector<std::pair<int, int>> keyed;
    // Only the codes are sorted, highest key first, and dealt back into the same slots, so the x
    // positions stay put. The keys follow the trump at this moment; a later change does not
    // reorder the area.
    for (int i = begin; i < end; ++i) keyed.emplace_back(CardSortKey(wonPoints[pos][i].card), wonPoints[pos][i].card);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = begin; i < end; ++i) wonPoints[pos][i].card = keyed[i - begin].second;
}

void CCardBoard::SaveLastTrick() {
    memcpy(lastTrick, played, sizeof played);
}

// ---- Bottom

void CCardBoard::ResetBottom() {
    memset(bottom, 0, sizeof bottom);
    SpreadBottom(FALSE);
}

void CCardBoard::SetBottomCards(const int* list) {
    if (!list) return;
    for (int i = 0; i < kBottomSlots; ++i) bottom[i].card = list[i];
}

void CCardBoard::SetBottomPresent(BOOL present) {
    for (CARD_SLOT& s : bottom) s.present = present ? 1 : 0;
}

void CCardBoard::SpreadBottom(BOOL spread) {
    for (int i = 0; i < kBottomSlots; ++i) {
        CARD_SLOT& s = bottom[i];
        if (spread) {
            s.x = 14 * i;
            // Folding keeps the selected flags, so a card selected before is raised again on the
            // next spread.
            s.y = s.selected ? -14 : 0;
            s.fullSize = 1;
            s.faceUp = 1;
        } else {
            // The folded cards overlap in steps of 6, from x 38 to 80 for the eighth.
            s.x = 38 + 6 * i;
            s.y = 14;
            s.fullSize = 0;
            s.faceUp = 0;
        }
    }
}

void CCardBoard::SelectBottomCard(int slot, BOOL selected) {
    if (slot < 0 || slot >= kBottomSlots) return;
    bottom[slot].selected = selected ? 1 : 0;
    // These are the spread layout's heights; folded cards lie at y 14.
    bottom[slot].y = selected ? -14 : 0;
}

void CCardBoard::SelectAllBottom(BOOL selected) {
    for (int i = 0; i < kBottomSlots; ++i) SelectBottomCard(i, selected);
}

int CCardBoard::CountSelectedBottom() const {
    int n = 0;
    for (const CARD_SLOT& s : bottom) n += s.present && s.selected ? 1 : 0;
    return n;
}

int CCardBoard::GetSelectedBottom(int* list) const {
    if (!list) return 0;
    // Fills only the bottom's eight entries. Clear a 33-entry list with ClearCardList before
    // handing it to the list helpers, which read all 33.
    for (int i = 0; i < kBottomSlots; ++i) list[i] = -1;
    int n = 0;
    for (const CARD_SLOT& s : bottom)
        if (s.present && s.selected) list[n++] = s.card;
    return n;
}

// Changes the bottom's codes only; the hand keeps its cards. BuryBottom saves the old codes first
// and puts them back if the request fails.
BOOL CCardBoard::TakeSelectedToBottom() {
    if (CountSelected(kViewPosOwn) != kBottomSlots) return FALSE;
    int list[kHandSlots];
    GetSelectedCards(kViewPosOwn, list);
    for (int i = 0; i < kBottomSlots; ++i) bottom[i].card = list[i];
    return TRUE;
}

// ---- Deck

void CCardBoard::LayoutDeck() {
    // The deck is only drawn face down: its cards stay 0.
    memset(deck, 0, sizeof deck);
    for (int i = 0; i < kDeckSlots; ++i) {
        deck[i].x = i < 54 ? 0 : 58;
        // Two neighbouring slots share a height: slots 2 and 3 lie at 2, slot 53 at 52, and slot
        // 54 starts the second pile at 0.
        deck[i].y = 2 * ((i % 54) / 2);
    }
}

// Sets presence only, so the positions must come from an earlier LayoutDeck.
void CCardBoard::ShowWholeDeck() {
    for (CARD_SLOT& s : deck) s.present = 1;
}

void CCardBoard::ShowDeckRest() {
    // The new layout also clears every present flag, leaving just the undealt cards to show.
    LayoutDeck();
    for (int i = kDealtCards; i < kDeckSlots; ++i) deck[i].present = 1;
}

void CCardBoard::ClearDeck() {
    for (CARD_SLOT& s : deck) s.present = 0;
}

// ---- Card lists

void CCardBoard::ClearCardList(int* list) {
    if (!list) return;
    for (int i = 0; i < kHandSlots; ++i) list[i] = -1;
}

int CCardBoard::CountCardList(const int* list) {
    if (!list) return 0;
    int n = 0;
    for (int i = 0; i < kHandSlots; ++i) n += list[i] != -1 ? 1 : 0;
    return n;
}

int CCardBoard::FirstListCard(const int* list) {
    if (!list) return -1;
    for (int i = 0; i < kHandSlots; ++i)
        if (list[i] != -1) return list[i];
    return -1;
}

// Searching for -1 matches any free entry, so callers rule out empty slots first, as
// MarkFromBottom does.
BOOL CCardBoard::ListContains(const int* list, int card) {
    if (!list) return FALSE;
    for (int i = 0; i < kHandSlots; ++i)
        if (list[i] == card) return TRUE;
    return FALSE;
}
