// The score panel's pane beside the table. Empty for now: the table colour.
#pragma once

#include "app/game_form_view.h"

class CTableView2 : public CGameFormView {
    DECLARE_DYNCREATE(CTableView2)
public:
    CTableView2();
    ~CTableView2() override;

    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }

protected:
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_tableReady = 0;
};
