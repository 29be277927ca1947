#include "table/table_view2.h"

#include "res/frame_dialogs.h"
#include "table/skin_files.h"

IMPLEMENT_DYNCREATE(CTableView2, CGameFormView)

BEGIN_MESSAGE_MAP(CTableView2, CGameFormView)
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CTableView2::CTableView2() : CGameFormView(IDD_SCORE_VIEW) {
    for (POINT_SLOT& slot : m_pointSlots) slot.card = -1;
}

CTableView2::~CTableView2() = default;

void CTableView2::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, TableColor());
}

LRESULT CTableView2::OnTableReady(WPARAM, LPARAM) {
    ++m_tableReady;
    return 0;
}

void CTableView2::OnSize(UINT type, int cx, int cy) {
    CGameFormView::OnSize(type, cx, cy);
    if (cx > 0) LayoutPointSlots(cx);
}

void CTableView2::LayoutPointSlots(int width) {
    int b = width - 73;
    // A panel narrower than a card still gets its slots, stacked at the left.
    if (b < 0) b = 0;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < kPointSlotsPerRow; ++i) {
            POINT_SLOT& slot = m_pointSlots[row * kPointSlotsPerRow + i];
            slot.x = (b % 8 + 2) / 2 + i * (b / 8);
            slot.y = 20 + 2 + 32 * row;
        }
}

int CTableView2::PointRowOf(int card) {
    if (card < 0 || card >= 104) return -1;
    // Spades first, diamonds last.
    return 3 - card / 26;
}

int CTableView2::FindPointCardInPanel(int card) const {
    for (int i = 0; i < kPointSlots; ++i)
        if (m_pointSlots[i].present && m_pointSlots[i].card == card) return i;
    return -1;
}

int CTableView2::FindFreePointSlot(int card, int* x, int* y) const {
    int row = PointRowOf(card);
    if (row < 0) return -1;
    for (int i = row * kPointSlotsPerRow; i < (row + 1) * kPointSlotsPerRow; ++i) {
        if (m_pointSlots[i].present) continue;
        if (x) *x = m_pointSlots[i].x;
        if (y) *y = m_pointSlots[i].y;
        return i;
    }
    return -1;
}

int CTableView2::AddPointCard(int card) {
    int slot = FindFreePointSlot(card, nullptr, nullptr);
    if (slot < 0) return -1;
    m_pointSlots[slot].card = card;
    m_pointSlots[slot].present = 1;
    if (GetSafeHwnd()) Invalidate(FALSE);
    return slot;
}

void CTableView2::ClearPointCards() {
    for (POINT_SLOT& slot : m_pointSlots) slot.present = 0;
    if (GetSafeHwnd()) Invalidate(FALSE);
}
