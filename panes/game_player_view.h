// The framework's player list pane. Empty for now: the face colour; the notification hooks reach it
// and do nothing until the list is built.
#pragma once

#include "app/game_form_view.h"
#include "app/player_list_hooks.h"

class CGamePlayerView : public CGameFormView, public CPlayerListHooks {
    DECLARE_DYNCREATE(CGamePlayerView)
public:
    CGamePlayerView();
    ~CGamePlayerView() override;

    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }

    // The notifications' hooks, empty until the list is built.
    void OnSystemMessage(const BYTE* /*body*/, size_t /*length*/) override {}
    void RemoveUserRow(const USER_RECORD& /*record*/) override {}
    void AddUserRow(const USER_RECORD& /*record*/) override {}
    void RemoveWatcher(const USER_RECORD& /*record*/) override {}
    void RefillSeats() override {}
    void RefreshUserInfoList(const BYTE* /*body*/, size_t /*length*/) override {}
    void UpdateSilver(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnClothesChange(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnMembershipChange(const BYTE* /*body*/, size_t /*length*/) override {}
    void RefillSeatsAfterMove() override {}
    void OnLotteryStart(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryDraw(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryWon(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryBroadcast(const BYTE* /*body*/, size_t /*length*/) override {}
    void UpdateAfterResult(const BYTE* /*body*/, size_t /*length*/) override {}
    void UpdateSilverAndScore(const BYTE* /*body*/, size_t /*length*/) override {}
    void UpdateScore(const BYTE* /*body*/, size_t /*length*/) override {}
    void UpdateRoundResult(const BYTE* /*body*/, size_t /*length*/) override {}
    void ShowWatchAskPopup(int /*askerUserId*/) override {}
    void ShowQuitAskPopup(int /*askerUserId*/, const char* /*reason*/) override {}

protected:
    explicit CGamePlayerView(UINT templateId);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_tableReady = 0;
};
