// The game's player list: the see-cards permission for onlookers of the own chair (the row menu's
// item and the answers to the see-cards popup), and the quit requests of the other players.
#pragma once

#include "panes/game_player_view.h"

class CPlayerView : public CGamePlayerView {
    DECLARE_DYNCREATE(CPlayerView)
public:
    static constexpr COLORREF kListBackground = RGB(240, 255, 255);

    CPlayerView();
    ~CPlayerView() override;

    void OnInitialUpdate() override;
    void AddMenuItems(int row, COwnerDrawMenu* menu) override;
    void ShowQuitAskPopup(int askerUserId, const char* reason) override;

protected:
    // The own hand holds cards: a round runs and the own chair's hand in the round state has one.
    virtual BOOL OwnHandHoldsCards();

    void OnSeeCardsCommand();
    LRESULT OnViewCardsReply(WPARAM wParam, LPARAM lParam);
    LRESULT OnQuitReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
