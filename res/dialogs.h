// The program's dialog templates (res/dialogs.cpp), registered with the program's resources before
// main runs by every binary that links mavo_dialogs.
#pragma once

#include "platform/user/dialog.h"

// The communication wait box: a caption-less, disabled, topmost popup with a wait bar and a text.
inline constexpr WORD IDD_COMM_WAIT = 142;
// The countdown message box: icon, text, seconds left, OK and Cancel (Cancel is the default button).
inline constexpr WORD IDD_COUNTDOWN = 143;
// The same box with OK as the default button.
inline constexpr WORD IDD_COUNTDOWN_OK = 149;

inline constexpr int IDC_WAIT_BAR = 1008;
inline constexpr int IDC_WAIT_TEXT = 1009;
inline constexpr int IDC_COUNTDOWN_TEXT = 1010;
inline constexpr int IDC_COUNTDOWN_SECONDS = 1011;
inline constexpr int IDC_COUNTDOWN_ICON = 1012;

// The tables themselves, for tests and for code that lays boxes out before creating them.
const DialogTemplate& CommWaitTemplate();
const DialogTemplate& CountdownTemplate();
const DialogTemplate& CountdownOkTemplate();
