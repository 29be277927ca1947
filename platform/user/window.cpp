#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/clock.h"
#include "platform/user/internal.h"
#include "platform/user/user.h"

namespace {

struct ThreadQueue;

struct WindowClass {
    WNDCLASS wc;
    std::string name;
    std::string menuName;
    ATOM atom = 0;
    int windows = 0;
};

struct Window {
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<ThreadQueue> queue;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    HWND parent = nullptr;
    std::vector<HWND> children;
    RECT rect{};
    bool destroying = false;
    bool hasUpdate = false;
    RECT update{};
};

struct SentRecord {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct QueuedMessage {
    MSG msg;
    MSG_PAYLOAD_DELETER deleter;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    uint64_t due;
    TIMERPROC proc;
};

struct ThreadQueue {
    DWORD threadId = 0;
    bool alive = true;
    std::deque<QueuedMessage> posted;
    std::deque<QueuedMessage> input;
    std::deque<std::shared_ptr<SentRecord>> sent;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::vector<HWND> paint;
    std::vector<HWND> windows;
    std::condition_variable cv;
    // Bumped with every wake-up, so a thread that spins before it sleeps sees that something came.
    std::atomic<uint64_t> stamp{0};
    // Made on the first MsgWaitForMultipleObjects of the thread: set by every arrival, reset when the
    // thread looks at its queue. `lookedAt` is the stamp of that look.
    std::atomic<HANDLE> arrival{nullptr};
    uint64_t lookedAt = 0;

    void Wake() {
        stamp.fetch_add(1, std::memory_order_release);
        cv.notify_all();
        if (HANDLE event = arrival.load(std::memory_order_acquire)) SetEvent(event);
    }
};

// One lock for all window-manager state, as Win32's own window manager has; window procedures,
// timer procedures and payload deleters always run outside it. Each queue has its own condition
// variable, which is what its thread sleeps on.
struct User {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<Window>> windows;
    std::unordered_map<std::string, std::shared_ptr<WindowClass>> classes;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    uintptr_t nextWindow = 0;
    ATOM nextAtom = 0xC000;
    UINT_PTR nextThreadTimer = 0x7FF0;
};

// Never destroyed: thread-exit cleanup of late threads runs after static destructors may have begun.
User& U() {
    static User* user = new User;
    return *user;
}

constexpr uintptr_t kWindowHandleBase = uintptr_t{0x1} << 32;
constexpr UINT kTimerMinimum = 10;
// How long GetMessage spins before it sleeps.
constexpr int64_t kSpinNs = 50000;

struct ThreadUser {
    std::shared_ptr<ThreadQueue> queue;
    ~ThreadUser() { platform_detail::EndThreadUserState(); }
};
thread_local ThreadUser t_user;

std::string Lower(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (t_user.queue) return t_user.queue;
    auto queue = std::make_shared<ThreadQueue>();
    queue->threadId = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> guard(U().lock);
        U().queues[queue->threadId] = queue;
    }
    t_user.queue = queue;
    return queue;
}

// Under the lock.
std::shared_ptr<Window> FindWindowLocked(HWND hwnd) {
    auto it = U().windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == U().windows.end() ? nullptr : it->second;
}

std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name) {
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name));
        for (auto& [key, cls] : U().classes)
            if (cls->atom == atom) return cls;
        return nullptr;
    }
    auto it = U().classes.find(Lower(name));
    return it == U().classes.end() ? nullptr : it->second;
}

bool IsDescendantLocked(HWND hwnd, HWND ancestor) {
    for (HWND h = hwnd; h;) {
        if (h == ancestor) return true;
        auto w = FindWindowLocked(h);
        h = w ? w->parent : nullptr;
    }
    return false;
}

bool MatchesWindowLocked(HWND msgWindow, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return msgWindow == nullptr;
    return msgWindow && IsDescendantLocked(msgWindow, filter);
}

bool InRange(UINT message, UINT min, UINT max) {
    if (min == 0 && max == 0) return true;
    return message >= min && message <= max;
}

void RunDeleter(const QueuedMessage& queued) {
    if (queued.deleter) queued.deleter(queued.msg.message, queued.msg.wParam, queued.msg.lParam);
}

// Under the lock: marks the record answered and wakes its sender.
void CompleteLocked(SentRecord& record, LRESULT result) {
    record.result = result;
    record.done = true;
    record.sender->Wake();
}

void HandleSent(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SentRecord>& record) {
    auto window = FindWindowLocked(record->hwnd);
    WNDPROC proc = window ? window->proc : nullptr;
    LRESULT result = 0;
    if (proc) {
        lock.unlock();
        result = proc(record->hwnd, record->message, record->wParam, record->lParam);
        lock.lock();
    }
    CompleteLocked(*record, result);
}

enum class Take { None, Got, Retry };

// Takes the first message of `list` that passes the filter. A message whose window has gone is
// dropped and its payload freed (outside the lock), after which the caller looks again.
Take TakeQueuedLocked(std::unique_lock<std::mutex>& lock, std::deque<QueuedMessage>& list, MSG* out,
                      HWND filter, UINT min, UINT max, bool remove) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!InRange(it->msg.message, min, max)) continue;
        if (it->msg.hwnd && !FindWindowLocked(it->msg.hwnd)) {
            QueuedMessage dead = *it;
            list.erase(it);
            lock.unlock();
            RunDeleter(dead);
            lock.lock();
            return Take::Retry;
        }
        if (!MatchesWindowLocked(it->msg.hwnd, filter)) continue;
        *out = it->msg;
        if (remove) list.erase(it);
        return Take::Got;
    }
    return Take::None;
}

// The heart of GetMessage and PeekMessage.
// Under the lock; returns under it, after the queue was woken or the spin time ran out.
void SpinWhile(std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
    uint64_t seen = q.stamp.load(std::memory_order_relaxed);
    lock.unlock();
    timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool changed = false;
    do {
        for (int i = 0; i < 64 && !changed; ++i) {
            platform_detail::CpuRelax();
            changed = q.stamp.load(std::memory_order_acquire) != seen;
        }
        clock_gettime(CLOCK_MONOTONIC, &now);
    } while (!changed && (now.tv_sec - start.tv_sec) * 1000000000 + (now.tv_nsec - start.tv_nsec) < kSpinNs);
    lock.lock();
}

bool NextMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait) {
    auto q = CurrentQueue();
    std::unique_lock<std::mutex> lock(U().lock);
    if (HANDLE event = q->arrival.load(std::memory_order_acquire)) ResetEvent(event);
    q->lookedAt = q->stamp.load(std::memory_order_relaxed);
    bool spun = false;
    for (;;) {
        if (!q->sent.empty()) {
            auto record = q->sent.front();
            q->sent.pop_front();
            HandleSent(lock, record);
            continue;
        }
        Take take = TakeQueuedLocked(lock, q->posted, out, filter, min, max, remove);
        if (take == Take::Retry) continue;
        if (take == Take::Got) return true;
        take = TakeQueuedLocked(lock, q->input, out, filter, min, max, remove);
        if (take == Take::Retry) continue;
        if (take == Take::Got) return true;

        if (q->quit && InRange(WM_QUIT, min, max)) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, GetTickCount(), {0, 0}};
            if (remove) q->quit = false;
            return true;
        }
        if (InRange(WM_PAINT, min, max)) {
            for (HWND hwnd : q->paint) {
                if (!MatchesWindowLocked(hwnd, filter)) continue;
                *out = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
                return true;
            }
        }
        uint64_t now = CurrentClock().NowMs();
        Timer* next = nullptr;
        if (InRange(WM_TIMER, min, max)) {
            for (Timer& timer : q->timers) {
                if (!MatchesWindowLocked(timer.hwnd, filter)) continue;
                if (!next || timer.due < next->due) next = &timer;
            }
        }
        if (next && next->due <= now) {
            *out = MSG{
                next->hwnd, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), static_cast<DWORD>(now),
                {0, 0}};
            if (remove) next->due = now + next->interval;
            return true;
        }
        if (!wait) return false;
        if (!spun) {
            // Messages often come in quick succession (a reply right after its request): spin a
            // little before sleeping, then look again.
            spun = true;
            SpinWhile(lock, *q);
            continue;
        }
        if (next) {
            DWORD slice = platform_detail::RealWaitSlice(next->due - now);
            q->cv.wait_for(lock, std::chrono::milliseconds(slice > 0 ? slice : 1));
        } else {
            q->cv.wait(lock);
        }
    }
}

BOOL PostTo(HWND hwnd, DWORD threadId, bool toThread, bool input, UINT message, WPARAM wParam, LPARAM lParam,
            MSG_PAYLOAD_DELETER deleter) {
    QueuedMessage queued{MSG{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}}, deleter};
    DWORD error = 0;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        std::shared_ptr<ThreadQueue> q;
        if (toThread) {
            auto it = U().queues.find(threadId);
            if (it != U().queues.end()) q = it->second;
            if (!q) error = ERROR_INVALID_THREAD_ID;
        } else if (!hwnd) {
            q = t_user.queue;
            if (!q) error = ERROR_INVALID_THREAD_ID;
        } else {
            auto window = FindWindowLocked(hwnd);
            if (window)
                q = window->queue;
            else
                error = ERROR_INVALID_WINDOW_HANDLE;
        }
        if (q && !q->alive) {
            q = nullptr;
            error = ERROR_INVALID_THREAD_ID;
        }
        if (q) {
            (input ? q->input : q->posted).push_back(queued);
            q->Wake();
            return TRUE;
        }
    }
    RunDeleter(queued);
    SetLastError(error);
    return FALSE;
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* wndClass) {
    if (!wndClass || !wndClass->lpszClassName || IS_INTRESOURCE(wndClass->lpszClassName) ||
        !wndClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(U().lock);
    std::string key = Lower(wndClass->lpszClassName);
    if (U().classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->wc = *wndClass;
    cls->name = wndClass->lpszClassName;
    cls->wc.lpszClassName = cls->name.c_str();
    if (wndClass->lpszMenuName && !IS_INTRESOURCE(wndClass->lpszMenuName)) {
        cls->menuName = wndClass->lpszMenuName;
        cls->wc.lpszMenuName = cls->menuName.c_str();
    }
    cls->atom = U().nextAtom++;
    U().classes[key] = cls;
    return cls->atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE /*instance*/) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto cls = FindClassLocked(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    U().classes.erase(Lower(cls->name.c_str()));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE /*instance*/, LPCSTR className, WNDCLASS* wndClass) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto cls = FindClassLocked(className);
    if (!cls || !wndClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    *wndClass = cls->wc;
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName) {
    if (instance || !IS_INTRESOURCE(cursorName)) return nullptr;
    UINT_PTR id = reinterpret_cast<UINT_PTR>(cursorName);
    if (id < 32512 || id > 32651) return nullptr;
    return reinterpret_cast<HCURSOR>((uintptr_t{0x3} << 32) + id);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto q = CurrentQueue();
    auto window = std::make_shared<Window>();
    {
        std::lock_guard<std::mutex> guard(U().lock);
        auto cls = FindClassLocked(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        std::shared_ptr<Window> parentWindow;
        if (parent) {
            parentWindow = FindWindowLocked(parent);
            if (!parentWindow) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        window->handle = reinterpret_cast<HWND>(kWindowHandleBase + 16 * ++U().nextWindow);
        window->threadId = q->threadId;
        window->queue = q;
        window->cls = cls;
        window->proc = cls->wc.lpfnWndProc;
        window->style = style;
        window->exStyle = exStyle;
        window->parent = parent;
        window->rect = RECT{x, y, x + width, y + height};
        U().windows[reinterpret_cast<uintptr_t>(window->handle)] = window;
        q->windows.push_back(window->handle);
        ++cls->windows;
        if (parentWindow) parentWindow->children.push_back(window->handle);
    }
    HWND hwnd = window->handle;
    CREATESTRUCT cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                    windowName, className, exStyle};
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        auto window = FindWindowLocked(hwnd);
        if (!window || window->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (window->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        window->destroying = true;
        children = window->children;
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : children) DestroyWindow(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);

    std::vector<QueuedMessage> dropped;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        auto window = FindWindowLocked(hwnd);
        if (!window) return TRUE;
        auto& q = *window->queue;
        U().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
        --window->cls->windows;
        if (auto parent = FindWindowLocked(window->parent)) {
            auto& list = parent->children;
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        }
        q.windows.erase(std::remove(q.windows.begin(), q.windows.end(), hwnd), q.windows.end());
        q.paint.erase(std::remove(q.paint.begin(), q.paint.end(), hwnd), q.paint.end());
        q.timers.erase(
            std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
            q.timers.end());
        for (auto* list : {&q.posted, &q.input}) {
            for (auto it = list->begin(); it != list->end();) {
                if (it->msg.hwnd == hwnd) {
                    dropped.push_back(*it);
                    it = list->erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto it = q.sent.begin(); it != q.sent.end();) {
            if ((*it)->hwnd == hwnd) {
                CompleteLocked(**it, 0);
                it = q.sent.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& queued : dropped) RunDeleter(queued);
    return TRUE;
}

void platform_detail::EndThreadUserState() {
    auto q = t_user.queue;
    if (!q) return;
    // Top-level windows first; their children go with them. A window already being destroyed (the
    // thread ends inside its WM_DESTROY) is only unlinked.
    for (;;) {
        std::vector<HWND> windows;
        {
            std::lock_guard<std::mutex> guard(U().lock);
            for (HWND hwnd : q->windows) {
                auto window = FindWindowLocked(hwnd);
                if (window && !window->destroying && !FindWindowLocked(window->parent))
                    windows.push_back(hwnd);
            }
        }
        if (windows.empty()) break;
        for (HWND hwnd : windows) DestroyWindow(hwnd);
    }
    std::deque<QueuedMessage> posted, input;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        q->alive = false;
        for (HWND hwnd : q->windows) {
            if (auto window = FindWindowLocked(hwnd)) --window->cls->windows;
            U().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
        }
        q->windows.clear();
        posted.swap(q->posted);
        input.swap(q->input);
        for (auto& record : q->sent) CompleteLocked(*record, 0);
        q->sent.clear();
        q->timers.clear();
        q->paint.clear();
        U().queues.erase(q->threadId);
    }
    for (auto& queued : posted) RunDeleter(queued);
    for (auto& queued : input) RunDeleter(queued);
    if (HANDLE event = q->arrival.exchange(nullptr)) CloseHandle(event);
    t_user.queue.reset();
}

HANDLE platform_detail::QueueArrivalEvent() {
    auto q = CurrentQueue();
    // Under the lock, as every arrival is: what came since the last look counts from the start.
    std::lock_guard<std::mutex> guard(U().lock);
    HANDLE event = q->arrival.load(std::memory_order_acquire);
    if (!event) {
        event = CreateEvent(nullptr, FALSE, q->stamp.load(std::memory_order_relaxed) != q->lookedAt, nullptr);
        q->arrival.store(event, std::memory_order_release);
    }
    return event;
}

uint64_t platform_detail::NextTimerDueMs() {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(U().lock);
    uint64_t due = UINT64_MAX;
    for (const Timer& timer : q->timers) due = std::min(due, timer.due);
    return due;
}

BOOL IsWindow(HWND hwnd) {
    std::lock_guard<std::mutex> guard(U().lock);
    return FindWindowLocked(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    return window && (window->style & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) return FALSE;
    BOOL was = (window->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE)
        window->style &= ~WS_VISIBLE;
    else
        window->style |= WS_VISIBLE;
    return was;
}

HWND GetParent(HWND hwnd) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    return window ? window->parent : nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId) *processId = static_cast<DWORD>(getpid());
    return window->threadId;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(window->proc);
        case GWLP_USERDATA:
            return window->userData;
        case GWL_STYLE:
            return static_cast<LONG_PTR>(window->style);
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(window->exStyle);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            if (!value) break;
            old = reinterpret_cast<LONG_PTR>(window->proc);
            window->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_USERDATA:
            old = window->userData;
            window->userData = value;
            return old;
        case GWL_STYLE:
            old = static_cast<LONG_PTR>(window->style);
            window->style = static_cast<DWORD>(value);
            return old;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(window->exStyle);
            window->exStyle = static_cast<DWORD>(value);
            return old;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_PAINT:
            ValidateRect(hwnd, nullptr);
            return 0;
    }
    return 0;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostTo(hwnd, 0, false, false, message, wParam, lParam, nullptr);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostTo(nullptr, threadId, true, false, message, wParam, lParam, nullptr);
}

BOOL PostMessageOwned(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MSG_PAYLOAD_DELETER deleter) {
    return PostTo(hwnd, 0, false, false, message, wParam, lParam, deleter);
}

BOOL PostThreadMessageOwned(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam,
                            MSG_PAYLOAD_DELETER deleter) {
    return PostTo(nullptr, threadId, true, false, message, wParam, lParam, deleter);
}

BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return FALSE;
    return PostTo(hwnd, 0, false, true, message, wParam, lParam, nullptr);
}

void PostQuitMessage(int exitCode) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(U().lock);
    q->quit = true;
    q->quitCode = exitCode;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result) {
    if (result) *result = 0;
    std::unique_lock<std::mutex> lock(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (window->threadId == GetCurrentThreadId()) {
        WNDPROC proc = window->proc;
        lock.unlock();
        LRESULT r = proc ? proc(hwnd, message, wParam, lParam) : 0;
        if (result) *result = static_cast<DWORD_PTR>(r);
        return TRUE;
    }
    auto target = window->queue;
    lock.unlock();
    auto self = CurrentQueue();
    lock.lock();
    if (!target->alive || !FindWindowLocked(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto record = std::make_shared<SentRecord>(SentRecord{hwnd, message, wParam, lParam, 0, false, self});
    target->sent.push_back(record);
    target->Wake();

    uint64_t deadline = timeoutMs == INFINITE ? 0 : CurrentClock().NowMs() + timeoutMs;
    while (!record->done) {
        if (!(flags & SMTO_BLOCK) && !self->sent.empty()) {
            auto incoming = self->sent.front();
            self->sent.pop_front();
            HandleSent(lock, incoming);
            continue;
        }
        if (timeoutMs == INFINITE) {
            self->cv.wait(lock);
            continue;
        }
        uint64_t now = CurrentClock().NowMs();
        if (now >= deadline) {
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
        DWORD slice = platform_detail::RealWaitSlice(deadline - now);
        self->cv.wait_for(lock, std::chrono::milliseconds(slice > 0 ? slice : 1));
    }
    if (result) *result = static_cast<DWORD_PTR>(record->result);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeout(hwnd, message, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
    return static_cast<LRESULT>(result);
}

BOOL GetMessage(MSG* msg, HWND filterWindow, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    if (filterWindow && filterWindow != reinterpret_cast<HWND>(-1) && !IsWindow(filterWindow)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    NextMessage(msg, filterWindow, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND filterWindow, UINT filterMin, UINT filterMax, UINT removeFlags) {
    MSG ignored;
    return NextMessage(msg ? msg : &ignored, filterWindow, filterMin, filterMax,
                       (removeFlags & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        auto window = FindWindowLocked(msg->hwnd);
        if (!window || window->threadId != GetCurrentThreadId()) return 0;
        proc = window->proc;
    }
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL TranslateMessage(const MSG* /*msg*/) {
    return FALSE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(U().lock);
    if (hwnd) {
        auto window = FindWindowLocked(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (window->threadId != q->threadId) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    UINT interval = std::max(elapseMs, kTimerMinimum);
    uint64_t due = CurrentClock().NowMs() + interval;
    for (Timer& timer : q->timers) {
        if (timer.hwnd == hwnd && timer.id == id && (hwnd || id != 0)) {
            timer.interval = interval;
            timer.due = due;
            timer.proc = proc;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    if (!hwnd) id = ++U().nextThreadTimer;
    q->timers.push_back(Timer{hwnd, id, interval, due, proc});
    q->Wake();
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto q = t_user.queue;
    if (!q) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) return FALSE;
    q->timers.erase(it);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL /*erase*/) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) return FALSE;
    RECT area =
        rect ? *rect
             : RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    if (window->hasUpdate) {
        window->update.left = std::min(window->update.left, area.left);
        window->update.top = std::min(window->update.top, area.top);
        window->update.right = std::max(window->update.right, area.right);
        window->update.bottom = std::max(window->update.bottom, area.bottom);
    } else {
        window->hasUpdate = true;
        window->update = area;
        window->queue->paint.push_back(hwnd);
        window->queue->Wake();
    }
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) return FALSE;
    if (!window->hasUpdate) return TRUE;
    // The update area is kept as one rectangle: only a rectangle that covers it all empties it.
    if (rect && !(rect->left <= window->update.left && rect->top <= window->update.top &&
                  rect->right >= window->update.right && rect->bottom >= window->update.bottom))
        return TRUE;
    window->hasUpdate = false;
    auto& paint = window->queue->paint;
    paint.erase(std::remove(paint.begin(), paint.end(), hwnd), paint.end());
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL /*erase*/) {
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window || !window->hasUpdate) {
        if (rect) *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (rect) *rect = window->update;
    return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(U().lock);
    UINT status = 0;
    if (!q->sent.empty()) status |= QS_SENDMESSAGE;
    if (!q->posted.empty()) status |= QS_POSTMESSAGE;
    if (!q->input.empty()) status |= QS_INPUT;
    if (q->quit) status |= QS_QUIT;
    if (!q->paint.empty()) status |= QS_PAINT;
    uint64_t now = CurrentClock().NowMs();
    for (const Timer& timer : q->timers)
        if (timer.due <= now) status |= QS_TIMER;
    status &= flags;
    return static_cast<DWORD>(status) << 16 | status;
}
