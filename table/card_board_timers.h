// The window timers of the table view that the card board starts (IDT_DEAL and IDT_NO_CALL are the
// framework's, app/game_table_view.h).
#pragma once

#include "app/game_table_view.h"
#include "platform/base/types.h"

inline constexpr UINT_PTR IDT_BOTTOM_VIEW = 3;
inline constexpr UINT_PTR IDT_LAST_TRICK = 4;
inline constexpr UINT_PTR IDT_WON_POINTS = 6;
inline constexpr UINT_PTR IDT_REPORT_TIMEOUT = 11;
inline constexpr UINT_PTR IDT_DEAL_DONE = 14;

inline constexpr UINT kDealPeriodMs = 100;
inline constexpr UINT kDealDoneAfterCallMs = 2000;
inline constexpr UINT kDealDoneMs = 5000;
inline constexpr UINT kBottomViewMs = 3000;
inline constexpr UINT kReviewMs = 2000;
