/*
 * Waits on the caller's handles and the calling thread's queue together by appending the queue's
 * arrival event to the handle list, and cuts each sleep at the nearer of the deadline and the next
 * timer so that a due timer ends the wait like an arrival does.
 */
#include <algorithm>
#include <vector>

#include "platform/base/clock.h"
#include "platform/user/internal.h"
#include "platform/user/kernel.h"

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    // The limit is exclusive because the arrival event needs a slot of its own: 63 handles plus
    // the event make the 64 that WaitForMultipleObjects takes.
    if (count >= MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles) || waitAll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    if (wakeMask == 0) {
        if (count > 0) return WaitForMultipleObjects(count, handles, FALSE, milliseconds);
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The queue's arrival event goes last, so a signalled handle wins over a message, as the lowest
    // index does.
    std::vector<HANDLE> all(handles, handles + count);
    all.push_back(platform_detail::QueueArrivalEvent());
    uint64_t deadline = milliseconds == INFINITE ? UINT64_MAX : CurrentClock().NowMs() + milliseconds;
    for (;;) {
        uint64_t now = CurrentClock().NowMs();
        bool timerDue = platform_detail::NextTimerDueMs() <= now;
        uint64_t until = std::min(deadline, platform_detail::NextTimerDueMs());
        // A due timer still polls the handles once with 0, so a signalled handle wins over it.
        // Longer sleeps are capped at 0x7FFFFFFF ms and the loop goes round again, which keeps a
        // long finite wait from reading as INFINITE.
        DWORD wait = timerDue || until <= now ? 0
                     : until == UINT64_MAX    ? INFINITE
                                              : static_cast<DWORD>(std::min<uint64_t>(until - now, 0x7FFFFFFF));
        DWORD result = WaitForMultipleObjects(count + 1, all.data(), FALSE, wait);
        if (result != WAIT_TIMEOUT) return result;
        now = CurrentClock().NowMs();
        if (timerDue || platform_detail::NextTimerDueMs() <= now) return WAIT_OBJECT_0 + count;
        if (now >= deadline) return WAIT_TIMEOUT;
    }
}
