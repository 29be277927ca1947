// Kernel objects of the platform: events and threads behind opaque handles, waits whose time-outs run
// on the platform clock, thread ids and the thread's last error.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_TIMEOUT = 1460;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;
inline constexpr DWORD ERROR_NOT_ENOUGH_QUOTA = 1816;

// The calling thread's last error, as the platform's calls leave it.
DWORD GetLastError();
void SetLastError(DWORD error);

// Unnamed events only: `name` must be null (security is ignored). A manual-reset event stays signalled
// and releases every waiter; an auto-reset event releases one waiter and resets itself.
HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Any handle of this file. A thread keeps running when its handle is closed.
BOOL CloseHandle(HANDLE handle);

// Time-outs are milliseconds of the platform clock (platform/base/clock.h), so a ManualClock drives
// them; INFINITE never times out. WaitForMultipleObjects takes 1..MAXIMUM_WAIT_OBJECTS handles and
// returns WAIT_OBJECT_0 + the index of the signalled one (the lowest when several are), or with
// waitAll WAIT_OBJECT_0 once all are signalled at the same moment (auto-reset events are then all
// consumed together). WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// WaitForMultipleObjects (any one of 0..MAXIMUM_WAIT_OBJECTS-1 handles) that also ends, with
// WAIT_OBJECT_0 + count, when something arrives in the calling thread's message queue after the
// thread last looked at it, or one of its timers falls due. `wakeMask` (the QS_ flags of user.h):
// 0 waits for the handles only; any other value wakes on every kind of arrival. waitAll is refused.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// A thread of the platform. Its handle is signalled when it has ended, which happens only after the
// thread's windows were destroyed and its message queue freed (messages still queued run their
// payload deleters). Creation flags other than 0 are refused. `threadId` may be null.
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, DWORD* threadId);
// The C run-time's form: 0 on failure, else the thread's handle (close it with CloseHandle).
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* arglist,
                         unsigned initflag, unsigned* thrdaddr);
// STILL_ACTIVE while the thread runs, then its return value.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// Every thread gets an id on first use, also threads the platform did not start; ids are never 0 and
// never reused within the process.
DWORD GetCurrentThreadId();

namespace platform_detail {

// How long a blocking wait may sleep in real time before it reads the platform clock again: the whole
// remaining time on the system clock, a short slice on a clock that tests move by hand.
DWORD RealWaitSlice(uint64_t clockMsLeft);

}  // namespace platform_detail
