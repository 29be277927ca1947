// Helpers of the window-manager tests: lambdas on threads of the platform, a window class whose
// procedure hands every message to a per-window function, and payloads that count their deletions.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/clock.h"
#include "platform/user/kernel.h"
#include "platform/user/user.h"

// A bounded real-time wait for tests; the platform clock is not used, so a ManualClock cannot stall it.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 5000) {
    for (int waited = 0; waited < ms; ++waited) {
        if (condition()) return true;
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return condition();
}

// Dispatches the calling thread's messages for `ms` of real time.
inline void DispatchFor(int ms) {
    MSG msg;
    WaitUntil(
        [&] {
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            return false;
        },
        ms);
}

// Dispatches the calling thread's messages one at a time until `done` holds (bounded); false when it
// never did.
inline bool DispatchUntil(const std::function<bool()>& done, int ms = 5000) {
    MSG msg;
    return WaitUntil(
        [&] {
            while (!done() && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            return done();
        },
        ms);
}

// Runs `body` on a new platform thread; Join waits (bounded) for it to end.
class TestThread {
public:
    explicit TestThread(std::function<void()> body) : m_body(std::move(body)) {
        m_handle = CreateThread(nullptr, 0, &TestThread::Main, this, 0, &m_id);
        EXPECT_NE(m_handle, nullptr);
    }
    ~TestThread() {
        Join();
        if (m_handle) CloseHandle(m_handle);
    }
    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_handle; }
    bool Join(int ms = 10000) {
        if (!m_handle || m_joined) return true;
        m_joined = WaitUntil([&] { return WaitForSingleObject(m_handle, 0) == WAIT_OBJECT_0; }, ms);
        EXPECT_TRUE(m_joined) << "thread did not end";
        return m_joined;
    }

private:
    static DWORD Main(LPVOID self) {
        static_cast<TestThread*>(self)->m_body();
        return 0;
    }
    std::function<void()> m_body;
    HANDLE m_handle = nullptr;
    DWORD m_id = 0;
    bool m_joined = false;
};

// Windows of the class "TestWindow" call the handler registered for them (DefWindowProc when none).
using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

class TestWindows {
public:
    static TestWindows& Get() {
        static TestWindows* instance = new TestWindows;
        return *instance;
    }
    // Creates a window on the calling thread whose messages go to `handler`.
    HWND Create(Handler handler, HWND parent = nullptr, DWORD style = WS_POPUP) {
        Pending() = std::move(handler);
        return CreateWindowEx(0, "TestWindow", "", style, 0, 0, 100, 50, parent, nullptr, nullptr, nullptr);
    }

private:
    TestWindows() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &TestWindows::Proc;
        wc.lpszClassName = "TestWindow";
        RegisterClass(&wc);
    }
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto& self = Get();
        Handler handler;
        {
            std::lock_guard<std::mutex> guard(self.m_lock);
            // WM_NCCREATE arrives on the creating thread, inside its CreateWindowEx.
            if (message == WM_NCCREATE) self.m_handlers[hwnd] = std::move(Pending());
            auto it = self.m_handlers.find(hwnd);
            if (it != self.m_handlers.end()) handler = it->second;
            if (message == WM_NCDESTROY) self.m_handlers.erase(hwnd);
        }
        if (handler) return handler(hwnd, message, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    static Handler& Pending() {
        static thread_local Handler pending;
        return pending;
    }

    std::mutex m_lock;
    std::map<HWND, Handler> m_handlers;
};

// Heap payloads whose deletions are counted; the deleter frees both parameters.
struct CountedPayload {
    static std::atomic<int>& Live() {
        static std::atomic<int> live{0};
        return live;
    }
    CountedPayload() { ++Live(); }
    ~CountedPayload() { --Live(); }
    int value = 0;
};

inline void DeleteCounted(UINT, WPARAM wParam, LPARAM lParam) {
    delete reinterpret_cast<CountedPayload*>(wParam);
    delete reinterpret_cast<CountedPayload*>(lParam);
}

inline WPARAM NewPayloadW() {
    return reinterpret_cast<WPARAM>(new CountedPayload);
}
inline LPARAM NewPayloadL() {
    return reinterpret_cast<LPARAM>(new CountedPayload);
}

// Installs a ManualClock for the test's duration.
class ManualClockScope {
public:
    ManualClockScope() : m_previous(SetClock(&m_clock)) {}
    ~ManualClockScope() { SetClock(m_previous); }
    ManualClock& Clock() { return m_clock; }

private:
    ManualClock m_clock{1000};
    IClock* m_previous;
};
