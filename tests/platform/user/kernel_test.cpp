/*
 * Exercises events, waits on several handles and thread handles through Win32-style calls, judging
 * them by wait results and exit codes. A wait with timeout 0 doubles as a probe of an object's
 * state, though on an auto-reset event a successful probe also resets it. The cases share no
 * handles, and each closes what it creates.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "tests/platform/user/user_test_support.h"

namespace {

TEST(Event, AutoResetReleasesOneWaiterPerSetManualResetReleasesAll) {
    for (BOOL manual : {FALSE, TRUE}) {
        HANDLE event = CreateEvent(nullptr, manual, FALSE, nullptr);
        std::atomic<int> released{0};
        std::vector<std::unique_ptr<TestThread>> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.push_back(std::make_unique<TestThread>([&] {
                if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0) ++released;
            }));
        // Gives the waiters 20 ms to block, so that the first set meets threads already waiting.
        timespec pause{0, 20000000};
        nanosleep(&pause, nullptr);
        SetEvent(event);
        if (manual) {
            ASSERT_TRUE(WaitUntil([&] { return released == 3; }));
            EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
        } else {
            ASSERT_TRUE(WaitUntil([&] { return released == 1; }));
            // WaitUntil returns as soon as the count is 1; this pause gives a wrongly released
            // second waiter time to show up.
            nanosleep(&pause, nullptr);
            EXPECT_EQ(released, 1);
            // Two sets in a row must free both remaining waiters; merged into one signal, they
            // would leave the count at 2.
            SetEvent(event);
            SetEvent(event);
            ASSERT_TRUE(WaitUntil([&] { return released == 3; }));
            EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
        }
        for (auto& waiter : waiters) waiter->Join();
        CloseHandle(event);
    }
}

TEST(Event, WaitForMultipleObjectsAnyAndAll) {
    HANDLE events[3];
    for (auto& e : events) e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    SetEvent(events[1]);
    // Events 1 and 2 are both set: the lowest index wins and only event 1 is reset. Event 2 stays
    // set for the wait-all checks below.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    // Not all set: nothing is consumed.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    HANDLE bad[2] = {events[0], reinterpret_cast<HANDLE>(0x1234)};
    EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
    for (auto& e : events) CloseHandle(e);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_FAILED);
}

TEST(Thread, HandleSignalsAtTheEndWithTheExitCodeAndIdsAreDistinct) {
    static std::atomic<DWORD> seenId{0};
    seenId = 0;  // a repeated run must not see the last run's thread
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // A lambda used as a thread routine cannot capture, so it reaches the handle through a static.
    static HANDLE s_go;
    s_go = go;
    DWORD id = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            seenId = GetCurrentThreadId();
            WaitForSingleObject(s_go, INFINITE);
            return 77;
        },
        nullptr, 0, &id);
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    // The thread cannot end before go is set, so the STILL_ACTIVE check below does not race with
    // its exit.
    ASSERT_TRUE(WaitUntil([&] { return seenId != 0; }));
    EXPECT_EQ(seenId, id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 77u);

    unsigned crtId = 0;
    uintptr_t crt = _beginthreadex(
        nullptr, 0, [](void*) -> unsigned { return 5; }, nullptr, 0, &crtId);
    ASSERT_NE(crt, 0u);
    EXPECT_NE(crtId, id);
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(crt), 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(reinterpret_cast<HANDLE>(crt), &code));
    EXPECT_EQ(code, 5u);
    CloseHandle(reinterpret_cast<HANDLE>(crt));
    CloseHandle(thread);
    CloseHandle(go);
}

}  // namespace
