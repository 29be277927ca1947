// Time for the whole process goes through one replaceable clock, so tests and simulations can drive
// GetTickCount and Sleep by hand.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/base/types.h"

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary fixed origin; never goes backwards.
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(DWORD ms) = 0;
};

// Installs `clock` for the whole process and returns the previous one (nullptr when the system clock
// was in use). nullptr restores the system's monotonic clock. The caller keeps ownership and must keep
// the clock alive while it is installed.
IClock* SetClock(IClock* clock);
IClock& CurrentClock();

// Milliseconds of the current clock, truncated to 32 bits (wraps like Win32's).
DWORD GetTickCount();
// Sleep(0) only yields; Sleep(INFINITE) on the system clock never returns.
void Sleep(DWORD ms);

// Wall-clock seconds since the Unix epoch (not affected by SetClock).
uint64_t GetTimeSeconds();

// A clock that moves only when told to. SleepMs advances it instead of waiting. Thread-safe.
class ManualClock : public IClock {
public:
    explicit ManualClock(uint64_t startMs = 0) : m_nowMs(startMs) {}

    uint64_t NowMs() override { return m_nowMs.load(); }
    void SleepMs(DWORD ms) override { Advance(ms); }

    void Advance(uint64_t ms) { m_nowMs.fetch_add(ms); }
    void Set(uint64_t ms) { m_nowMs.store(ms); }

private:
    std::atomic<uint64_t> m_nowMs;
};
