/*
 * Checks that critical sections are recursive for their owner and closed to other threads, and
 * that the interlocked functions return Win32's values and stay atomic under load.
 */
#include "platform/base/sync.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The owner can always enter again, so exclusion shows only from a second thread. Joining before
// the return keeps the captured locals valid, and a successful entry is undone by the thread that
// made it.
BOOL TryFromOtherThread(CRITICAL_SECTION* cs) {
    BOOL entered = FALSE;
    std::thread([&] {
        entered = TryEnterCriticalSection(cs);
        if (entered) LeaveCriticalSection(cs);
    }).join();
    return entered;
}

TEST(SyncTest, CriticalSectionIsRecursiveAndExclusive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    {
        // The guard holds one entry; the calls below raise the count to 3 and bring it back to 1.
        CCriticalSectionLock outer(&cs);
        EnterCriticalSection(&cs);
        EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner may enter again
        LeaveCriticalSection(&cs);
        EXPECT_FALSE(TryFromOtherThread(&cs));
        LeaveCriticalSection(&cs);
        EXPECT_FALSE(TryFromOtherThread(&cs));  // still held once, by the guard
    }
    EXPECT_TRUE(TryFromOtherThread(&cs));
    DeleteCriticalSection(&cs);
}

TEST(SyncTest, InterlockedOperationsReturnWhatWin32Returns) {
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    // Increment and decrement return the new value, the add and the exchanges the old one.
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(InterlockedExchange(&value, -1), 15);
    EXPECT_EQ(InterlockedCompareExchange(&value, 7, 0), -1);  // no match: unchanged
    EXPECT_EQ(value, -1);
    EXPECT_EQ(InterlockedCompareExchange(&value, 7, -1), -1);
    EXPECT_EQ(value, 7);
}

TEST(SyncTest, InterlockedIncrementLosesNoCountUnderContention) {
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) InterlockedIncrement(&counter);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, 8 * 20000);
}

}  // namespace
