/*
 * Routes the process's tick count and sleeps through whichever IClock is installed in g_clock,
 * where null stands for the monotonic system clock, so a swap takes effect on the next call.
 */
#include "platform/base/clock.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

// <chrono> cannot be used here: its "\u00b5s" suffix has no GBK form under -fexec-charset=GBK.
namespace {

class SystemClock : public IClock {
public:
    uint64_t NowMs() override {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
    }

    void SleepMs(DWORD ms) override {
        if (ms == 0) {
            sched_yield();
            return;
        }
        if (ms == INFINITE) {
            // A signal handler's return ends pause(), so the loop goes back to waiting.
            for (;;) pause();
        }
        // nanosleep takes whole seconds plus a remainder below one second: 1500 ms becomes 1 s and
        // 500000000 ns.
        timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
        // An interrupted sleep goes on with what is left.
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
};

SystemClock g_systemClock;
std::atomic<IClock*> g_clock{nullptr};

}  // namespace

IClock* SetClock(IClock* clock) {
    return g_clock.exchange(clock);
}

IClock& CurrentClock() {
    IClock* clock = g_clock.load();
    return clock ? *clock : g_systemClock;
}

DWORD GetTickCount() {
    return static_cast<DWORD>(CurrentClock().NowMs());
}

void Sleep(DWORD ms) {
    CurrentClock().SleepMs(ms);
}

uint64_t GetTimeSeconds() {
    return static_cast<uint64_t>(time(nullptr));
}
