/*
 * Tests the message queue and SendMessage between threads: the order messages are served in,
 * filtering, nested sends, and sends that time out before or after their handler starts. Windows
 * live on the thread that creates them, and a send from another thread runs only when that owner
 * pumps or is itself waiting in a send. The tests therefore use events to hold an owner at a known
 * point, then check the result, the last error and what the handler saw.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/user/user_test_support.h"

namespace {

// Turns a message into a short label so a failed comparison of the order reads clearly. WM_USER +
// 2 becomes "user2"; a message with no label of its own becomes its number.
std::string Name(UINT message) {
    switch (message) {
        case WM_PAINT:
            return "paint";
        case WM_TIMER:
            return "timer";
        case WM_MOUSEMOVE:
            return "input";
        case WM_QUIT:
            return "quit";
    }
    if (message >= WM_USER) return "user" + std::to_string(message - WM_USER);
    return std::to_string(message);
}

TEST(MessageQueue, ServesSentThenPostedInputPaintTimerAndQuitLast) {
    ManualClockScope clock;
    std::vector<std::string> order;
    HWND window = TestWindows::Get().Create(
        [&](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
            if (message == WM_USER + 9) order.push_back("sent");
            // Clears the update region. Left dirty, the window would keep producing WM_PAINT, and
            // the timer and the empty queue expected later would not be reached.
            if (message == WM_PAINT) ValidateRect(hwnd, nullptr);
            return DefWindowProc(hwnd, message, w, l);
        },
        nullptr, WS_POPUP | WS_VISIBLE);
    ASSERT_NE(window, nullptr);

    // Queued in the reverse of the order they must come out in.
    ASSERT_NE(SetTimer(window, 7, 100, nullptr), 0u);
    // The timer falls due exactly at 100 on the manual clock. The clock then stands still, so it
    // fires once.
    clock.Clock().Advance(100);
    ASSERT_TRUE(InvalidateRect(window, nullptr, FALSE));
    ASSERT_TRUE(PostInputMessage(window, WM_MOUSEMOVE, 0, 0));
    ASSERT_TRUE(PostMessage(window, WM_USER + 1, 0, 0));
    // A null window posts to the calling thread's own queue. It shares the order of posted
    // messages with the window's, hence user1 before user2.
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 2, 0, 0));
    TestThread sender([&] { EXPECT_EQ(SendMessage(window, WM_USER + 9, 0, 0), 0); });
    // The send must be pending before the first GetMessage; otherwise "sent" could land later in
    // the list, depending on thread timing.
    ASSERT_TRUE(WaitUntil([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; }));

    MSG msg;
    // Five messages are returned but six labels are recorded: the sent message runs inside
    // GetMessage and is noted by the window procedure, not by this loop.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        order.push_back(Name(msg.message));
        DispatchMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"sent", "user1", "user2", "input", "paint", "timer"}));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << Name(msg.message);

    // Quit waits for the posted messages, then ends the loop with its exit code.
    PostQuitMessage(3);
    // Posted after the quit request yet delivered before it, which shows that quit is held back
    // until the posted messages are gone.
    ASSERT_TRUE(PostMessage(window, WM_USER + 4, 0, 0));
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 4);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    sender.Join();
    DestroyWindow(window);
}

TEST(MessageQueue, FiltersByWindowAndRangeWithoutLosingTheRest) {
    HWND a = TestWindows::Get().Create(nullptr);
    HWND b = TestWindows::Get().Create(nullptr);
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    // A window of -1 selects messages that belong to the thread and to no window, so the one for
    // `a` is passed over although it is older.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 3);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    // PM_NOREMOVE leaves the message queued, so the next call finds the same one, and the peek
    // after that finds nothing.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(a);
    DestroyWindow(b);
}

// Two threads, each with a window; each handler sends to the other window, three levels deep. A
// waiting sender handles the sends aimed at it, so nothing deadlocks and every result comes back.
TEST(SendMessage, CrossThreadSendsNestWithoutDeadlock) {
    HWND windows[2] = {nullptr, nullptr};
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD owner[2] = {0, 0};
    // Makes the procedure for one side. Depth 0 answers 1; a greater depth sends to the other
    // window and appends a digit 1 to its answer, so the number of ones counts the handlers that
    // ran.
    auto handler = [&](int self) {
        return [&, self](HWND hwnd, UINT message, WPARAM depth, LPARAM l) -> LRESULT {
            if (message != WM_USER) return DefWindowProc(hwnd, message, depth, l);
            // A handler must run on the thread that owns its window, however deep the nesting and
            // whoever sent the message.
            EXPECT_EQ(GetCurrentThreadId(), owner[self]);
            if (depth == 0) return 1;
            return 10 * SendMessage(windows[1 - self], WM_USER, depth - 1, 0) + 1;
        };
    };
    TestThread other([&] {
        owner[1] = GetCurrentThreadId();
        windows[1] = TestWindows::Get().Create(handler(1));
        SetEvent(ready);
        MSG msg;
        while (WaitForSingleObject(done, 0) != WAIT_OBJECT_0) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                Sleep(1);
        }
        DestroyWindow(windows[1]);
    });
    owner[0] = GetCurrentThreadId();
    windows[0] = TestWindows::Get().Create(handler(0));
    // windows[1] and owner[1] are written before the event is set, so both can be read once this
    // wait succeeds.
    ASSERT_EQ(WaitForSingleObject(ready, 5000), WAIT_OBJECT_0);

    // Depth 5 takes six handler calls, alternating between the windows: 1, 11, 111 and so on up to
    // 111111. This thread serves its share while it waits inside SendMessage.
    EXPECT_EQ(SendMessage(windows[1], WM_USER, 5, 0), 111111);
    // From the other side too, through a third thread that has no window at all.
    TestThread third([&] { EXPECT_EQ(SendMessage(windows[0], WM_USER, 2, 0), 111); });
    MSG msg;
    // This thread has to pump until the third one ends. Joining it directly would leave its send
    // to windows[0] without anyone to run the handler.
    ASSERT_TRUE(WaitUntil([&] {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        return WaitForSingleObject(third.Handle(), 0) == WAIT_OBJECT_0;
    }));
    // Set only after the third thread is finished, because its nested send still needs windows[1]
    // to be served.
    SetEvent(done);
    other.Join();
    DestroyWindow(windows[0]);
    CloseHandle(ready);
    CloseHandle(done);
}

TEST(SendMessage, ATimedOutSendThatHasNotStartedIsWithdrawn) {
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> handled{0};
    HWND window = nullptr;
    TestThread owner([&] {
        window = TestWindows::Get().Create([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER) return ++handled, 42;
            return DefWindowProc(h, m, w, l);
        });
        SetEvent(ready);
        // Busy elsewhere: not pumping.
        WaitForSingleObject(release, INFINITE);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        DestroyWindow(window);
    });
    ASSERT_EQ(WaitForSingleObject(ready, 5000), WAIT_OBJECT_0);
    // Starts at a value that is not zero, so the check below shows that the failed call cleared
    // it.
    DWORD_PTR result = 7;
    // The owner sits in a plain wait that serves no sends, so the 30 ms run out before the handler
    // can start.
    EXPECT_EQ(SendMessageTimeout(window, WM_USER, 0, 0, SMTO_NORMAL, 30, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(handled, 0);
    // Now the owner pumps. Had the send stayed queued, its handler would run here and raise the
    // count.
    SetEvent(release);
    owner.Join();
    EXPECT_EQ(handled, 0) << "the owner never runs a handler whose sender has returned";
    // Its window is gone: a send returns at once.
    EXPECT_EQ(SendMessageTimeout(window, WM_USER, 0, 0, SMTO_NORMAL, 1000, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    CloseHandle(release);
    CloseHandle(ready);
}

// The owner's handler starts and is still busy when the send's time is up.
struct SlowOwner {
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Set after `seen` is written, so a thread that finds it true may read the string without a
    // lock.
    std::atomic<bool> finished{false};
    std::string seen;
    HWND window = nullptr;
    std::unique_ptr<TestThread> thread;

    // `read` runs once the handler has been released, on what the message carries.
    explicit SlowOwner(std::function<std::string(UINT, LPARAM)> read, DWORD holdMs) {
        // The thread and the window procedure keep a pointer to this object, so it must stay in
        // place until the destructor has joined the thread.
        thread = std::make_unique<TestThread>([this, read, holdMs] {
            window = TestWindows::Get().Create([this, read, holdMs](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m != WM_USER && m != WM_COPYDATA) return DefWindowProc(h, m, w, l);
                SetEvent(started);
                // Holds the handler until release is set or holdMs passes. With 200 it goes on by
                // itself; with INFINITE the test has to release it.
                WaitForSingleObject(release, holdMs);
                seen = read(m, l);
                finished = true;
                return 5;
            });
            SetEvent(ready);
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
            DestroyWindow(window);
        });
        WaitForSingleObject(ready, 5000);
    }
    ~SlowOwner() {
        // The order matters: a handler still held must be let go before its thread can reach
        // WM_QUIT, and the handles are closed after the join because the thread uses them.
        SetEvent(release);
        PostMessage(window, WM_QUIT, 0, 0);
        thread->Join();
        CloseHandle(ready);
        CloseHandle(started);
        CloseHandle(release);
    }
};

TEST(SendMessage, ASendWhoseHandlerHasStartedIsWaitedForPastItsTime) {
    // The handler holds a pointer into the sender's frame: the sender stays until it is done.
    SlowOwner owner([](UINT, LPARAM l) { return std::string(reinterpret_cast<const char*>(l)); }, 200);
    ASSERT_NE(owner.window, nullptr);
    char text[] = "still the sender's";
    DWORD_PTR result = 0;
    // Allows 20 ms against a handler that holds for 200, yet succeeds: once the handler has
    // started, this kind of send is waited for to the end.
    EXPECT_TRUE(SendMessageTimeout(owner.window, WM_USER, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 20, &result));
    EXPECT_TRUE(owner.finished) << "returned while the handler still ran";
    EXPECT_EQ(result, 5u);
    // Overwrites the text but keeps its terminator. `seen` is unaffected only if the handler had
    // copied the text before the send returned.
    std::memset(text, 'x', sizeof text - 1);
    EXPECT_EQ(owner.seen, "still the sender's");
}

TEST(SendMessage, ATimedOutCopyDataSendLeavesTheHandlerItsOwnCopy) {
    SlowOwner owner(
        [](UINT m, LPARAM l) {
            if (m != WM_COPYDATA) return std::string("?");
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
            return std::to_string(data->dwData) + ":" +
                   std::string(static_cast<const char*>(data->lpData), data->cbData);
        },
        INFINITE);
    ASSERT_NE(owner.window, nullptr);
    {
        // The sender's record and bytes are gone before the handler reads them.
        auto bytes = std::make_unique<char[]>(6);
        std::memcpy(bytes.get(), "record", 6);
        // The record gives a length of 6 and the bytes have no terminator, so the reader builds
        // its string from cbData.
        auto data = std::make_unique<COPYDATASTRUCT>(COPYDATASTRUCT{77, 6, bytes.get()});
        DWORD_PTR result = 9;
        // The owner pumps at once, so its handler starts well within the time and then holds on.
        EXPECT_EQ(SendMessageTimeout(owner.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(data.get()),
                                     SMTO_NORMAL, 300, &result),
                  0);
        EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
        // A zero wait only asks whether the event is set, which tells this timeout from one where
        // the handler had not begun.
        EXPECT_EQ(WaitForSingleObject(owner.started, 0), WAIT_OBJECT_0) << "the handler had started";
        std::memset(bytes.get(), 'x', 6);
    }
    // Released after the sender's buffers are overwritten and freed, so the handler can read
    // "77:record" only from a copy made for it.
    SetEvent(owner.release);
    // Waits at most 500 times 10 ms, about 5 seconds, so a handler that hangs fails the test
    // instead of stalling it here.
    for (int i = 0; i < 500 && !owner.finished; ++i) usleep(10000);
    ASSERT_TRUE(owner.finished);
    EXPECT_EQ(owner.seen, "77:record");
}

}  // namespace
