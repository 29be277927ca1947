#include "app/game_table_view.h"

IMPLEMENT_DYNAMIC(CGameTableView, CGameFormView)

CGameTableView::CGameTableView(UINT templateId) : CGameFormView(templateId) {}

CGameTableView::~CGameTableView() = default;

void CGameTableView::KillWaitTimer() {
    if (GetSafeHwnd()) KillTimer(IDT_SYNC_DELAY);
}

void CGameTableView::StartViewTimer(UINT_PTR id, UINT milliseconds) {
    if (GetSafeHwnd()) SetTimer(id, milliseconds, nullptr);
}
