#include "table/table_view2.h"

#include "res/frame_dialogs.h"
#include "table/skin_files.h"

IMPLEMENT_DYNCREATE(CTableView2, CGameFormView)

BEGIN_MESSAGE_MAP(CTableView2, CGameFormView)
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
END_MESSAGE_MAP()

CTableView2::CTableView2() : CGameFormView(IDD_SCORE_VIEW) {}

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
