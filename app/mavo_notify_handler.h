// The card game's notification dispatcher: hand start, trump calls, banker, plays, results and quit
// requests, then the framework's ids through the base. Every notification first stops the table
// view's silence timer.
#pragma once

#include "app/game_notify_handler.h"

class CRoundState;

class CMavoNotifyHandler : public CGameNotifyHandler {
public:
    CMavoNotifyHandler() = default;
    ~CMavoNotifyHandler() override;

    int OnNotify(int id, BYTE* body, size_t length) override;
    void OnUserInfoList(BYTE* body, size_t length) override;
    void OnPlayerQuit(BYTE* body, size_t length) override;
    void OnPlayerSay(BYTE* body, size_t length) override;
    void OnChatNotice(BYTE* body, size_t length) override;
    void OnSnapshotGameData(BYTE* body, size_t length) override;
    int MinimumLength(int id) const override;

    virtual void OnScoreReset(BYTE* body, size_t length);
    virtual void OnNoticeUrl(BYTE* body, size_t length);

    // Also called by the table view after its own start request succeeded.
    void OnPlayerStart(BYTE* body, size_t length);
    void OnHandStart(BYTE* body, size_t length);
    void OnRoundResult(BYTE* body, size_t length);
    void OnTrumpCall(BYTE* body, size_t length);
    void OnCounterCalled(BYTE* body, size_t length);
    void OnBankerSet(BYTE* body, size_t length);
    void OnPlayStart(BYTE* body, size_t length);
    void OnCardsPlayed(BYTE* body, size_t length);
    void OnWatchAsk(BYTE* body, size_t length);
    void OnWatchPermission(BYTE* body, size_t length);
    void OnThrowFailed(BYTE* body, size_t length);
    void OnPointsUpdate(BYTE* body, size_t length);
    void OnWatchedHand(BYTE* body, size_t length);
    void OnBottomBuried(BYTE* body, size_t length);
    void OnQuitAsk(BYTE* body, size_t length);
    void OnQuitAnswer(BYTE* body, size_t length);
    void OnOfflineFlags(BYTE* body, size_t length);

    // The speaker's bubble at the chair's view position; none for a position of -1.
    void ShowSpeakerBubble(int chair);
    void SetSpeakerBubble(int userId, const char* text);

private:
    static CRoundState* RoundState();
    // The table's checks of what the server sends; FALSE (logged) drops the notification.
    static BOOL CheckValues(int id, BYTE* body, size_t length);
};
