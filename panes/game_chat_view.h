// The framework's chat pane. Empty for now: the face colour; its lines come with the chat display, and
// until then the notification hooks reach it and do nothing.
#pragma once

#include "app/game_form_view.h"
#include "app/chat_hooks.h"
#include "app/chat_link_hooks.h"

class CGameChatView : public CGameFormView, public CChatHooks, public CChatLinkHooks {
    DECLARE_DYNCREATE(CGameChatView)
public:
    CGameChatView();
    ~CGameChatView() override;

    void OnDraw(CDC* dc) override;
    int GetTableReadyCount() const { return m_tableReady; }
    void AddLinkLine(const char* text) override { (void)text; }

    // The notifications' hooks, empty until the chat lines are built.
    void OnSystemMessage(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnCallPlayer(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnPlayerSay(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnChatNotice(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnPlayerLeaveTable(const USER_RECORD& /*record*/) override {}
    void OnPlayerEnterTable(const USER_RECORD& /*record*/) override {}
    void OnLookerLeave(const USER_RECORD& /*record*/) override {}
    void OnRandomTable(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnSilverNotice(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnNewClothes(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnMembershipChange(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnTableMoved(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnAmuletUsed(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnNamesUpdate() override {}
    void OnLotteryStart(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryDraw(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryWon(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnLotteryBroadcast(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnGainNotice(const BYTE* /*body*/, size_t /*length*/) override {}
    void OnOtherGameResult(const BYTE* /*body*/, size_t /*length*/) override {}
    void AddPlayerStartLine(const BYTE* /*body*/, size_t /*length*/) override {}
    void AddRoundStartLine(const BYTE* /*body*/, size_t /*length*/) override {}
    void AddWatchPermissionLine(const BYTE* /*body*/, size_t /*length*/) override {}
    void AddBankerLines(const BYTE* /*body*/, size_t /*length*/) override {}
    void SetSeatBubbleText(int /*viewPos*/, const char* /*text*/) override {}

protected:
    explicit CGameChatView(UINT templateId);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_tableReady = 0;
};
