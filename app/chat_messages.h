// Messages to the chat pane's window.
#pragma once

#include "platform/base/types.h"

// wParam: a chat-markup text (const char*), sent with SendMessage; the text stays the sender's.
inline constexpr UINT WM_CHAT_APPEND = 0x85B5;
