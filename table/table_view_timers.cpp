// The table view's own timers: the bubbles' expiry and the banner's blinking.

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
