// The private messages of the test peer (ipc_peer) and its tests.
#pragma once

#include "platform/user/user.h"

inline constexpr UINT kPeerPost = WM_APP + 1;
inline constexpr UINT kPeerSilent = WM_APP + 2;
inline constexpr UINT kPeerAsk = WM_APP + 3;
