// The framework's player list pane. Empty for now: the face colour.
#pragma once

#include "app/game_form_view.h"

class CGamePlayerView : public CGameFormView {
    DECLARE_DYNCREATE(CGamePlayerView)
public:
    CGamePlayerView();
    ~CGamePlayerView() override;

    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }

protected:
    explicit CGamePlayerView(UINT templateId);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_tableReady = 0;
};
