// The framework's table pane: the pane base with three cursors, the table background, the seat clock's
// timer, the start time-out of rooms with random seats, the waiting requests and the hooks that the
// notification handlers call. Every hook is empty here; the game's table view overrides those it
// needs. Bodies come with their length, and a hook that parses one reads within it.
#pragma once

#include <cstddef>

#include "app/game_form_view.h"
#include "app/game_requester.h"
#include "app/seat_bubbles.h"

struct USER_RECORD;
class CCardBoardHooks;
class CSeatPanelHooks;

// Timers of the table view that the notification handlers touch.
inline constexpr UINT_PTR IDT_NO_CALL = 13;
inline constexpr UINT_PTR IDT_SYNC_DELAY = 30;
inline constexpr UINT_PTR IDT_DEAL = 123;
// The seat clock's tick, on the view.
inline constexpr UINT_PTR IDT_CLOCK = 1000;
// On the main window, which handles its expiry.
inline constexpr UINT_PTR IDT_START_TIMEOUT = 1005;
// The start time-out of timed rooms with random seats.
inline constexpr int kRandomSeatStartTimeoutSeconds = 120;

// Cursor modes.
inline constexpr int kCursorArrow = 0;
inline constexpr int kCursorHand = 1;
inline constexpr int kCursorSizeAll = 2;

// The subsidy configuration's result area.
inline constexpr size_t kSubsidyConfigBytes = 124;

class CGameTableView : public CGameFormView, public CRequestTableHooks {
    DECLARE_DYNAMIC(CGameTableView)
public:
    ~CGameTableView() override;

    void OnInitialUpdate() override;

    // ---- The framework's operations and hooks
    virtual void StartClockTimer();
    virtual void StopClockTimer();
    virtual void OnUserSitDown(const USER_RECORD& record) { (void)record; }
    virtual void OnUserLeave(const USER_RECORD& record) { (void)record; }
    virtual void OnTableSnapshot(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnUserMoveTable(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnMemberAmulet(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnSilverChange(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnNamesUpdate() {}
    virtual void OnTableNotice(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnClothesChange(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnMembershipChange(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnLotteryStart(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnLotteryDraw(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnLotteryWon(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnLotteryBroadcast(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void OnSystemMessage(const BYTE* body, size_t length) { (void)body, (void)length; }
    virtual void ResetTable() {}
    // The table's background in `rect` of `dc`; the game's table view draws it.
    virtual void DrawBackground(CDC* dc, const RECT& rect) { (void)dc, (void)rect; }
    // Another table, in timed rooms with random seats that do not seat by system. TRUE when sent.
    virtual BOOL ChangeTable();
    // The silver check of system-seating rooms; its reply leads to the application's silver boxes.
    virtual BOOL CheckRoomSilver();
    virtual void RestartStartTimeout();
    void InitStartTimeout() override;
    virtual void StartStartTimeout();
    void StopStartTimeout() override;
    // Requests that show a wait text while they run and hand their result to the application.
    virtual void RequestSubsidyConfig(int value);
    virtual void ClaimSubsidy(int value, int choice);
    virtual void ClaimSubsidy2(int value, int choice);
    virtual void ClaimSilverReward(int value);

    // ---- The game's hooks
    // The skin's pictures and colours, again after every change of skin.
    virtual void LoadSkin() {}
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

    // ---- Background and cursor
    // Rebuilds the stretched copy of the background bitmap for the client size.
    void StretchBackground();
    // From the stretched copy at the same coordinates, else the background colour.
    void PaintBackground(CDC* dc, const RECT& rect);
    // The background bitmap tiled, over the colour.
    void TileBackground(CDC* dc, const RECT& rect);
    void SetCursorMode(int mode) { m_cursorMode = mode; }
    int GetCursorMode() const { return m_cursorMode; }
    // The bitmap is borrowed (the skin's): the view never deletes it, only its stretched copy.
    void SetBackground(COLORREF color, HBITMAP bitmap);
    COLORREF GetBackgroundColor() const { return m_backColor; }
    HBITMAP GetBackgroundBitmap() const { return m_backBitmap; }
    HBITMAP GetStretchedBackground() const { return m_stretchedBack; }
    UINT_PTR GetClockTimer() const { return m_clockTimer; }
    UINT_PTR GetStartTimeoutTimer() const { return m_startTimer; }
    int GetStartTimeout() const { return m_startTimeout; }

protected:
    explicit CGameTableView(UINT templateId);

    CSeatBubbles m_seatBubbles;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    // TRUE only when the size changed: then the whole view is invalidated and the background stretched
    // again, and the game lays its table out anew.
    BOOL OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Shows `text` on the communication thread's wait window while `request` runs.
    template <typename Request>
    BOOL WithWaitText(const char* text, Request request);

    int m_cursorMode = kCursorArrow;
    COLORREF m_backColor = 0;
    HBITMAP m_backBitmap = nullptr;
    HBITMAP m_stretchedBack = nullptr;
    HCURSOR m_handCursor = nullptr;
    HCURSOR m_arrowCursor = nullptr;
    HCURSOR m_sizeAllCursor = nullptr;
    UINT_PTR m_clockTimer = 0;
    UINT_PTR m_startTimer = 0;
    int m_startTimeout = 0;
};
