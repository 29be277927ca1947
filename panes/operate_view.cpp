#include "panes/operate_view.h"

#include "res/frame_dialogs.h"

IMPLEMENT_DYNCREATE(COperateView, CGameFormView)

BEGIN_MESSAGE_MAP(COperateView, CGameFormView)
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
END_MESSAGE_MAP()

COperateView::COperateView() : COperateView(IDD_OPERATE_VIEW) {}

COperateView::COperateView(UINT templateId) : CGameFormView(templateId) {}

COperateView::~COperateView() = default;

void COperateView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

LRESULT COperateView::OnTableReady(WPARAM, LPARAM) {
    ++m_tableReady;
    return 0;
}

void COperateView::LoadSkin() {
    ++m_skinLoads;
    if (GetSafeHwnd()) Invalidate(FALSE);
}
