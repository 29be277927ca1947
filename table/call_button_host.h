// What the card board's calling, burying and rebuilding ask of the table view: its buttons, its
// requests that wrap a reply (pass, counter-call acknowledgement, reload), the seat panels' clock,
// tips and names, and the score panel. The table view implements it; a test's own host records it.
#pragma once

#include "platform/base/types.h"

class CScorePanelHooks;

// The eight call buttons.
inline constexpr UINT IDC_CALL_SMALL_JOKER = 1050;
inline constexpr UINT IDC_CALL_DIAMONDS = 1051;
inline constexpr UINT IDC_CALL_CLUBS = 1052;
inline constexpr UINT IDC_CALL_HEARTS = 1053;
inline constexpr UINT IDC_CALL_SPADES = 1054;
inline constexpr UINT IDC_CALL_HEART_FIVE = 1059;
inline constexpr UINT IDC_CALL_DIAMOND_FIVE = 1060;
inline constexpr UINT IDC_CALL_BIG_JOKER = 1105;
// The bury command, which the automatic bury sends to the view.
inline constexpr UINT IDC_BURY = 1047;

// The tip of another seat's bury is shown when this fires (the view handles it).
inline constexpr UINT_PTR IDT_BURY_TIP = 9;
inline constexpr UINT kBuryTipMs = 500;
// How long a counter-call stays on the table before the bottom moves, and the automatic bury's pause.
inline constexpr DWORD kCounterCallShowMs = 1000;
inline constexpr DWORD kAutoBuryPauseMs = 500;

inline constexpr int kCallButtonCount = 8;
// In the order of the calling plate.
inline constexpr UINT kCallButtons[kCallButtonCount] = {
    IDC_CALL_HEART_FIVE, IDC_CALL_DIAMOND_FIVE, IDC_CALL_BIG_JOKER, IDC_CALL_SMALL_JOKER,
    IDC_CALL_SPADES,     IDC_CALL_HEARTS,       IDC_CALL_DIAMONDS,  IDC_CALL_CLUBS,
};

// The class of a card in call requests: its suit 0..3 for a suit card, 4 the small joker, 5 the big
// joker, 6 a five of diamonds, 7 a five of hearts; -1 for anything else.
int CallClassOf(int card);
// The button of a call class (0..7), 0 outside.
UINT CallButtonOfClass(int callClass);
// The card a call button calls with at a level (1..13); -1 for another id.
int CallButtonCard(UINT id, int level);
// The four level-card buttons' suit (0..3), -1 for the others.
int CallButtonSuit(UINT id);

class CCallButtonHost {
public:
    virtual ~CCallButtonHost() = default;

    // ---- The call buttons and the calling plate
    virtual BOOL IsCallButtonVisible(UINT id) = 0;
    virtual BOOL IsCallButtonEnabled(UINT id) = 0;
    virtual void EnableCallButton(UINT id, BOOL enable) = 0;
    // The seat panels' calling-plate state is 2 (shown).
    virtual BOOL IsCallPlateShown() = 0;
    virtual void ShowCallButtons(BOOL show) = 0;
    virtual void DisableCallButtons() = 0;

    // ---- The other buttons (each shows nothing to an onlooker)
    virtual void ShowPassButton(BOOL show) = 0;
    virtual void ShowCallModeButtonA(BOOL show) = 0;
    virtual void ShowCallModeButtonB(BOOL show) = 0;
    // Enabled by CanBury while shown.
    virtual void ShowBuryButton(BOOL show) = 0;
    // Enabled by the selection's legality while shown.
    virtual void ShowPlayButton(BOOL show) = 0;
    virtual void ShowReviewButtons(BOOL show) = 0;
    // 1 shown and enabled, 0 disabled with the own marker, -1 hidden.
    virtual void SetAutoPlayButton(int state) = 0;
    virtual void ShowViewBottomButton(BOOL show) = 0;
    virtual void ShowScreenshotButton() = 0;
    virtual BOOL IsAskWatchVisible() = 0;
    // Exactly eight own cards are selected.
    virtual BOOL CanBury() = 0;
    // Small screens only: the table column takes the whole width (TRUE) or its own again.
    virtual void WidenTableColumn(BOOL wide) = 0;

    // ---- The view's requests
    virtual void PassCall() = 0;
    virtual void AckCounterCall() = 0;
    virtual void ReloadTable() = 0;

    // ---- Seat panels, clock, result panel, score panel, message box
    // A bury tip (277, 282, 283, 284) shown or hidden, its box invalidated.
    virtual void ShowBuryTip(int id, BOOL show) = 0;
    // The seat clock moves to a view position with that many seconds; sound 1 on, 0 off, -1 as it was.
    virtual void MoveSeatClock(int pos, int seconds, int sound) = 0;
    virtual void RedrawSeatPanel(int pos) = 0;
    virtual const char* GetSeatName(int pos) = 0;
    // The view's one-second clock timer, (re)started.
    virtual void StartClockTimer() = 0;
    // An open result panel stops counting down.
    virtual void StopResultCountdown() = 0;
    // Null when there is none.
    virtual CScorePanelHooks* GetScorePanelHooks() = 0;
    // A message box with the information icon.
    virtual void ShowInfoMessage(const char* text) = 0;
};
