// The values that the client and the lobby share: the window messages to and from the lobby, the
// WM_COPYDATA record kinds (dwData), the lobby's window class and the time-outs of the link. Any lobby
// uses the same values.
#pragma once

#include "platform/base/types.h"

// To the lobby window of the command line.
inline constexpr UINT WM_LOBBY_GAME_WINDOW = 0x9105;   // wParam main window, lParam table number
inline constexpr UINT WM_LOBBY_FORWARD = 0x9107;       // wParam main window, lParam forwarded value
inline constexpr UINT WM_LOBBY_REFRESH_USER = 0x9108;  // wParam main window, lParam user id
inline constexpr UINT WM_LOBBY_SIGN_REQUEST = 0x910C;  // wParam the answering window, lParam the request
// To the lobby's top window of class LOBBY_FRAME_CLASS.
inline constexpr UINT WM_LOBBY_CHANGE_CLOTHING = 0x86EF;  // wParam own user id, lParam 0
inline constexpr UINT WM_LOBBY_BECOME_MEMBER = 0x86F0;    // wParam own user id, lParam 0

inline constexpr char LOBBY_FRAME_CLASS[] = "VoruDiruFrame";

// WM_COPYDATA kinds. Lobby to client: 1, 4, 6, 7, 13, 14; client to lobby: 2, 5, 15. All but the two
// reports travel enciphered with the lobby key (IsEncipheredLobbyKind).
inline constexpr UINT_PTR CD_LOBBY_SNAPSHOT = 1;
inline constexpr UINT_PTR CD_STATUS_REPORT = 2;
inline constexpr UINT_PTR CD_WATCHER_JOINED = 4;
inline constexpr UINT_PTR CD_DROPPED_REPORT = 5;
inline constexpr UINT_PTR CD_USER_LEFT = 6;
inline constexpr UINT_PTR CD_USER_INFO = 7;
inline constexpr UINT_PTR CD_FRAME_HOOK = 13;
inline constexpr UINT_PTR CD_SIGN_REPLY = 14;
inline constexpr UINT_PTR CD_ROOM_SWITCH = 15;

// Sends to the lobby (the game-window announcement, the reports, the room switch) give up after this.
inline constexpr UINT kLobbySendTimeoutMs = 5000;
// How long a sign request waits for the lobby's answer.
inline constexpr DWORD kSignWaitMs = 6000;
