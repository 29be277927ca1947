// The advert pane: a form (template 132) whose static control 135 becomes a game HTML control with
// the URL filter on, over the lobby's allowed-domain list. The score panel builds on it.
#pragma once

#include "app/game_form_view.h"
#include "panes/game_html_ctrl.h"

class CAdvertView : public CGameFormView {
    DECLARE_DYNCREATE(CAdvertView)
public:
    CAdvertView();
    ~CAdvertView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    CGameHtmlCtrl& GetHtmlCtrl() { return m_html; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    // Both take a heap page address (wParam, or null) and free it; null navigates nowhere.
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    LRESULT OnNavigatePage(WPARAM wParam, LPARAM lParam);
    // The control fills the pane; the base's answer (the size changed).
    BOOL OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CGameHtmlCtrl m_html;
};
