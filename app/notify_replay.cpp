#include "app/notify_replay.h"

#include <cstdlib>
#include <cstring>

#include "app/game_notify_handler.h"

int ReplayNotification(CGameNotifyHandler& handler, int id, const BYTE* body, size_t length) {
    BYTE* copy = length ? static_cast<BYTE*>(malloc(length)) : nullptr;
    if (length && !copy) return 0;
    if (length) memcpy(copy, body, length);
    int result = handler.OnNotify(id, copy, length);
    free(copy);
    return result;
}
