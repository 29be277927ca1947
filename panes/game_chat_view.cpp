#include "panes/game_chat_view.h"

#include "res/frame_dialogs.h"

IMPLEMENT_DYNCREATE(CGameChatView, CGameFormView)

BEGIN_MESSAGE_MAP(CGameChatView, CGameFormView)
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
END_MESSAGE_MAP()

CGameChatView::CGameChatView() : CGameChatView(IDD_CHAT_VIEW) {}

CGameChatView::CGameChatView(UINT templateId) : CGameFormView(templateId) {}

CGameChatView::~CGameChatView() = default;

void CGameChatView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

LRESULT CGameChatView::OnTableReady(WPARAM, LPARAM) {
    ++m_tableReady;
    return 0;
}

