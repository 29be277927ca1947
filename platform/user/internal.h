// Pieces the files of platform/user share among themselves; nothing outside the module includes this.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

struct HWND__;

namespace platform_detail {

// A bitmap's pixels as 32-bit DIB values (0xXXRRGGBB), top row first; false for a bad handle.
bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<DWORD>* pixels);

// Destroys the calling thread's windows, kills its timers and frees its message queue: payloads of
// messages still queued go to their deleters, threads waiting on a send to it are released with 0.
// Runs when a thread of the platform returns, and from a thread-local destructor for other threads.
void EndThreadUserState();

// An auto-reset event of the calling thread's queue, set whenever something arrives in it (a post, a
// send, input, an update area, a timer set) and reset when the thread looks at its queue. Made on first
// use; closed with the queue.
HANDLE QueueArrivalEvent();
// The earliest due time (platform clock) of the calling thread's timers; UINT64_MAX when it has none.
uint64_t NextTimerDueMs();

// The modal loop of SC_MOVE: the window follows the pointer (a child inside its parent's client
// area) from `start` (screen) until the left button comes up or Esc puts it back.
void RunWindowMoveLoop(HWND__* hwnd, POINT start);
// Is `screen` inside the shaped top-level window's rectangle but outside its region?
bool OutsideShape(HWND__* top, POINT screen);

// One step of a spin-wait: tells the processor that the thread only polls.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace platform_detail
