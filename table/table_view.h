// The game's table pane. Until the table itself is built it paints its background, the four seat
// panels, the seat clock, the banker marks, the bury tip and the info panel, and answers the seat
// panels' hook; every other hook is the base's.
#pragma once

#include "app/game_table_view.h"
#include "table/seat_panel.h"

class CTableView : public CGameTableView {
    DECLARE_DYNCREATE(CTableView)
public:
    CTableView();
    ~CTableView() override;

    CSeatPanel& GetSeats() { return m_seats; }
    CSeatPanelHooks* GetSeatPanel() override { return &m_seats; }
    void DrawBackground(CDC* dc, const RECT& rect) override;
    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    // The table colour is read at every paint: a new skin only repaints.
    void LoadSkin() override;

    // The hooks the round's notifications reach, traced for the end-to-end tests.
    void OnRoundStart(const BYTE* body, size_t length) override;
    void OnBankerSet(const BYTE* body, size_t length) override;
    void OnPlayStart() override;
    void OnRoundResult(const BYTE* body, size_t length) override;
    void OnCardsPlayed(const BYTE* body, size_t length) override;
    void OnPointsUpdate(const BYTE* body, size_t length) override;
    void OnTableSnapshot(const BYTE* body, size_t length) override;
    void OnPlayerStart(const BYTE* body, size_t length) override;
    virtual void OnScreenshot();

protected:
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void PaintAll(CDC* dc);

    CSeatPanel m_seats;
};
