/*
 * Checks the life of a window: its handle, the messages sent at creation and destruction, the
 * rules for classes and the area waiting to be painted. Windows come mainly from TestWindows,
 * which passes their messages to a lambda, or to DefWindowProc when the handler is null. Nearly
 * everything runs on the test's own thread, since a window belongs to the thread that made it; one
 * test uses a second thread to show that. The checks build on each other within a test, so the
 * order of the calls matters.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/platform/user/user_test_support.h"

namespace {

TEST(Window, HandlesArePointerSizedAboveTheCommandIdsAndNeverReused) {
    std::set<UINT_PTR> seen;
    for (int i = 0; i < 50; ++i) {
        HWND window = TestWindows::Get().Create(nullptr);
        ASSERT_NE(window, nullptr);
        UINT_PTR value = reinterpret_cast<UINT_PTR>(window);
        // Command ids fit in 16 bits, so a handle above 0xFFFF cannot be mistaken for one.
        EXPECT_GT(value, 0xFFFFu);
        // The set keeps the values of windows already destroyed, so a handle given out a second
        // time makes insert report false.
        EXPECT_TRUE(seen.insert(value).second);
        EXPECT_TRUE(DestroyWindow(window));
        EXPECT_FALSE(IsWindow(window));
    }
    static_assert(sizeof(HWND) == sizeof(void*));
}

TEST(Window, CreationAndDestructionSendTheirMessagesInOrder) {
    std::vector<std::string> log;
    auto logger = [&](const std::string& name) {
        // `name` is captured by value because it is a parameter of the outer lambda and is gone
        // once that returns; `log` stays a reference shared by both windows.
        return [&, name](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
            if (message == WM_NCCREATE) log.push_back(name + " nccreate");
            if (message == WM_CREATE) {
                auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
                log.push_back(name + " create " + std::to_string(cs->cx) + "x" + std::to_string(cs->cy));
            }
            if (message == WM_DESTROY) log.push_back(name + " destroy");
            if (message == WM_NCDESTROY) log.push_back(name + " ncdestroy");
            return DefWindowProc(hwnd, message, w, l);
        };
    };
    HWND parent = TestWindows::Get().Create(logger("parent"));
    HWND child = TestWindows::Get().Create(logger("child"), parent, WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_FALSE(IsWindowVisible(parent));
    // Visible counts the ancestors too: the child has the style but does not show.
    EXPECT_TRUE(GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_EQ(GetWindowThreadProcessId(child, nullptr), GetCurrentThreadId());
    // SetWindowLongPtr returns the previous value, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtr(parent, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(parent, GWLP_USERDATA), 1234);
    // Drops the creation lines, so the comparison below sees destruction alone.
    log.clear();
    // Posted to the child, never read: destroying the parent takes it along.
    int before = CountedPayload::Live();
    // The message owns its payload: Live is one above `before` until the queue discards the
    // message and calls DeleteCounted. The zero lParam is harmless there, as deleting null does
    // nothing.
    ASSERT_TRUE(PostMessageOwned(child, WM_USER, NewPayloadW(), 0, DeleteCounted));
    EXPECT_TRUE(DestroyWindow(parent));
    // WM_DESTROY goes from parent to child, while the child still exists; WM_NCDESTROY comes back
    // from child to parent.
    EXPECT_EQ(log, (std::vector<std::string>{"parent destroy", "child destroy", "child ncdestroy",
                                             "parent ncdestroy"}));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(CountedPayload::Live(), before);
}

TEST(Window, CreateFailsWhenTheWindowRefusesAndClassesFollowWin32Rules) {
    HWND refused = TestWindows::Get().Create([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Returning -1 from WM_CREATE cancels the creation, and CreateWindowEx then returns null.
        if (m == WM_CREATE) return -1;
        return DefWindowProc(h, m, w, l);
    });
    EXPECT_EQ(refused, nullptr);

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Lifetime Class";
    ASSERT_NE(RegisterClass(&wc), 0);
    // Class names ignore case, so this spelling collides with the class just registered, and the
    // third spelling below still finds it.
    wc.lpszClassName = "LIFETIME class";
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    HWND window = CreateWindowEx(0, "lifetime CLASS", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // A class cannot be removed while one of its windows exists; the same call succeeds after the
    // window is destroyed.
    EXPECT_FALSE(UnregisterClass("Lifetime Class", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    // Windows belong to their thread: another thread cannot destroy this one.
    TestThread other([&] { EXPECT_FALSE(DestroyWindow(window)); });
    // The lambda borrows `window`, and its failed attempt must be over before this thread destroys
    // the window for real.
    other.Join();
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClass("Lifetime Class", nullptr));
    EXPECT_EQ(CreateWindowEx(0, "Lifetime Class", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST(Window, UpdateAreaIsTheBoundingRectangleUntilValidated) {
    HWND window = TestWindows::Get().Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE);
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15}, r;
    // Shown at creation, so painted whole first.
    ASSERT_TRUE(GetUpdateRect(window, &r, FALSE));
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({0, 0, 100, 50}));
    // Clears the area left by the first showing, so that only `a` and `b` make up the next one.
    ValidateRect(window, nullptr);
    EXPECT_FALSE(GetUpdateRect(window, &r, FALSE));
    InvalidateRect(window, &a, FALSE);
    InvalidateRect(window, &b, FALSE);
    ASSERT_TRUE(GetUpdateRect(window, &r, FALSE));
    // The union takes the smallest left and top and the largest right and bottom: 10 from `a`, 5
    // from `b`, 40 from `b`, 20 from `a`.
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({10, 5, 40, 20}));
    // Validating `a` leaves `b` unpainted, so an update area remains and the WM_PAINT below is
    // still due.
    ValidateRect(window, &a);
    EXPECT_TRUE(GetUpdateRect(window, &r, FALSE));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    // DefWindowProc validates; then no WM_PAINT comes again.
    DispatchMessage(&msg);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(window);
}

}  // namespace
