// The framework's chat pane. Empty for now: the face colour; its lines come with the chat display.
#pragma once

#include "app/game_form_view.h"
#include "app/chat_link_hooks.h"

class CGameChatView : public CGameFormView, public CChatLinkHooks {
    DECLARE_DYNCREATE(CGameChatView)
public:
    CGameChatView();
    ~CGameChatView() override;

    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }
    void AddLinkLine(const char* text) override { (void)text; }

protected:
    explicit CGameChatView(UINT templateId);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_tableReady = 0;
};
