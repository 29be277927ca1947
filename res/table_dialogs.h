// The table pane's dialog template (res/table_dialogs.cpp): the child form the table's buttons are
// placed on. Every button starts hidden; the view moves them to their places.
#pragma once

#include "platform/user/dialog.h"

inline constexpr WORD IDD_TABLE_VIEW = 140;

// The table's buttons; the call buttons and IDC_BURY are the card board's (table/call_button_host.h).
inline constexpr int IDC_START = 1046;
inline constexpr int IDC_PLAY = 1048;
inline constexpr int IDC_PASS = 1069;
inline constexpr int IDC_NO_CALL = 1076;
inline constexpr int IDC_CALL_AGAIN = 1079;
inline constexpr int IDC_CALL_MODE_A = 1088;
inline constexpr int IDC_CALL_MODE_B = 1089;
inline constexpr int IDC_VIEW_BOTTOM = 1055;
inline constexpr int IDC_WON_POINTS = 1057;
inline constexpr int IDC_LAST_TRICK = 1058;
inline constexpr int IDC_ASK_WATCH = 1056;
inline constexpr int IDC_AUTO_PLAY = 1081;
inline constexpr int IDC_AUTO_PLAY_OFF = 2020;
inline constexpr int IDC_SCREENSHOT = 1075;

// The call buttons' 29x37 pictures (program bitmaps), in the calling plate's order (kCallButtons);
// the disabled ones follow at +10.
inline constexpr unsigned IDB_CALL_BUTTON_FIRST = 500;
inline constexpr unsigned IDB_CALL_BUTTON_DISABLED_FIRST = 510;
inline constexpr int kCallButtonWidth = 29;
inline constexpr int kCallButtonHeight = 37;
