// The operate pane above the score panel. Empty for now: the face colour; its skin pictures come
// with its buttons.
#pragma once

#include "app/game_form_view.h"
#include "app/operate_view_hooks.h"

class COperateView : public CGameFormView, public COperateViewHooks {
    DECLARE_DYNCREATE(COperateView)
public:
    COperateView();
    ~COperateView() override;

    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }
    void LoadSkin() override;
    int GetSkinLoads() const { return m_skinLoads; }

protected:
    explicit COperateView(UINT templateId);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_tableReady = 0;
    int m_skinLoads = 0;
};
