// Pieces the files of platform/user share among themselves; nothing outside the module includes this.
#pragma once

#include "platform/base/types.h"

namespace platform_detail {

// Destroys the calling thread's windows, kills its timers and frees its message queue: payloads of
// messages still queued go to their deleters, threads waiting on a send to it are released with 0.
// Runs when a thread of the platform returns, and from a thread-local destructor for other threads.
void EndThreadUserState();

// One step of a spin-wait: tells the processor that the thread only polls.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace platform_detail
