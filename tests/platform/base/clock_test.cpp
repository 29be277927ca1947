/*
 * Checks the replaceable clock behind GetTickCount and Sleep, with a manual clock that moves only
 * when told to. SetClock returns the clock it replaces, and a test that installs a local one puts
 * the previous back before the local goes out of scope.
 */
#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(ClockTest, ManualClockDrivesTickCountAndSleep) {
    ManualClock clock(0xFFFFFFF0);
    IClock* previous = SetClock(&clock);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    Sleep(0x20);                       // returns at once, having moved the clock
    EXPECT_EQ(GetTickCount(), 0x10u);  // 32-bit wrap
    // 0xFFFFFFF0 + 0x20 is 0x100000010; NowMs keeps all of it, the tick count only the low 32
    // bits.
    EXPECT_EQ(CurrentClock().NowMs(), 0x100000010u);
    clock.Set(5);
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_EQ(SetClock(previous), &clock);
}

TEST(ClockTest, ManualClockIsThreadSafe) {
    ManualClock clock(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) clock.SleepMs(1);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(clock.NowMs(), 40000u);
}

TEST(ClockTest, NullRestoresTheSystemClock) {
    ManualClock clock(0);
    IClock* previous = SetClock(&clock);
    SetClock(nullptr);
    EXPECT_NE(&CurrentClock(), &clock);
    uint64_t before = CurrentClock().NowMs();
    Sleep(20);
    EXPECT_GE(CurrentClock().NowMs() - before, 20u);
    SetClock(previous);
}

}  // namespace
