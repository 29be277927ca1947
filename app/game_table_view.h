// The framework's table pane: the pane base with the hooks that the notification handlers call.
// Every hook is empty here; the game's table view overrides those it needs. Bodies come with their
// length, and a hook that parses one reads within it.
#pragma once

#include <cstddef>

#include "app/game_form_view.h"
#include "app/seat_bubbles.h"

struct USER_RECORD;
class CCardBoardHooks;
class CSeatPanelHooks;

// Timers of the table view that the notification handlers touch.
inline constexpr UINT_PTR IDT_NO_CALL = 13;
inline constexpr UINT_PTR IDT_SYNC_DELAY = 30;
inline constexpr UINT_PTR IDT_DEAL = 123;

class CGameTableView : public CGameFormView {
    DECLARE_DYNAMIC(CGameTableView)
public:
    ~CGameTableView() override;

    // ---- The framework's hooks
    virtual void OnSystemMessage(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void ResetTable() {}
    // The skin's pictures and colours, again after every change of skin.
    virtual void LoadSkin() {}
    virtual void OnUserLeave(const USER_RECORD& record) { (void)record; }
    virtual void OnUserSitDown(const USER_RECORD& record) { (void)record; }
    virtual void OnTableSnapshot(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnSilverChange(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnClothesChange(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnMembershipChange(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnUserMoveTable(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnMemberAmulet(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnNamesUpdate() {}
    virtual void OnTableNotice(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnLotteryStart(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnLotteryDraw(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnLotteryWon(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnLotteryBroadcast(const BYTE* body, size_t length) { (void)body, (void)length; }

    // ---- The game's hooks
    virtual void OnPlayerStart(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnRoundStart(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnRoundResult(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnPointsUpdate(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnWatchPermission(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnCardsPlayed(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnThrowFailed(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnWatchedHand(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnBottomBuried(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnBankerSet(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnPlayStart() {}
    virtual void OnOfflineFlags(const BYTE* body, size_t length) { (void)body, (void)length; }
    // The chat bubble of a view position (0..3).
    virtual void ShowSeatBubble(int viewPos) { (void)viewPos; }
    // Whether the bubble of a view position shows now.
    virtual BOOL IsSeatBubbleShown(int viewPos) { (void)viewPos; return FALSE; }
    // The bubbles' texts, written by the chat pane.
    CSeatBubbles& GetSeatBubbles() { return m_seatBubbles; }
    virtual void ShowWaitBanner(BOOL show) { (void)show; }
    // The system takes the own seat over, as the auto-play button does.
    virtual void OnAutoPlayOn() {}

    // ---- Timers and the card board's dealing
    // Stops the silence timer (IDT_SYNC_DELAY).
    virtual void KillWaitTimer();
    virtual void StartViewTimer(UINT_PTR id, UINT milliseconds);
    // The card board's dealing timer runs.
    virtual BOOL IsDealing() { return FALSE; }

    // ---- The parts of the table
    virtual CCardBoardHooks* GetCardBoard() { return nullptr; }
    virtual CSeatPanelHooks* GetSeatPanel() { return nullptr; }
    // The table's background in `rect` of `dc`; the game's table view draws it.
    virtual void DrawBackground(CDC* dc, const RECT& rect) { (void)dc, (void)rect; }

protected:
    explicit CGameTableView(UINT templateId);

    CSeatBubbles m_seatBubbles;
};
