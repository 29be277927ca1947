// A seam over the dispatch: one notification (id, body, length) handed to a handler as the main frame
// hands it, in a heap block of exactly that length, so a read past the body is a read past the block.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class CGameNotifyHandler;

int ReplayNotification(CGameNotifyHandler& handler, int id, const BYTE* body, size_t length);
