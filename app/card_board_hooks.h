// What the notification handlers ask of the card board, reached through the table view.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class CCardBoardHooks {
public:
    virtual ~CCardBoardHooks() = default;
    // A trump call was recorded in the round state.
    virtual void ShowTrumpCall() = 0;
    virtual void UpdateCallButtons() = 0;
    // NTF_COUNTER_CALLED's whole body.
    virtual void OnCounterCall(const BYTE* body, size_t length) = 0;
};
