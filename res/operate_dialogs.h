// The templates of the operate pane and of the dialogs it and the frame open (res/operate_dialogs.cpp):
// the pane's four buttons, the quit request, the player's details and the game settings.
#pragma once

#include "platform/user/dialog.h"

inline constexpr WORD IDD_QUIT_REQUEST = 276;
inline constexpr WORD IDD_PLAYER_INFO = 146;
inline constexpr WORD IDD_SETTINGS = 145;

// The operate pane (IDD_OPERATE_VIEW, 257): rules, settings, a button without a function, close.
inline constexpr int IDC_OPERATE_RULES = 1001;
inline constexpr int IDC_OPERATE_SETTINGS = 1002;
inline constexpr int IDC_OPERATE_RESERVED = 1003;
inline constexpr int IDC_OPERATE_CLOSE = 1004;

// The quit request: IDOK forces the quit, IDCANCEL stays.
inline constexpr int IDC_QUIT_REASON = 1101;
inline constexpr int IDC_QUIT_ASK = 1102;
inline constexpr int IDC_QUIT_TEXT = 1104;

// The player's details: the value statics and the two links.
inline constexpr int IDC_INFO_CLOSE = 1034;
inline constexpr int IDC_INFO_REFRESH = 1035;
inline constexpr int IDC_INFO_NAME = 1040;
inline constexpr int IDC_INFO_NICKNAME = 1042;
inline constexpr int IDC_INFO_WEALTH = 1043;
inline constexpr int IDC_INFO_SILVER = 1044;
inline constexpr int IDC_INFO_EXPERIENCE = 1045;
inline constexpr int IDC_INFO_NET_SPEED = 1046;
inline constexpr int IDC_INFO_LEVEL = 1047;
inline constexpr int IDC_INFO_DISCONNECTS = 1048;
inline constexpr int IDC_INFO_SCORE = 1049;
inline constexpr int IDC_INFO_WINS = 1050;
inline constexpr int IDC_INFO_LOSSES = 1051;
inline constexpr int IDC_INFO_DRAWS = 1052;
inline constexpr int IDC_INFO_WIN_RATE = 1053;
inline constexpr int IDC_INFO_FRIEND = 1054;
inline constexpr int IDC_INFO_UNWELCOME = 1055;
inline constexpr int IDC_INFO_WATCHING = 1056;

// The settings.
inline constexpr int IDC_SET_SILENCE = 1032;
inline constexpr int IDC_SET_SLIDE_SELECT = 1033;
inline constexpr int IDC_SET_NO_BUBBLES = 1034;
inline constexpr int IDC_SET_BANKER_COLOR = 1046;
inline constexpr int IDC_SET_REJECT_WATCH = 1067;
inline constexpr int IDC_SET_DEFAULT_COLOR = 1082;

const DialogTemplate& OperateViewTemplate();
const DialogTemplate& QuitRequestTemplate();
const DialogTemplate& PlayerInfoTemplate();
const DialogTemplate& SettingsTemplate();
