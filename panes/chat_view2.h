// The empty white pane that takes the chat pane's place when the chat pane cannot be made.
#pragma once

#include "app/game_form_view.h"

class CChatView2 : public CGameFormView {
    DECLARE_DYNCREATE(CChatView2)
public:
    CChatView2();
    ~CChatView2() override;

    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }

protected:
    explicit CChatView2(UINT templateId);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_tableReady = 0;
};
