// The templates of the player list's slide-in popups (res/popup_dialogs.cpp): topmost tool windows, not
// visible until they rise, and the id of their default picture.
#pragma once

#include "platform/user/dialog.h"

inline constexpr WORD IDD_QUIT_ASK_POPUP = 275;
inline constexpr WORD IDD_WATCH_ASK_POPUP = 148;
// The picture a popup shows when the asking user's portrait is missing (32 x 32).
inline constexpr UINT IDB_ASK_POPUP_PICTURE = 162;

inline constexpr int IDC_WATCH_NAME = 1015;
inline constexpr int IDC_WATCH_PICTURE = 1016;
inline constexpr int IDC_WATCH_AGREE = 1017;
inline constexpr int IDC_WATCH_REFUSE = 1018;
inline constexpr int IDC_QUIT_PICTURE = 1096;
inline constexpr int IDC_QUIT_NAME = 1098;
inline constexpr int IDC_QUIT_AGREE = 1099;
inline constexpr int IDC_QUIT_REFUSE = 1100;
inline constexpr int IDC_QUIT_REASON = 1103;
