// What the client and the game server share unless an installation sets its own: the greeting sent
// raw right after connecting and the payload key of every message. Both are settings; these are their
// defaults. The key is a secret of the installation: never log it.
#pragma once

#include "platform/base/types.h"

// 20 characters; sent with its NUL as 21 bytes.
inline constexpr char GREETING_TEXT[] = "MAVO GAME CLIENT 3.4";
static_assert(sizeof(GREETING_TEXT) == 21);

inline constexpr int kPayloadKeyBytes = 16;
inline constexpr BYTE kDefaultPayloadKey[kPayloadKeyBytes] = {0x4d, 0x61, 0x76, 0x6f, 0x2d, 0x54, 0x61, 0x72,
                                                              0x76, 0x65, 0x6c, 0x2d, 0x32, 0x31, 0x34, 0x31};
