/*
 * Paints its whole client area white and counts the WM_TABLE_READY messages it receives.
 */
#include "panes/chat_view2.h"

#include "res/frame_dialogs.h"

IMPLEMENT_DYNCREATE(CChatView2, CGameFormView)

BEGIN_MESSAGE_MAP(CChatView2, CGameFormView)
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
END_MESSAGE_MAP()

CChatView2::CChatView2() : CChatView2(IDD_CHAT_VIEW2) {}

// Being protected, this constructor lets a derived pane supply another dialog template; the public
// one delegates to it.
CChatView2::CChatView2(UINT templateId) : CGameFormView(templateId) {}

CChatView2::~CChatView2() = default;

void CChatView2::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
}

LRESULT CChatView2::OnTableReady(WPARAM, LPARAM) {
    ++m_tableReady;
    return 0;
}

