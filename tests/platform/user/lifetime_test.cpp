#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "tests/platform/user/user_test_support.h"

namespace {

// Each case ends with every payload freed exactly once (ASan reports a double free or a leak), and
// only the delivered one left to the receiver.
TEST(OwnedPost, PayloadsAlwaysReachTheReceiverOrTheirDeleter) {
    int before = CountedPayload::Live();

    // A window that is already gone.
    HWND gone = TestWindows::Get().Create(nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(PostMessageOwned(gone, WM_USER, NewPayloadW(), NewPayloadL(), DeleteCounted));
    EXPECT_EQ(CountedPayload::Live(), before);

    // A thread id without a queue.
    EXPECT_FALSE(PostThreadMessageOwned(0x7FFFFFF0, WM_USER, NewPayloadW(), NewPayloadL(), DeleteCounted));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    EXPECT_EQ(CountedPayload::Live(), before);

    // A window destroyed while its message waits in the queue; the thread's own message stays.
    HWND window = TestWindows::Get().Create(nullptr);
    ASSERT_TRUE(PostMessageOwned(window, WM_USER, NewPayloadW(), NewPayloadL(), DeleteCounted));
    ASSERT_TRUE(PostThreadMessageOwned(GetCurrentThreadId(), WM_USER + 1, NewPayloadW(), 0, DeleteCounted));
    EXPECT_EQ(CountedPayload::Live(), before + 3);
    DestroyWindow(window);
    EXPECT_EQ(CountedPayload::Live(), before + 1);

    // Delivered: the receiver owns it and the deleter does not run.
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(CountedPayload::Live(), before + 1);
    delete reinterpret_cast<CountedPayload*>(msg.wParam);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(CountedPayload::Live(), before);
}

// A thread ends without reading its queue: thousands of owned posts, a pending send from another
// thread and a window. Everything is freed before its handle is signalled, the sender gets 0, and
// later posts fail and free their payloads.
TEST(OwnedPost, ThreadEndingWithAFullQueueFreesEverything) {
    int before = CountedPayload::Live();
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE finish = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
    std::atomic<int> destroyed{0};
    auto owner = std::make_unique<TestThread>([&] {
        window = TestWindows::Get().Create([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_DESTROY) ++destroyed;
            return DefWindowProc(h, m, w, l);
        });
        SetEvent(ready);
        WaitForSingleObject(finish, INFINITE);
        while ((GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) == 0) Sleep(1);
    });
    ASSERT_EQ(WaitForSingleObject(ready, 5000), WAIT_OBJECT_0);
    DWORD ownerId = owner->Id();
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(PostMessageOwned(window, WM_USER, NewPayloadW(), NewPayloadL(), DeleteCounted));
        ASSERT_TRUE(PostThreadMessageOwned(ownerId, WM_USER, NewPayloadW(), 0, DeleteCounted));
    }
    EXPECT_EQ(CountedPayload::Live(), before + 15000);
    std::atomic<LRESULT> sendResult{-1};
    TestThread sender([&] { sendResult = SendMessage(window, WM_USER + 1, 0, 0); });
    SetEvent(finish);
    ASSERT_TRUE(owner->Join());
    EXPECT_EQ(CountedPayload::Live(), before);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(IsWindow(window));
    sender.Join();
    EXPECT_EQ(sendResult, 0);
    EXPECT_FALSE(PostThreadMessageOwned(ownerId, WM_USER, NewPayloadW(), 0, DeleteCounted));
    EXPECT_FALSE(PostMessageOwned(window, WM_USER, NewPayloadW(), 0, DeleteCounted));
    EXPECT_EQ(CountedPayload::Live(), before);
    owner.reset();
    CloseHandle(ready);
    CloseHandle(finish);
}

// A thread ends with its windows still there (a top-level one, an owned popup and a child): they go
// with it, and a send from another thread fails at once instead of waiting for an owner that is gone.
TEST(CrossThreadSend, AWindowWhoseThreadEndedFailsAtOnce) {
    std::atomic<int> handled{0};
    HWND windows[3] = {nullptr, nullptr, nullptr};
    auto count = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) return ++handled, 1;
        return DefWindowProc(h, m, w, l);
    };
    {
        TestThread owner([&] {
            windows[0] = TestWindows::Get().Create(count);
            windows[1] = TestWindows::Get().Create(count, windows[0]);
            windows[2] = TestWindows::Get().Create(count, windows[0], WS_CHILD);
        });
        ASSERT_TRUE(owner.Join());
    }
    for (HWND window : windows) {
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(IsWindow(window));
        DWORD_PTR result = 7;
        // A wait would end in ERROR_TIMEOUT; the window is known to be gone.
        EXPECT_EQ(SendMessageTimeout(window, WM_USER, 0, 0, SMTO_NORMAL, 2000, &result), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_EQ(result, 0u);
        std::atomic<LRESULT> sent{-1};
        TestThread sender([&] { sent = SendMessage(window, WM_USER, 0, 0); });
        EXPECT_TRUE(sender.Join());
        EXPECT_EQ(sent, 0);
    }
    EXPECT_EQ(handled, 0);
}

}  // namespace
