#include "panes/game_player_view.h"

#include "res/frame_dialogs.h"

IMPLEMENT_DYNCREATE(CGamePlayerView, CGameFormView)

BEGIN_MESSAGE_MAP(CGamePlayerView, CGameFormView)
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
END_MESSAGE_MAP()

CGamePlayerView::CGamePlayerView() : CGamePlayerView(IDD_PLAYER_VIEW) {}

CGamePlayerView::CGamePlayerView(UINT templateId) : CGameFormView(templateId) {}

CGamePlayerView::~CGamePlayerView() = default;

void CGamePlayerView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

LRESULT CGamePlayerView::OnTableReady(WPARAM, LPARAM) {
    ++m_tableReady;
    return 0;
}

