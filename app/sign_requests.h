// The sign requests sent to the lobby and their answers. A request is a block of this program's own
// heap with the own user id, a manual-reset event and room for the answer; the lobby gets a 32-bit
// reference to it (a pointer does not fit the record's field) and sends that back with the answer.
// Blocks and their events stay until the program ends, so a late answer after a time-out still finds
// an allocated block and an open event. Thread-safe: the user-interface thread asks, the
// communication thread's wait window answers.
#pragma once

#include <cstdint>
#include <string>

#include "app/lobby_records.h"
#include "platform/base/types.h"

struct SIGN_REQUEST {
    int32_t userId;
    HANDLE event;      // manual-reset, initially not signalled
    char text[256];    // the answer, zero until it arrives
    BYTE zeros[16];
};

// A new pending request; its reference (never 0), or 0 when no event could be made.
uint32_t CreateSignRequest(int userId);
// Waits for the answer; the text (empty after a time-out or for another user's answer).
std::string WaitSignRequest(uint32_t reference, DWORD milliseconds);
// An answer from the lobby. FALSE (and logged) when the reference names no request of this program.
BOOL AnswerSignRequest(const SIGN_REPLY& reply);
// Frees every request and its event.
void FreeSignRequests();
size_t PendingSignRequestCount();
