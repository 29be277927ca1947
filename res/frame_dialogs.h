// The main frame's templates (res/frame_dialogs.cpp): the dialog bar and the side panes' forms, empty
// child forms that the panes fill with their controls (the table pane's is res/table_dialogs.h).
#pragma once

#include "platform/user/dialog.h"

inline constexpr WORD IDD_SCORE_VIEW = 132;
// The static control the advert pane puts its page in.
inline constexpr int IDC_ADVERT_PAGE = 135;
inline constexpr WORD IDD_PLAYER_VIEW = 144;
inline constexpr WORD IDD_CHAT_VIEW = 147;
inline constexpr WORD IDD_OPERATE_VIEW = 257;
inline constexpr WORD IDD_CHAT_VIEW2 = 259;
inline constexpr WORD IDD_MAIN_DIALOG_BAR = 141;
