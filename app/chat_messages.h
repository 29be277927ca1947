// The chat pane's private messages. WM_CHAT_APPEND and WM_CHAT_SET_INPUT carry a text that stays the
// sender's (the pane copies what it keeps); every line of the program reaches the chat this way.
#pragma once

#include "platform/base/types.h"

inline constexpr UINT WM_CHAT_CLEAR = 0x85B3;
inline constexpr UINT WM_CHAT_APPEND = 0x85B5;     // wParam: chat markup
inline constexpr UINT WM_CHAT_SET_INPUT = 0x85B6;  // wParam: text for the input box
inline constexpr UINT WM_CHAT_SEND_FACE = 0x85B7;  // wParam: emoticon number
inline constexpr UINT WM_CHAT_LINK = 0x85B8;       // wParam: the clicked link's text, lParam: its position
