// The table view's own timers: the bubbles' expiry and the banner's blinking.

#include "app/mavo_app.h"
#include "table/table_view.h"

void CTableView::OnTimer(UINT_PTR id) {
    if (id >= IDT_BUBBLE_LEFT && id <= IDT_BUBBLE_SELF) {
        OnBubbleTimer(static_cast<int>(id - IDT_BUBBLE_LEFT));
        return;
    }
    if (id == IDT_WAIT_BANNER) {
        OnBannerTimer();
        return;
    }
    if (id == IDT_DEAL) {
        m_board.OnDealTimer();
        return;
    }
    if (id == IDT_DEAL_DONE) {
        // The deal-done step belongs to the round's flow; the board's part ends with the timer.
        KillTimer(IDT_DEAL_DONE);
        return;
    }
    if (id == IDT_TURNED_BOTTOM) {
        OnTurnedBottomTimer();
        return;
    }
    CGameTableView::OnTimer(id);
}

void CTableView::OnBubbleTimer(int viewPos) {
    KillTimer(IDT_BUBBLE_LEFT + viewPos);
    m_bubbleTimer[viewPos] = 0;
    InvalidateRect(GetBubbleRect(viewPos), FALSE);
}

void CTableView::OnBannerTimer() {
    if (!m_bannerOn) {
        KillTimer(IDT_WAIT_BANNER);
        m_bannerTimer = 0;
        return;
    }
    ++m_bannerBlink;
    InvalidateRect(GetBannerRect(), FALSE);
}

void CTableView::OnTurnedBottomTimer() {
    KillTimer(IDT_TURNED_BOTTOM);
    m_turnedBottomTimer = 0;
    m_board.HideTurnedBottom();
}

void CTableView::ShowTurnedBottomFor(const int* list) {
    if (!list || !GetSafeHwnd()) return;
    for (int i = 0; i < 32; ++i) m_turnedBottom[i] = list[i];
    m_turnedBottomTimer = SetTimer(IDT_TURNED_BOTTOM, kTurnedBottomMs, nullptr);
    m_board.ShowTurnedBottom(TurnedBottomIndex(), m_turnedBottom);
}

int CTableView::TurnedBottomIndex() const {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    int level = app ? app->GetRoundState().GetLevel() : 0;
    for (int i = kBottomSlots - 1; i >= 0; --i) {
        int card = m_turnedBottom[i];
        // Level indexes count "2" as 1; within a suit a card's rank counts "2" as 0.
        if (card >= 0 && card < 104 && card % 13 + 1 == level) return i;
    }
    return 0;
}
