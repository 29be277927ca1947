// The table view's own window timers besides the card board's (table/card_board_timers.h), the bubbles'
// and the framework's (app/game_table_view.h).
#pragma once

#include "platform/base/types.h"

inline constexpr UINT_PTR IDT_SYNC = 15;
inline constexpr UINT_PTR IDT_OFFLINE_WAIT = 31;

inline constexpr UINT kSyncMs = 500;
inline constexpr UINT kSyncDelayMs = 3000;
inline constexpr UINT kReportTimeoutMs = 5000;
inline constexpr UINT kOfflineWaitMs = 90000;
inline constexpr UINT kNoCallAfterDealMs = 500;
inline constexpr UINT kNoCallNowMs = 10;
inline constexpr UINT kCloseResultMs = 10;
// The server paces the table by these: a failed throw stays 2 s, a face-up play shows selected 0.5 s.
inline constexpr DWORD kThrowShownMs = 2000;
inline constexpr DWORD kPlayShownMs = 500;
// Ticks another seat's clock may stand at 0 before the client asks the server to go on.
inline constexpr int kSilentTickLimit = 5;
inline constexpr int kOfflineSeconds = 90;
inline constexpr int kResultCountdownSeconds = 15;

// The score panel's page asks the view to book the result again.
inline constexpr UINT WM_REFRESH_RANKING = 0x8CB9;
