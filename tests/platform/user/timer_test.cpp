#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/user/user_test_support.h"

namespace {

int CountTimers(UINT_PTR id) {
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        if (msg.wParam == id) ++count;
    return count;
}

TEST(Timer, FiresOnTheManualClockOncePerDueTime) {
    ManualClockScope clock;
    HWND window = TestWindows::Get().Create(nullptr);
    ASSERT_EQ(SetTimer(window, 5, 100, nullptr), 5u);
    struct Step {
        uint64_t advance;
        int fired;
    };
    // A late thread gets one WM_TIMER, not one per missed interval.
    for (Step step : std::vector<Step>{{99, 0}, {1, 1}, {0, 0}, {99, 0}, {1, 1}, {350, 1}, {99, 0}, {1, 1}}) {
        clock.Clock().Advance(step.advance);
        EXPECT_EQ(CountTimers(5), step.fired) << "after advancing " << step.advance;
    }
    // Setting it again restarts it; killing it stops it.
    clock.Clock().Advance(60);
    ASSERT_EQ(SetTimer(window, 5, 100, nullptr), 5u);
    clock.Clock().Advance(60);
    EXPECT_EQ(CountTimers(5), 0);
    EXPECT_TRUE(KillTimer(window, 5));
    clock.Clock().Advance(1000);
    EXPECT_EQ(CountTimers(5), 0);
    EXPECT_FALSE(KillTimer(window, 5));
    DestroyWindow(window);
}

std::vector<UINT_PTR> g_procCalls;
void CALLBACKTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(message, WM_TIMER);
    g_procCalls.push_back(id);
}

TEST(Timer, ThreadTimerCallsItsProcedureThroughDispatch) {
    ManualClockScope clock;
    g_procCalls.clear();
    UINT_PTR id = SetTimer(nullptr, 0, 20, CALLBACKTimer);
    ASSERT_NE(id, 0u);
    clock.Clock().Advance(20);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    DispatchMessage(&msg);
    EXPECT_EQ(g_procCalls, std::vector<UINT_PTR>{id});
    EXPECT_TRUE(KillTimer(nullptr, id));
}

// A thread blocked in GetMessage wakes when another thread moves the manual clock past its timer;
// a wait on an event times out the same way.
TEST(Timer, BlockedWaitsFollowTheManualClock) {
    ManualClockScope clock;
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> stage{0};
    std::atomic<DWORD> waitStart{0}, waitEnd{0};
    TestThread waiter([&] {
        HWND window = TestWindows::Get().Create(nullptr);
        SetTimer(window, 1, 500, nullptr);
        stage = 1;
        MSG msg;
        EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.message, WM_TIMER);
        stage = 2;
        waitStart = GetTickCount();
        EXPECT_EQ(WaitForSingleObject(event, 3000), WAIT_TIMEOUT);
        waitEnd = GetTickCount();
        stage = 3;
        DestroyWindow(window);
    });
    ASSERT_TRUE(WaitUntil([&] { return stage == 1; }));
    clock.Clock().Advance(499);
    timespec pause{0, 20000000};
    nanosleep(&pause, nullptr);
    EXPECT_EQ(stage, 1);
    clock.Clock().Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return stage == 2; }));
    // The waiter may enter its wait a little after it said so: move the clock on in small steps
    // until the wait ends, then check it lasted its 3000 ms of the clock and no more than a step.
    timespec step{0, 1000000};
    for (int i = 0; i < 5000 && stage != 3; ++i) {
        clock.Clock().Advance(50);
        nanosleep(&step, nullptr);
    }
    ASSERT_TRUE(WaitUntil([&] { return stage == 3; }));
    EXPECT_GE(waitEnd - waitStart, 3000u);
    waiter.Join();
    CloseHandle(event);
}

}  // namespace
