// The messages the player list takes and sends: the answers its popups and menu post to it, and the
// chat input it fills.
#pragma once

#include "app/chat_messages.h"
#include "platform/base/types.h"

// WM_CHAT_SET_INPUT (the chat input it fills) is the chat pane's, in app/chat_messages.h.
// wParam: the onlooker's user id, lParam: 1 allow, 0 forbid.
inline constexpr UINT WM_VIEW_CARDS_REPLY = 0x867A;
// wParam: the requester's user id, lParam: 1 agree, 0 refuse.
inline constexpr UINT WM_QUIT_REPLY = 0x8D20;

// The player list's row menu commands.
inline constexpr UINT ID_PLAYER_USER = 1900;
inline constexpr UINT ID_PLAYER_DETAILS = 1901;
inline constexpr UINT ID_PLAYER_LEVEL = 1902;
inline constexpr UINT ID_PLAYER_SCORE = 1903;
inline constexpr UINT ID_PLAYER_SILVER = 1904;
inline constexpr UINT ID_PLAYER_CALL = 1905;
inline constexpr UINT ID_PLAYER_SEE_CARDS = 32782;

// The colour of the chat lines the list writes (a quit answer, a see-cards permission).
inline constexpr int kPlayerListLineColour = 2906200;
