// The card board's deal and its reviews (the bottom, the won point cards, the last trick).
#include <cstring>

#include "app/game_table_view.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "rules/mavo_rules.h"
#include "table/card_board.h"

// ---- Reviews

void CCardBoard::ShowBottom() {
    if (IsOnlooker()) return;
    PlayBoardSound(IDSND_CLICK);
    // DrawBottom reads the positions stored in the slots, so the spread must be in the model while
    // the cards are drawn and is taken back afterwards.
    SpreadBottom(TRUE);
    // Straight onto the screen; the model is stacked again and the timer's repaint shows it so.
    if (CWnd* window = GetHost()->GetBoardWindow(); window && window->GetSafeHwnd()) {
        if (CDC* screen = window->GetDC()) {
            DrawBottom(screen);
            window->ReleaseDC(screen);
        }
    }
    SpreadBottom(FALSE);
    GetHost()->StartBoardTimer(IDT_BOTTOM_VIEW, kBottomViewMs);
}

void CCardBoard::EndReview(int* flag, UINT_PTR timer) {
    // The flag tells whether this review is running. If it is not, neither its timer nor the
    // screen is touched, so the call is harmless at any time.
    if (!*flag) return;
    *flag = 0;
    GetHost()->StopBoardTimer(timer);
    // This repaint is finished on return, so the old review is off the screen before the caller
    // paints the next one.
    RepaintWholeView();
}

void CCardBoard::PaintPlayedAreas(CARD_SLOT (*areas)[kHandSlots]) {
    // The review's cards stand in the played areas for the paint only.
    auto saved = std::make_unique<CARD_SLOT[]>(4 * kHandSlots);
    // The sizes come from played, so the array passed in must have the same shape: four seats of
    // kHandSlots slots.
    memcpy(saved.get(), played, sizeof played);
    memcpy(played, areas, sizeof played);
    // PaintPlayed draws before it returns. A paint that was merely queued would find the real
    // played cards restored and show those instead.
    for (int pos = 0; pos < 4; ++pos) PaintPlayed(pos);
    memcpy(played, saved.get(), sizeof played);
}

void CCardBoard::ShowWonPoints() {
    wonPointsShown = 1;
    if (IsOnlooker()) return;
    PlayBoardSound(IDSND_CLICK);
    // Both reviews use the played areas, so the other one is ended first. Otherwise its timer
    // would still be running under the new cards.
    EndReview(&lastTrickShown, IDT_LAST_TRICK);
    PaintPlayedAreas(wonPoints);
    GetHost()->StartBoardTimer(IDT_WON_POINTS, kReviewMs);
}

void CCardBoard::ShowLastTrick() {
    // The flag is raised ahead of the onlooker test, so an onlooker has it set without sound,
    // paint or timer.
    lastTrickShown = 1;
    if (IsOnlooker()) return;
    PlayBoardSound(IDSND_CLICK);
    EndReview(&wonPointsShown, IDT_WON_POINTS);
    PaintPlayedAreas(lastTrick);
    GetHost()->StartBoardTimer(IDT_LAST_TRICK, kReviewMs);
}

void CCardBoard::AddWonPoints(int chair) {
    const int pos = ChairToViewPos(chair);
    if (pos < 0) return;
    int list[kHandSlots];
    ClearCardList(list);
    // Cards already won are packed to the front of the list, closing gaps between slots, and new
    // ones are appended behind them.
    int n = 0;
    for (const CARD_SLOT& s : wonPoints[pos])
        if (s.present && n < kHandSlots) list[n++] = s.card;
    CMavoRules rules = MakeStandardMavoRules();
    for (int p = 0; p < 4 && n < kHandSlots; ++p)
        for (int i = 0; i < kHandSlots && n < kHandSlots; ++i) {
            const CARD_SLOT& s = lastTrick[p][i];
            // The range test stands before the points lookup, so an invalid code is never handed
            // to the rules.
            if (!s.present || s.card < 0 || s.card > 107 || rules.GetCardPoints(s.card) == 0) continue;
            // Each physical card once: the two decks' copies have codes of their own.
            if (ListContains(list, s.card)) continue;
            list[n++] = s.card;
        }
    // The seat's area is rewritten from the whole list. Adding the same trick twice changes
    // nothing: with 3 already listed and a scoring 16 beside it in the trick, only 16 is added,
    // and the second time neither is.
    SetWonPoints(pos, list);
}

// ---- Deal

void CCardBoard::NewDeal() {
    // Areas and deck are rebuilt before StartDeal, because the timer it starts takes cards from
    // these slots.
    ResetPlayedAreas();
    ResetHands();
    ResetBottom();
    LayoutDeck();
    ShowWholeDeck();
    if (CRoundState* state = State()) {
        // The own 25 cards wait in slots 4..28, not yet present.
        for (int i = 0; i < 25; ++i) hands[kViewPosOwn][4 + i].card = state->Snapshot().hand[i];
    }
    StartDeal();
}

void CCardBoard::StartDeal() {
    CRoundState* state = State();
    const int first = state ? ChairToViewPos(state->GetFirstDealChair()) : -1;
    // No deal from a chair that sits nowhere.
    if (first < 0) return;
    handSeen = 1;
    // Resets the dealt count too; OnDealTimer would refuse to deal if the total of the last deal
    // were still there.
    m_deal = DEAL_STATE{};
    // Must agree with NewDeal, which puts the own cards in from slot 4 on.
    m_deal.slot = 4;
    m_deal.pos = first;
    m_deal.firstPos = first;
    m_deal.timerId = static_cast<int>(IDT_DEAL);
    GetHost()->StartBoardTimer(IDT_DEAL, kDealPeriodMs);
    GetHost()->OnDealStarted();
}

void CCardBoard::OnDealTimer() {
    // A tick queued before the deal ended deals nothing.
    if (!IsDealing() || m_deal.dealt >= kDealtCards) return;
    const int pos = m_deal.pos, slot = m_deal.slot;
    if (pos < 0 || pos > 3 || slot < 0 || slot >= kHandSlots) {
        EndDeal();
        return;
    }
    // The count before the increment is the index of the leaving card: the first tick clears
    // deck[0] and then repaints with 1.
    deck[m_deal.dealt].present = 0;
    ++m_deal.dealt;
    RepaintDeckTop(m_deal.dealt);
    CARD_SLOT& dealt = hands[pos][slot];
    dealt.present = 1;
    if (pos == kViewPosOwn) {
        UINT sound = IDSND_DEAL_CARD;
        if (dealt.faceUp) {
            // Asked before the sort because dealt refers to a slot, not a card: once the hand is
            // sorted, that slot may hold another card.
            if (GetHost()->CanCallWithCard(dealt.card)) sound = IDSND_DEAL_CALLABLE;
            SortHand(kViewPosOwn);
        }
        PlayBoardSound(sound);
    }
    PaintDealtSlot(pos, slot);
    m_deal.pos = NextViewPos(pos);
    // The slot moves on when the turn is back at the first seat, so a whole round of seats fills
    // slot 4 before slot 5 begins.
    if (m_deal.pos == m_deal.firstPos) ++m_deal.slot;
    if (m_deal.dealt >= kDealtCards) EndDeal();
}

void CCardBoard::EndDeal() {
    // When no deal is running only the timer stop and the reset are skipped. The sort, the paint
    // and the follow-up timer still happen.
    if (IsDealing()) {
        GetHost()->StopBoardTimer(IDT_DEAL);
        m_deal = DEAL_STATE{};
    }
    SortHand(kViewPosOwn);
    PaintHand(kViewPosOwn);
    if (IsOnlooker()) return;
    CRoundState* state = State();
    const bool called = state && state->GetCallCount() > 0;
    // How long the board waits before the next step depends on whether somebody has called during
    // the deal.
    GetHost()->StartBoardTimer(IDT_DEAL_DONE, called ? kDealDoneAfterCallMs : kDealDoneMs);
}
