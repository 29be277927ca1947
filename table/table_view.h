// The game's table pane: one off-screen frame of background, info panel, seat panels and seat clock,
// the overlays drawn on the window after it (bury tip, calling plate, bubbles, banker marks), the chat
// bubbles of the four seats and the blinking banner of system-seating rooms.
#pragma once

#include <string>

#include "app/game_table_view.h"
#include "platform/gdi/image.h"
#include "platform/afx/ctrl.h"
#include "table/call_button_host.h"
#include "table/call_card_button.h"
#include "table/card_board.h"
#include "table/result_panel_data.h"
#include "res/table_dialogs.h"
#include "table/table_timers.h"
#include "table/seat_panel.h"

// Bubble timers, one per view position (21 + position); the banner blinks on a timer of its own.
inline constexpr UINT_PTR IDT_BUBBLE_LEFT = 21;
inline constexpr UINT_PTR IDT_BUBBLE_TOP = 22;
inline constexpr UINT_PTR IDT_BUBBLE_RIGHT = 23;
inline constexpr UINT_PTR IDT_BUBBLE_SELF = 24;
inline constexpr UINT_PTR IDT_WAIT_BANNER = 25;
inline constexpr UINT_PTR IDT_TURNED_BOTTOM = 16;
inline constexpr UINT kTurnedBottomMs = 3000;
inline constexpr UINT kBubbleMs = 3000;
inline constexpr UINT kBannerBlinkMs = 500;
// The trick's collect step, and the pause before the ask-to-see button works again.
inline constexpr UINT_PTR IDT_COLLECT_TRICK = 5;
inline constexpr UINT_PTR IDT_ASK_WATCH = 7;
inline constexpr UINT kCollectOwnMs = 1000;
inline constexpr UINT kCollectOtherMs = 3000;
inline constexpr UINT kAskWatchMs = 15000;

struct USER_RECORD;
class CResultDlg;

class CTableView : public CGameTableView, public CCardBoardHost, public CCallButtonHost {
    DECLARE_DYNCREATE(CTableView)
public:
    CTableView();
    ~CTableView() override;

    CSeatPanel& GetSeats() { return m_seats; }
    CSeatPanelHooks* GetSeatPanel() override { return &m_seats; }
    CCardBoard& GetBoard() { return m_board; }
    CCardBoardHooks* GetCardBoard() override { return &m_board; }
    BOOL IsDealing() override { return m_board.IsDealing(); }

    // ---- The card board's host
    CWnd* GetBoardWindow() override { return GetSafeHwnd() ? this : nullptr; }
    int GetBoardWidth() override { return GetViewWidth(); }
    int GetBoardHeight() override { return GetViewHeight(); }
    void DrawBoardBackground(CDC* dc, const RECT& rect) override { DrawBackground(dc, rect); }
    void DrawBoardOverlays(CDC* dc, const CRect& rect) override { (void)rect, DrawOverlays(dc); }
    CRect GetSeatPanelRect(int pos) override { return m_seats.GetPanelRect(pos); }
    void DrawSeatPanel(CDC* dc, int pos) override { m_seats.DrawPanel(dc, pos); }
    CRect GetAutoPlayRect() override;
    void DrawAutoPlay(CDC* dc) override { m_seats.DrawAutoPlay(dc); }
    void ClearBubbles() override { HideAllBubbles(); }
    // The panel given, else the main frame's score pane.
    CTableView2* GetPointPanel() override;
    void SetPointPanel(CTableView2* panel) { m_pointPanel = panel; }
    void OnInitialUpdate() override;

    // ---- Drawing (table_view_draw.cpp)
    void OnDraw(CDC* dc) override;
    // The client rectangle's background, then over `rect`: the auto-play picture and the bury tip
    // where they meet it, and the waiting banner.
    void DrawBackground(CDC* dc, const RECT& rect) override;
    // A picture file of the program's skin folder at its own size; FALSE when it does not load.
    BOOL DrawSkinPng(CDC* dc, const char* fileName, int x, int y);
    // Colour, cloth bitmap (the skin's: borrowed) and the banner picture again.
    void LoadSkin() override;
    POINT GetPlateOrigin() const { return m_plateOrigin; }
    // The bottom of the banker-fixed notification (its first eight cards), shown turned up on the
    // window for IDT_TURNED_BOTTOM's 3 seconds.
    void ShowTurnedBottomFor(const int* list);
    BOOL IsTurnedBottomShown() const { return m_turnedBottomTimer != 0; }
    // The turned-up bottom's index: from the last kept card back, the first of the level that is not
    // a joker, else 0.
    int TurnedBottomIndex() const;

    // ---- Bubbles and the waiting banner (table_view_bubbles.cpp)
    // The texts are the base's seat bubbles, which the chat pane writes too.
    void SetBubbleText(int viewPos, const char* text);
    std::string GetBubbleText(int viewPos);
    BOOL IsSeatBubbleShown(int viewPos) override;
    void ShowSeatBubble(int viewPos) override;
    void HideAllBubbles();
    void InvalidateBubbles();
    BOOL IsBubbleShown(int viewPos) const;
    CRect GetBubbleRect(int viewPos) const;
    void DrawSeatBubble(int viewPos, int x, int y, CDC* dc);
    void ShowWaitBanner(BOOL show) override;
    BOOL IsWaitBannerOn() const { return m_bannerOn; }
    int GetBannerBlink() const { return m_bannerBlink; }
    CRect GetBannerRect() const;
    void DrawWaitBanner(CDC* dc);

    virtual void OnScreenshot();

protected:
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    // ---- Timers (table_view_timers.cpp)
    void OnTimer(UINT_PTR id);
    void OnBubbleTimer(int viewPos);
    void OnBannerTimer();
    void OnTurnedBottomTimer();
    DECLARE_MESSAGE_MAP()

private:
    // The layers of one frame into the off-screen DC, then what goes straight onto the window.
    void DrawFrame(CDC* dc);
    void DrawOverlays(CDC* dc);
    // The board's layers: deck, bottom, hands, played areas, the bottom again when it lies on top.
    void DrawBoard(CDC* dc);
    BOOL ShowsBankerMarks() const;
    // The bury tip's 190x34 box.
    CRect GetTipBox() const;
    void LoadPngResources();

    CSeatPanel m_seats;
    CCardBoard m_board;
    CTableView2* m_pointPanel = nullptr;
    // The size of the base's off-screen frame, and what it held before the frame's bitmap.
    SIZE m_memSize{0, 0};
    HGDIOBJ m_memOld = nullptr;
    CxImage m_skinImage;
    // The program folder's cloth picture, for the sizes that stretch it.
    CxImage m_clothPicture;
    CxImage m_bubbleFrames[4];
    HFONT m_normalFont = nullptr;
    POINT m_plateOrigin{0, 0};

    UINT_PTR m_bubbleTimer[4]{};

    CxImage m_bannerImage;
    BOOL m_bannerOn = FALSE;
    UINT_PTR m_bannerTimer = 0;
    int m_bannerBlink = 0;

    int m_turnedBottom[32]{};
    UINT_PTR m_turnedBottomTimer = 0;

    // ==== Buttons, commands, play and input (table_view_buttons.cpp, table_view_play.cpp,
    // table_view_input.cpp)
public:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // A button of the table by its control id (the eight call buttons included); null for another id
    // or before the buttons are bound.
    CButton* GetTableButton(int id);
    BOOL IsButtonShown(int id);
    BOOL IsButtonEnabled(int id);
    HFONT GetBoldFont() const { return m_boldFont; }
    HFONT GetNormalFont() const { return m_normalFont; }

    // ---- Button helpers (every hide tells the skin library first)
    void ShowPlayButton(BOOL show) override;
    void ShowBuryButton(BOOL show) override;
    void ShowPassButton(BOOL show) override;
    void ShowCallModeButtonA(BOOL show) override;
    void ShowCallModeButtonB(BOOL show) override;
    void ShowCallButtons(BOOL show) override;
    void DisableCallButtons() override;
    void ShowReviewButtons(BOOL show) override;
    void SetAutoPlayButton(int state) override;
    void ShowViewBottomButton(BOOL show) override;
    void ShowScreenshotButton() override;
    BOOL IsAskWatchVisible() override;
    BOOL CanPlaySelection();
    BOOL CanBury() override;
    static int CallClassOf(int card) { return ::CallClassOf(card); }
    void WidenTableColumn(BOOL wide) override;
    // Unselects every own and bottom card (a click sound when anything was selected).
    void DeselectAll();
    int GetCallMode() const { return m_callMode; }
    void SetCallMode(int mode) { m_callMode = mode; }

    // ---- What the card board's calling asks of the view
    BOOL IsCallButtonVisible(UINT id) override;
    BOOL IsCallButtonEnabled(UINT id) override;
    void EnableCallButton(UINT id, BOOL enable) override;
    BOOL IsCallPlateShown() override;
    void ShowBuryTip(int id, BOOL show) override;
    void MoveSeatClock(int pos, int seconds, int sound) override;
    void RedrawSeatPanel(int pos) override { m_seats.RedrawPanel(pos); }
    const char* GetSeatName(int pos) override { return m_seats.GetSeatName(pos); }
    void StartClockTimer() override { CGameTableView::StartClockTimer(); }
    // An open result panel counts down no more (table_view_result.cpp).
    void StopResultCountdown() override;
    CScorePanelHooks* GetScorePanelHooks() override;
    void ShowInfoMessage(const char* text) override;

    // ---- Commands and requests (table_view_play.cpp)
    // The command map's forwarders reach these through the virtual call.
    virtual void OnCallBigJoker();
    virtual void OnCallSmallJoker();
    virtual void OnCallSpades();
    virtual void OnCallHearts();
    virtual void OnCallClubs();
    virtual void OnCallDiamonds();
    virtual void OnCallDiamondFive();
    virtual void OnCallHeartFive();
    virtual void OnNoCall();
    virtual void OnCallAgain();
    void OnStart();
    void OnPlay() { PlaySelected(); }
    // The selected own cards as a play; TRUE when the server took it.
    BOOL PlaySelected();
    // A call with `card`; TRUE when a request went out and the server took it.
    BOOL CallTrump(int card);
    void PassCall() override;
    void AckCounterCall() override;
    void OnPass() { PassCall(); }
    void OnCallModeA();
    void OnCallModeB();
    void OnBury();
    void OnViewBottom();
    void OnShowWonPoints();
    void OnShowLastTrick();
    void OnAskWatch();
    void OnAutoPlayOn() override;
    void OnAutoPlayOff();
    void ReloadTable() override;
    // REQ_CONTINUE when the own chair is marked offline.
    void CheckOwnOffline() override;
    int GetPendingCall() const { return m_pendingCall; }
    int GetPendingExtra() const { return m_pendingExtra; }
    UINT_PTR GetCollectTimer() const { return m_collectTimer; }
    UINT_PTR GetAskWatchTimer() const { return m_askWatchTimer; }

    // ---- Mouse (table_view_input.cpp)
    int GetSlideSlot() const { return m_slideSlot; }

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnCallBigJokerCommand() { OnCallBigJoker(); }
    void OnCallSmallJokerCommand() { OnCallSmallJoker(); }
    void OnCallSpadesCommand() { OnCallSpades(); }
    void OnCallHeartsCommand() { OnCallHearts(); }
    void OnCallClubsCommand() { OnCallClubs(); }
    void OnCallDiamondsCommand() { OnCallDiamonds(); }
    void OnCallDiamondFiveCommand() { OnCallDiamondFive(); }
    void OnCallHeartFiveCommand() { OnCallHeartFive(); }
    void OnScreenshotCommand() { OnScreenshot(); }
    void OnNoCallCommand() { OnNoCall(); }
    void OnCallAgainCommand() { OnCallAgain(); }

private:
    // Fonts to the text buttons, pictures to the call buttons.
    void InitButtons();
    // The buttons' face in the skin's face and text colours.
    HBRUSH ButtonFace(CDC* dc);
    // The buttons to their places for the client size.
    void LayoutButtons();
    void ShowButton(CWnd* button, BOOL show);
    // One play of the selection; `replays` counts the server's corrections of this action so far.
    BOOL PlaySelection(int replays);
    // The play went through: the hand, played area, clock and trick move on.
    void AfterPlay(const int* selection, int n, int next, int trickComplete);
    // The counts of fives of a play reply (kind-major); TRUE when a chair's captured count rose.
    BOOL StoreFiveCounts(const int* values);
    void EndReviews();
    void ClearPendingCall() { m_pendingCall = 0, m_pendingExtra = -1; }
    // A two-card call with the pending five waits for the level card (IDC_CALL_AGAIN, clock 6 s).
    void PrepareFiveCall();
    BOOL IsOnlookerNow();
    int OwnChair();
    void ToggleSlot(int slot);
    // The own-hand point of a view point.
    CPoint OwnHandPoint(CPoint point);
    void PressIfEnabled(UINT id);
    void UpdateSelectionButtons();

    CButton m_startButton, m_buryButton, m_playButton, m_passButton, m_noCallButton, m_callAgainButton;
    CButton m_modeAButton, m_modeBButton, m_viewBottomButton, m_wonPointsButton, m_lastTrickButton;
    CButton m_askWatchButton, m_autoPlayButton, m_screenshotButton;
    CCallCardButton m_callButtons[kCallButtonCount];
    HFONT m_boldFont = nullptr;
    HBRUSH m_faceBrush = nullptr;
    COLORREF m_faceColor = CLR_INVALID;
    BOOL m_buttonsReady = FALSE;
    int m_pendingCall = 0;
    int m_pendingExtra = -1;
    // Per chair, the last counts of captured heart and diamond fives.
    int m_lastFives[4][2]{};
    int m_slideAnchor = -1;
    int m_slideSlot = -1;
    CPoint m_slideLast{0, 0};
    int m_slideDirection = 0;
    int m_callMode = 0;
    UINT_PTR m_collectTimer = 0;
    UINT_PTR m_askWatchTimer = 0;
    // ==== End of buttons, commands, play and input

    // ==== The round's time and notifications: the timer table and the seat clock
    // (table_view_timers.cpp), the dispatcher's hooks (table_view_notify.cpp), the round's result and
    // the next round (table_view_result.cpp)
public:
    // ---- Hooks. Each checks its body within `length`; a body that fails drops the notification with
    // a log line and changes nothing.
    void OnPlayerStart(const BYTE* body, size_t length) override;
    void OnRoundStart(const BYTE* body, size_t length) override;
    void OnBankerSet(const BYTE* body, size_t length) override;
    void OnPlayStart() override;
    void OnBottomBuried(const BYTE* body, size_t length) override;
    void OnCardsPlayed(const BYTE* body, size_t length) override;
    void OnThrowFailed(const BYTE* body, size_t length) override;
    void OnPointsUpdate(const BYTE* body, size_t length) override;
    void OnWatchedHand(const BYTE* body, size_t length) override;
    void OnWatchPermission(const BYTE* body, size_t length) override;
    void OnOfflineFlags(const BYTE* body, size_t length) override;
    void OnUserSitDown(const USER_RECORD& record) override;
    void OnUserLeave(const USER_RECORD& record) override;
    void ApplyUserLeave(const USER_RECORD& record);
    void OnTableSnapshot(const BYTE* body, size_t length) override;
    void OnRoundResult(const BYTE* body, size_t length) override;
    void ResetTable() override;
    void OnTableReady();
    void KillWaitTimer() override;

    // ---- The result and the next round
    void ShowResultPanel();
    // Once per result: the panel's close, WM_REFRESH_RANKING.
    void OnResultClosed();
    void PrepareNextRound(int banker, int level);
    CResultDlg* GetResultPanel() const { return m_resultPanel; }
    const RESULT_PANEL_DATA& GetResultData() const { return m_resultData; }
    const BYTE* GetKeptResult() const { return m_keptResult; }
    int GetLeaveQueueCount() const { return m_leaveCount; }

    // ---- The clock and the timers' steps
    void OnClockTick(UINT_PTR id);
    void OnClockExpired();
    void OnCollectTimer();
    void OnDealDoneTimer();
    void OnNoCallTimer();
    int GetSilentTicks() const { return m_silentTicks; }
    UINT_PTR GetSyncDelayTimer() const { return m_syncDelayTimer; }
    UINT_PTR GetOfflineWaitTimer() const { return m_offlineWaitTimer; }
    // The kept counts of fives of kinds 1 and 3 per chair.
    int GetKeptFives(int chair, int kind) const;

    // ---- The deal's side of the board's host: the call buttons come shown and disabled; a dealt card
    // that enables one says so
    void OnDealStarted() override;
    BOOL CanCallWithCard(int card) override { return m_board.CanCallWithCard(card); }

    // ---- A button of the table by id, shown, enabled, asked (nothing before the buttons are bound)
    void ShowTableButton(UINT id, BOOL show);
    void EnableTableButton(UINT id, BOOL enable);
    BOOL IsTableButtonShown(UINT id) { return IsButtonShown(static_cast<int>(id)); }
    BOOL IsTableButtonEnabled(UINT id) { return IsButtonEnabled(static_cast<int>(id)); }

protected:
    LRESULT OnTableReadyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshRanking(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

private:
    void OnSyncDelayTimer();
    void OnReportTimeoutTimer();
    void OnOfflineWaitTimer();
    void OnBuryTipTimer();
    void OnReviewTimer(UINT_PTR id);
    void OnCloseResultTimer();
    void StartOwnTimer(UINT_PTR id, UINT ms, UINT_PTR* kept);
    void StopOwnTimer(UINT_PTR id, UINT_PTR* kept);
    // The clock at a view position with the play limit, running.
    void MoveClockTo(int pos, int seconds);
    // The counts of fives of a body (four chairs x kinds 1..4) kept; TRUE when a red five was gained.
    BOOL StoreFives(const int (*counts)[4]);
    // The own selection picked for the lead, when the current one cannot be played.
    void PreselectForLead();
    void DestroyResultPanel();
    BOOL IsOwnOnlooker() const;

    UINT_PTR m_syncDelayTimer = 0;
    UINT_PTR m_offlineWaitTimer = 0;
    int m_silentTicks = 0;
    CResultDlg* m_resultPanel = nullptr;
    BOOL m_resultOpen = FALSE;
    RESULT_PANEL_DATA m_resultData{};
    BYTE m_keptResult[1332]{};
    // Leaves that came while the result panel showed.
    BYTE m_leaveQueue[4][320]{};
    int m_leaveCount = 0;
};
