// The framework's notification dispatcher: the ids every game of the framework shares (roster, chat,
// silver, end-of-table reasons, lotteries). Each handler updates the session roster and then calls the
// hooks of the panes, which the main frame answers; an absent pane is skipped. Every body comes with
// its length: a body shorter than its id needs is dropped with one log line, and counts, chairs and
// texts are read within the body.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/types.h"

class CMainFrame;
class CGameTableView;
class CChatHooks;
class CPlayerListHooks;
class CScorePanelHooks;
class CGameApp;

class CGameNotifyHandler {
public:
    CGameNotifyHandler() = default;
    virtual ~CGameNotifyHandler();

    // One server notification of the current connection, on the user-interface thread. The body
    // belongs to the caller; a handler may change it in place and keeps no pointer into it. Unlisted
    // ids are ignored. Non-zero when the id was handled.
    virtual int OnNotify(int id, BYTE* body, size_t length);

    virtual void OnUserInfoList(BYTE* body, size_t length);
    virtual void OnPlayerQuit(BYTE* body, size_t length);
    virtual void OnPlayerSay(BYTE* body, size_t length);
    virtual void OnChatNotice(BYTE* body, size_t length);
    virtual void OnCallPlayer(BYTE* body, size_t length);
    virtual void OnLobbyForward(BYTE* body, size_t length);
    virtual void OnLookerLeave(BYTE* body, size_t length);
    virtual void OnSilverShort(BYTE* body, size_t length);
    virtual void OnScoreShort(BYTE* body, size_t length);
    virtual void OnScoreTooHigh(BYTE* body, size_t length);
    virtual void OnUserRoundLimit(BYTE* body, size_t length);
    virtual void OnTableRoundLimit(BYTE* body, size_t length);
    virtual void OnOutsideOpenHours(BYTE* body, size_t length);
    virtual void OnEndNotice(BYTE* body, size_t length);
    virtual void OnResultsLink(BYTE* body, size_t length);
    virtual void OnSilverChange(BYTE* body, size_t length);
    virtual void OnUserMoveTable(BYTE* body, size_t length);
    virtual void OnMemberAmulet(BYTE* body, size_t length);
    virtual void OnNamesUpdate(BYTE* body, size_t length);
    virtual void OnGainNotice(BYTE* body, size_t length);
    virtual void OnSilverScoreUpdate(BYTE* body, size_t length);
    virtual void OnOtherGameResult(BYTE* body, size_t length);
    virtual void OnTableNotice(BYTE* body, size_t length);
    virtual void OnClothesChange(BYTE* body, size_t length);
    virtual void OnMembershipChange(BYTE* body, size_t length);
    virtual void OnLotteryStart(BYTE* body, size_t length);
    virtual void OnLotteryDraw(BYTE* body, size_t length);
    virtual void OnLotteryWon(BYTE* body, size_t length);
    virtual void OnLotteryBroadcast(BYTE* body, size_t length);
    virtual void OnSystemMessage(BYTE* body, size_t length);
    virtual void OnUserSitDown(BYTE* body, size_t length);
    virtual void OnUserLeave(BYTE* body, size_t length);
    virtual void OnTableSnapshot(BYTE* body, size_t length);
    // The game's part of NTF_TABLE_PLAYERS; nothing in the framework.
    virtual void OnSnapshotGameData(BYTE* body, size_t length);

    // The bytes an id's body needs (its last integer field + 4); -1 for an id this class ignores.
    virtual int MinimumLength(int id) const;

protected:
    // One log line for a dropped notification.
    static void LogDropped(int id, size_t length, const char* why);

    static CMainFrame* Frame();
    static CGameTableView* TableView();
    static CChatHooks* ChatView();
    static CPlayerListHooks* PlayerView();
    static CScorePanelHooks* ScorePanel();
    static CGameApp* App();
    // A modeless end-of-table box ("确定"/"取消", style 65), only while there is a main window.
    static void ShowEndBox(const std::string& text, int seconds, int extraHeight = 0);
};
