/*
 * Implements Win32-style windows, classes, timers and messages on one queue per thread. The shared
 * tables live in U() under a single lock, which is released before window procedures and payload
 * deleters run, so anything looked up earlier must be looked up again afterwards. Posting appends
 * to the target's queue and wakes it; NextMessage then looks at sent, posted, input, quit, paint
 * and timer work in that order. A send to another thread waits on a shared record that the
 * receiver answers. Windows belong to the thread that created them and are torn down when it ends.
 */
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/clock.h"
#include "platform/user/internal.h"
#include "platform/user/menu_internal.h"
#include "platform/user/user.h"

#include "platform/user/window_state.h"

namespace platform_detail {

// The object is never deleted, so a thread that ends while statics are being destroyed can still
// take the lock and unlink its windows.
User& U() {
    static User* user = new User;
    return *user;
}

}  // namespace platform_detail

using namespace platform_detail;

namespace {

constexpr uintptr_t kWindowHandleBase = uintptr_t{0x1} << 32;
// Floor for SetTimer in milliseconds: a request for 0 or 3 runs at 10.
constexpr UINT kTimerMinimum = 10;
// How long GetMessage spins before it sleeps.
constexpr int64_t kSpinNs = 50000;

// Windows of other processes: the hooks of platform/ipc, asked only for handles that cannot be local.
std::atomic<const RemoteWindowHooks*> g_remoteHooks{nullptr};
// Null means the handle is to be treated as local. The acquire load pairs with the release store
// in SetRemoteWindowHooks, so a thread that sees the pointer also sees the filled-in table.
const RemoteWindowHooks* RemoteHooksFor(HWND hwnd) {
    return IsRemoteWindowHandle(hwnd) ? g_remoteHooks.load(std::memory_order_acquire) : nullptr;
}

// Its destructor runs at thread exit, which is what destroys windows the thread left behind and
// fails later posts to it. A thread that never made a queue has nothing to clean up.
struct ThreadUser {
    std::shared_ptr<ThreadQueue> queue;
    ~ThreadUser() { platform_detail::EndThreadUserState(); }
};
thread_local ThreadUser t_user;

}  // namespace

namespace platform_detail {

// Folds ASCII letters only, independent of the locale; other bytes stay as they are and null
// becomes an empty string. Class table keys go through here, which makes class names
// case-insensitive.
std::string Lower(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Makes the queue on first use. The table's reference lets other threads find it by id, while the
// thread-local one makes later calls lock-free. It takes U().lock itself when the queue is new, so
// a caller holding that lock must be sure the queue exists.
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

// Climbs parents, not owners, and stops at the last window still in the table. The raw pointer is
// kept alive by that table only, so it is good just while the lock is held.
Window* TopOfLocked(Window* w) {
    while (w && w->parent) {
        Window* up = FindWindowLocked(w->parent).get();
        if (!up) break;
        w = up;
    }
    return w;
}

std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name) {
    if (!name) return nullptr;
    // A name may really be an atom in pointer form, as RegisterClass returns it. Atoms are not
    // table keys, so they are found by a scan.
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name));
        for (auto& [key, cls] : U().classes)
            if (cls->atom == atom) return cls;
        return nullptr;
    }
    auto it = U().classes.find(Lower(name));
    return it == U().classes.end() ? nullptr : it->second;
}

// A window counts as its own descendant. Only parent links are followed, so a dialog is not a
// descendant of its owner, and a handle missing from the table ends the walk with false.
bool IsDescendantLocked(HWND hwnd, HWND ancestor) {
    for (HWND h = hwnd; h;) {
        if (h == ancestor) return true;
        auto w = FindWindowLocked(h);
        h = w ? w->parent : nullptr;
    }
    return false;
}

// Unlike CurrentQueue this makes nothing: it is null for a thread that has not used a queue yet.
std::shared_ptr<ThreadQueue> ExistingQueue() {
    return t_user.queue;
}

}  // namespace platform_detail

namespace {

// A null filter lets all messages through, -1 only thread messages without a window, and any other
// handle that window and its descendants.
bool MatchesWindowLocked(HWND msgWindow, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return msgWindow == nullptr;
    return msgWindow && IsDescendantLocked(msgWindow, filter);
}

// 0 and 0 together mean no limit; otherwise both ends are included.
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

// Runs on the receiving thread. The procedure is copied under the lock and called without it,
// since it may send, post or destroy windows itself. A window that has gone still completes the
// record, with 0, or its sender would wait on.
void HandleSent(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SentRecord>& record) {
    auto window = FindWindowLocked(record->hwnd);
    WNDPROC proc = window ? window->proc : nullptr;
    LRESULT result = 0;
    // Set before the lock is released: from here a sender that times out can no longer withdraw
    // the record.
    record->started = true;
    if (proc) {
        lock.unlock();
        result = proc(record->hwnd, record->message, record->wParam, record->lParam);
        lock.lock();
    }
    CompleteLocked(*record, result);
}

// Retry means the lock was let go in between, so the caller's iterators and earlier checks of the
// queue are stale and it must start over.
enum class Take { None, Got, Retry };

// Takes the first message of `list` that passes the filter. A message whose window has gone is
// dropped and its payload freed (outside the lock), after which the caller looks again.
// Looks at the first `limit` records only (all by default).
Take TakeQueuedLocked(std::unique_lock<std::mutex>& lock, std::deque<QueuedMessage>& list, MSG* out,
                      HWND filter, UINT min, UINT max, bool remove, size_t limit = SIZE_MAX) {
    // `end` stays usable because both branches that erase return at once. With 5 records and a
    // limit of 2, only the first two are looked at.
    const auto end = list.begin() + static_cast<std::ptrdiff_t>(std::min(limit, list.size()));
    for (auto it = list.begin(); it != end; ++it) {
        if (!InRange(it->msg.message, min, max)) continue;
        // Comes before the window filter and ignores `remove`, so even a plain peek clears out
        // messages of dead windows whose number is in range.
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
    // Read before unlocking, so an arrival in the gap between unlock and the first check already
    // shows as a change.
    uint64_t seen = q.stamp.load(std::memory_order_relaxed);
    lock.unlock();
    timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool changed = false;
    do {
        // The stamp is polled 64 times between clock reads, which keeps the lock free for posting
        // threads and the clock calls few.
        for (int i = 0; i < 64 && !changed; ++i) {
            platform_detail::CpuRelax();
            changed = q.stamp.load(std::memory_order_acquire) != seen;
        }
        // The elapsed time handles a second boundary: from 5 s 999980000 ns to 6 s 20000 ns gives
        // 1000000000 - 999960000 = 40000 ns, still under kSpinNs.
        clock_gettime(CLOCK_MONOTONIC, &now);
    } while (!changed && (now.tv_sec - start.tv_sec) * 1000000000 + (now.tv_nsec - start.tv_nsec) < kSpinNs);
    lock.lock();
}

// Returns false only when `wait` is false and nothing matches. Whenever a step drops the lock, the
// loop starts again from the top, so that newly arrived work of higher rank is not passed over.
bool NextMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait) {
    auto q = CurrentQueue();
    platform_detail::PresentOpenDcs();
    std::unique_lock<std::mutex> lock(U().lock);
    // This look counts as having seen what has arrived so far: the event is reset and the stamp
    // noted. QueueArrivalEvent compares against lookedAt when it first makes the event.
    if (HANDLE event = q->arrival.load(std::memory_order_acquire)) ResetEvent(event);
    q->lookedAt = q->stamp.load(std::memory_order_relaxed);
    bool spun = false;
    for (;;) {
        // Sent messages are run here and not returned, whatever the filter or `remove` says. The
        // record is popped first because its handler may pump this same queue and would otherwise
        // meet it again.
        if (!q->sent.empty()) {
            auto record = q->sent.front();
            q->sent.pop_front();
            HandleSent(lock, record);
            continue;
        }
        Take take = TakeQueuedLocked(lock, q->posted, out, filter, min, max, remove);
        if (take == Take::Retry) continue;
        if (take == Take::Got) return true;
        // Input from the display becomes window messages when the queue reaches it, in its place:
        // input already cooked ahead of it goes first, since what it does (a Tab moving the focus)
        // decides where the later input goes. Raw input behind messages that the filter leaves is
        // cooked all the same.
        auto raw = std::find_if(q->input.begin(), q->input.end(),
                                [](const QueuedMessage& m) { return m.msg.message == kRawInputMessage; });
        // Only the records ahead of the raw one are offered. For a queue of key, raw, key the
        // limit is 1, so the last key cannot overtake the raw input.
        if (raw != q->input.begin() && raw != q->input.end()) {
            take = TakeQueuedLocked(lock, q->input, out, filter, min, max, remove,
                                    static_cast<size_t>(raw - q->input.begin()));
            if (take == Take::Retry) continue;
            if (take == Take::Got) {
                if (remove) platform_detail::NoteInputTakenLocked(*out);
                return true;
            }
        }
        if (raw != q->input.end()) {
            // The position is kept as an index because unlocking lets the deque change and makes
            // iterators invalid. A queue of A, raw, B whose raw record cooks into two messages
            // becomes A, c1, c2, B.
            size_t at = static_cast<size_t>(raw - q->input.begin());
            QueuedMessage record = *raw;
            q->input.erase(raw);
            std::vector<QueuedMessage> cooked;
            lock.unlock();
            platform_detail::CookRawInput(record.msg, cooked);
            // The raw payload is freed only after cooking, which reads the record, and still
            // outside the lock.
            RunDeleter(record);
            lock.lock();
            // The queue may have become shorter while it was unlocked; without the clamp the
            // insert could land past its end.
            at = std::min(at, q->input.size());
            q->input.insert(q->input.begin() + static_cast<std::ptrdiff_t>(at), cooked.begin(), cooked.end());
            continue;
        }
        take = TakeQueuedLocked(lock, q->input, out, filter, min, max, remove);
        if (take == Take::Retry) continue;
        if (take == Take::Got) {
            if (remove) platform_detail::NoteInputTakenLocked(*out);
            return true;
        }

        // Quit is a flag and not a queued record, so matching posted and input messages are
        // delivered before it. A peek without removal leaves the flag set and sees WM_QUIT again.
        if (q->quit && InRange(WM_QUIT, min, max)) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, GetTickCount(), {0, 0}};
            if (remove) q->quit = false;
            return true;
        }
        // Reached only when no posted, input or quit message matched, so a busy queue holds
        // painting back.
        if (InRange(WM_PAINT, min, max)) {
            if (HWND hwnd = platform_detail::NextPaintWindowLocked(*q, filter, &MatchesWindowLocked)) {
                *out = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
                return true;
            }
        }
        uint64_t now = CurrentClock().NowMs();
        Timer* next = nullptr;
        // Picks the earliest due timer that passes the filter; on a tie the one set first wins. If
        // the range excludes WM_TIMER, `next` stays null and the wait below has no time limit.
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
            // Counted from now, not from the missed due time, so ticks do not pile up. A 100 ms
            // timer due at 1000 but taken at 1250 fires once and is next due at 1350. Without
            // `remove` it stays due.
            if (remove) next->due = now + next->interval;
            return true;
        }
        if (!wait) return false;
        if (!spun) {
            // Messages often come in quick succession (a reply right after its request): spin a
            // little before sleeping, then look again.
            spun = true;
            // Done once per call: later rounds sleep straight away. The lock was released
            // meanwhile, so `next` may dangle and the whole look is repeated.
            SpinWhile(lock, *q);
            continue;
        }
        // A timer that is already due has returned above, so the subtraction cannot wrap. The
        // slice is at least 1 ms, and waking early does no harm because the loop checks again. The
        // lock is held from the last check into the wait, so no arrival is missed between them.
        if (next) {
            DWORD slice = platform_detail::RealWaitSlice(next->due - now);
            q->cv.wait_for(lock, std::chrono::milliseconds(slice > 0 ? slice : 1));
        } else {
            q->cv.wait(lock);
        }
    }
}

// Takes over the payload whether or not the post succeeds: a failed local post frees it here, and
// a remote post hands the deleter to the hook. `toThread` chooses the target by threadId instead
// of hwnd, and `input` chooses the input list over the posted one.
BOOL PostTo(HWND hwnd, DWORD threadId, bool toThread, bool input, UINT message, WPARAM wParam, LPARAM lParam,
            MSG_PAYLOAD_DELETER deleter) {
    if (auto* remote = !toThread && !input ? RemoteHooksFor(hwnd) : nullptr)
        return remote->postMessage(hwnd, message, wParam, lParam, deleter);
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
            // With neither window nor thread given, the message goes to the caller's own queue,
            // and none is made for it if it is missing.
            q = t_user.queue;
            if (!q) error = ERROR_INVALID_THREAD_ID;
        } else {
            auto window = FindWindowLocked(hwnd);
            if (window)
                q = window->queue;
            else
                error = ERROR_INVALID_WINDOW_HANDLE;
        }
        // EndThreadUserState clears `alive` under this lock before emptying the lists, so a
        // message cannot slip into a queue nobody will read.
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
    // Outside the lock, since a deleter may call back in here. It also runs before SetLastError,
    // so that nothing it does can overwrite the reported error.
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
    // Keys are lower-cased, so "Button" and "BUTTON" are the same class and the second
    // registration fails.
    if (U().classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->wc = *wndClass;
    cls->name = wndClass->lpszClassName;
    // The stored pointers are turned to the record's own strings, so the caller's buffers may go
    // after the call. The record is held by shared_ptr and does not move.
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
    // The count goes up in CreateWindowEx and down when a window is unlinked. Every path that
    // removes a window must keep it balanced, or the class could never be unregistered.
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

// Enters the window in all tables first and sends its messages afterwards without the lock, so the
// procedure can already use the handle. A zero from WM_NCCREATE or -1 from WM_CREATE destroys the
// window again and gives null.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto q = CurrentQueue();
    auto window = std::make_shared<Window>();
    bool child = (style & WS_CHILD) != 0;
    // The desktop counts as no parent, so a child style together with the desktop is refused just
    // below.
    if (parent == GetDesktopWindow()) parent = nullptr;
    if (child && !parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Shown after WM_CREATE, as Win32 does, so the window gets WM_SHOWWINDOW and is painted whole.
    bool visible = (style & WS_VISIBLE) != 0;
    style &= ~WS_VISIBLE;
    if (!child) {
        ScreenMetrics screen = GetScreenMetrics();
        // A default x overrides y too, and a default width overrides height; those two arguments
        // are then not looked at.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) {
            width = screen.width / 2;
            height = screen.height / 2;
        }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    }
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    width = ClampExtent(width);
    height = ClampExtent(height);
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
        // Handles step by 16 and are not reused: the first is 0x100000010, the next 0x100000020.
        // FindWindow relies on them growing to put older windows first.
        window->handle = reinterpret_cast<HWND>(kWindowHandleBase + 16 * ++U().nextWindow);
        window->threadId = q->threadId;
        window->queue = q;
        window->cls = cls;
        window->proc = cls->wc.lpfnWndProc;
        window->style = style;
        window->exStyle = exStyle;
        window->instance = instance;
        // Extra bytes are rounded up to whole LONG_PTR slots. With 8-byte slots, 12 bytes give (12
        // + 7) / 8 = 2 and 0 bytes give none; a negative size counts as 0.
        window->extra.assign((std::max(cls->wc.cbWndExtra, 0) + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
        window->rect = RECT{x, y, x + width, y + height};
        window->normalRect = window->rect;
        if (child) {
            window->parent = parent;
            window->id = reinterpret_cast<UINT_PTR>(menu);
            // New children go to the bottom of the z-order: the first-made is on top, as the tab
            // order of a dialog expects.
            parentWindow->children.push_back(window->handle);
        } else {
            // An owner is always a top-level window.
            HWND owner = parent;
            // Climbs from the given window until one has no parent. For a button inside a frame
            // the owner becomes the frame; a null parent ends the loop at once and leaves no
            // owner.
            while (auto w = FindWindowLocked(owner)) {
                if (!w->parent) break;
                owner = w->parent;
            }
            window->owner = owner;
            // The front of the list is the top of the z-order, so a new top-level window starts
            // above the others, unlike a new child.
            U().topLevels.insert(U().topLevels.begin(), window->handle);
        }
        U().windows[reinterpret_cast<uintptr_t>(window->handle)] = window;
        q->windows.push_back(window->handle);
        ++cls->windows;
    }
    HWND hwnd = window->handle;
    // For a child the same argument is the control id stored above, so it must not be used as a
    // menu.
    if (!child && menu) SetMenu(hwnd, menu);
    CREATESTRUCT cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                    windowName, className, exStyle};
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    platform_detail::WindowCreated(hwnd);
    // WM_CREATE may have destroyed the window from inside its handler, hence the check.
    if (visible && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// Works in two locked parts with the messages between them. The handle stays valid through
// WM_DESTROY and WM_NCDESTROY, and only then is the window taken out of the tables. Only the
// thread that made the window may do this.
BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        auto window = FindWindowLocked(hwnd);
        // A handler that destroys its window again during WM_DESTROY fails here instead of
        // recursing.
        if (!window || window->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (window->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        window->destroying = true;
        // Copied because each child removes itself from its parent's list while it is destroyed.
        children = window->children;
    }
    if (auto* remote = g_remoteHooks.load(std::memory_order_acquire)) remote->windowDestroyed(hwnd);
    platform_detail::WindowDestroying(hwnd);
    // The order is WM_DESTROY to the parent, then the children completely, then WM_NCDESTROY to
    // the parent. A parent can therefore still reach its children in WM_DESTROY and knows they are
    // gone in WM_NCDESTROY.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : children) DestroyWindow(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    platform_detail::MenusWindowDestroyed(hwnd);

    std::vector<QueuedMessage> dropped;
    ScreenCleanup screen;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // Looked up afresh, since the handlers ran unlocked and the window may have been unlinked
        // meanwhile; that counts as success.
        auto window = FindWindowLocked(hwnd);
        if (!window) return TRUE;
        auto& q = *window->queue;
        platform_detail::WindowGoneLocked(*window, screen);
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
        // Messages still queued for the window are taken out now, but their payloads wait in
        // `dropped` until the lock is released.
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
                // Other threads may be blocked in a send to this window. Completing their records
                // with 0 wakes them; erasing alone would leave them waiting.
                CompleteLocked(**it, 0);
                it = q.sent.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& queued : dropped) RunDeleter(queued);
    platform_detail::FinishScreenCleanup(screen);
    return TRUE;
}

void platform_detail::EndThreadUserState() {
    auto q = t_user.queue;
    if (!q) return;
    // Top-level windows first; their children go with them. A window already being destroyed (the
    // thread ends inside its WM_DESTROY) is only unlinked.
    for (;;) {
        // Gathered under the lock and destroyed without it. Handlers may create more windows while
        // they run, so the search repeats until a pass finds none.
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
    ScreenCleanup screen;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // Set in the same locked section that empties the lists: PostTo and SendMessageTimeout
        // check it under the lock, so nothing is added after the swap.
        q->alive = false;
        for (HWND hwnd : q->windows) {
            if (auto window = FindWindowLocked(hwnd)) {
                platform_detail::WindowGoneLocked(*window, screen);
                --window->cls->windows;
            }
            U().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
        }
        q->windows.clear();
        posted.swap(q->posted);
        input.swap(q->input);
        // Threads still waiting for an answer from this one get 0, as no one will run their
        // messages any more.
        for (auto& record : q->sent) CompleteLocked(*record, 0);
        q->sent.clear();
        q->timers.clear();
        q->paint.clear();
        U().queues.erase(q->threadId);
    }
    for (auto& queued : posted) RunDeleter(queued);
    for (auto& queued : input) RunDeleter(queued);
    platform_detail::FinishScreenCleanup(screen);
    if (HANDLE event = q->arrival.exchange(nullptr)) CloseHandle(event);
    t_user.queue.reset();
}

HANDLE platform_detail::QueueArrivalEvent() {
    auto q = CurrentQueue();
    // Under the lock, as every arrival is: what came since the last look counts from the start.
    std::lock_guard<std::mutex> guard(U().lock);
    HANDLE event = q->arrival.load(std::memory_order_acquire);
    if (!event) {
        // An auto-reset event that starts signalled if something came since the last look: stamp 7
        // against lookedAt 5 starts set, equal values start unset. It is made once and belongs to
        // the queue, which closes it at thread end, so callers must not close it.
        event = CreateEvent(nullptr, FALSE, q->stamp.load(std::memory_order_relaxed) != q->lookedAt, nullptr);
        q->arrival.store(event, std::memory_order_release);
    }
    return event;
}

// An absolute time on CurrentClock, not a delay, and UINT64_MAX when the thread has no timers.
uint64_t platform_detail::NextTimerDueMs() {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(U().lock);
    uint64_t due = UINT64_MAX;
    for (const Timer& timer : q->timers) due = std::min(due, timer.due);
    return due;
}

BOOL IsWindow(HWND hwnd) {
    if (auto* remote = RemoteHooksFor(hwnd)) return remote->isWindow(hwnd);
    std::lock_guard<std::mutex> guard(U().lock);
    // A window in the middle of DestroyWindow still counts until it is unlinked.
    return FindWindowLocked(hwnd) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (auto* remote = RemoteHooksFor(hwnd)) return remote->getWindowThreadProcessId(hwnd, processId);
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
        case GWLP_ID:
            return static_cast<LONG_PTR>(window->id);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(window->instance);
        case GWLP_HWNDPARENT:
            // A child answers with its parent and a top-level window with its owner.
            return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    }
    // Other indexes are byte offsets into the extra slots and must be aligned. With two 8-byte
    // slots, 0 and 8 work while 4 and 16 are refused. A stored 0 looks like a failure unless the
    // last error is checked.
    if (index >= 0 && index % static_cast<int>(sizeof(LONG_PTR)) == 0 &&
        static_cast<size_t>(index) / sizeof(LONG_PTR) < window->extra.size())
        return window->extra[static_cast<size_t>(index) / sizeof(LONG_PTR)];
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// Gives back the previous value, which a caller replacing the procedure needs for CallWindowProc.
// The parent and instance can be read but not set here: those indexes fall through to the error.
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
            // A null procedure is refused as an invalid parameter, so the window keeps its old
            // one.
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
        case GWLP_ID:
            old = static_cast<LONG_PTR>(window->id);
            window->id = static_cast<UINT_PTR>(value);
            return old;
    }
    if (index >= 0 && index % static_cast<int>(sizeof(LONG_PTR)) == 0 &&
        static_cast<size_t>(index) / sizeof(LONG_PTR) < window->extra.size()) {
        LONG_PTR& slot = window->extra[static_cast<size_t>(index) / sizeof(LONG_PTR)];
        old = slot;
        slot = value;
        return old;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostTo(hwnd, 0, false, false, message, wParam, lParam, nullptr);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostTo(nullptr, threadId, true, false, message, wParam, lParam, nullptr);
}

// The caller gives up the payload on every outcome. After FALSE from a local post the deleter has
// already run, so freeing it again would be a double free.
BOOL PostMessageOwned(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, MSG_PAYLOAD_DELETER deleter) {
    return PostTo(hwnd, 0, false, false, message, wParam, lParam, deleter);
}

BOOL PostThreadMessageOwned(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam,
                            MSG_PAYLOAD_DELETER deleter) {
    return PostTo(nullptr, threadId, true, false, message, wParam, lParam, deleter);
}

BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without this check a null window would put the input into the calling thread's own queue.
    if (!hwnd) return FALSE;
    return PostTo(hwnd, 0, false, true, message, wParam, lParam, nullptr);
}

void PostQuitMessage(int exitCode) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(U().lock);
    // No wake is needed: the queue belongs to the calling thread, which is running and so not
    // asleep in NextMessage.
    q->quit = true;
    q->quitCode = exitCode;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result) {
    if (result) *result = 0;
    if (auto* remote = RemoteHooksFor(hwnd))
        return remote->sendMessageTimeout(hwnd, message, wParam, lParam, flags, timeoutMs, result);
    std::unique_lock<std::mutex> lock(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // On the window's own thread the procedure is called directly, ahead of anything queued, and
    // the timeout and flags have no effect.
    if (window->threadId == GetCurrentThreadId()) {
        WNDPROC proc = window->proc;
        lock.unlock();
        LRESULT r = proc ? proc(hwnd, message, wParam, lParam) : 0;
        if (result) *result = static_cast<DWORD_PTR>(r);
        return TRUE;
    }
    auto target = window->queue;
    // CurrentQueue may take this same lock to register a new queue, and the mutex is not
    // recursive. The target can disappear in that gap, so it is checked again afterwards.
    lock.unlock();
    auto self = CurrentQueue();
    lock.lock();
    if (!target->alive || !FindWindowLocked(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Shared by both threads, so the receiver can still complete it after a sender that timed out
    // has returned.
    auto record = std::make_shared<SentRecord>();
    *record = SentRecord{hwnd, message, wParam, lParam, 0, false, self};
    const bool copied = message == WM_COPYDATA && lParam && timeoutMs != INFINITE;
    if (copied) {
        // The handler reads the record's own copy, so a sender that gives up may return at once.
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
        if (bytes && data->cbData) record->copyBytes.assign(bytes, bytes + data->cbData);
        record->copyData = {data->dwData, data->cbData, record->copyBytes.empty() ? nullptr : record->copyBytes.data()};
        // From here the handler sees the copy's address, not the sender's. The copy lives as long
        // as the record.
        record->lParam = reinterpret_cast<LPARAM>(&record->copyData);
    }
    target->sent.push_back(record);
    target->Wake();

    uint64_t deadline = timeoutMs == INFINITE ? 0 : CurrentClock().NowMs() + timeoutMs;
    bool overdue = false;  // timed out while the handler runs on what the sender lent it
    while (!record->done) {
        // Serving incoming sends while waiting prevents a deadlock: if the handler in thread B
        // sends back to waiting thread A, A must run that message before B can answer. SMTO_BLOCK
        // turns this off.
        if (!(flags & SMTO_BLOCK) && !self->sent.empty()) {
            auto incoming = self->sent.front();
            self->sent.pop_front();
            HandleSent(lock, incoming);
            continue;
        }
        // An overdue sender is past its limit already and waits without one until the record is
        // done.
        if (timeoutMs == INFINITE || overdue) {
            self->cv.wait(lock);
            continue;
        }
        uint64_t now = CurrentClock().NowMs();
        if (now >= deadline) {
            // Still unstarted and checked under the lock, so the receiver cannot pick it up while
            // it is being removed.
            if (!record->started) {
                // Withdrawn: its handler never runs, so nothing can read the sender's lParam later.
                auto& list = target->sent;
                list.erase(std::remove(list.begin(), list.end(), record), list.end());
                SetLastError(ERROR_TIMEOUT);
                return 0;
            }
            if (copied || !lParam) {
                // Nothing of the sender's is lent to the running handler: the sender may go.
                SetLastError(ERROR_TIMEOUT);
                return 0;
            }
            // The handler may be reading through lParam: the sender waits for it, then has its answer.
            overdue = true;
            continue;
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
    // 0 can be the handler's answer or a failed send; callers that must tell them apart need
    // SendMessageTimeout.
    return static_cast<LRESULT>(result);
}

BOOL GetMessage(MSG* msg, HWND filterWindow, UINT filterMin, UINT filterMax) {
    // The result has three values: -1 for bad arguments, FALSE for WM_QUIT and TRUE otherwise.
    // Since -1 is also true, a loop that tests only for nonzero runs on after an error.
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
    // A null msg still performs the whole look, so with PM_REMOVE the message found is taken off
    // and its contents are dropped.
    return NextMessage(msg ? msg : &ignored, filterWindow, filterMin, filterMax,
                       (removeFlags & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // NextMessage puts the timer's callback in lParam. It is called in place of the window
    // procedure, which lets timers without a window work.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        auto window = FindWindowLocked(msg->hwnd);
        // A message for a window that has gone, or that belongs to another thread, is ignored, so
        // a procedure runs only on its window's thread.
        if (!window || window->threadId != GetCurrentThreadId()) return 0;
        proc = window->proc;
    }
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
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
        // Setting a window timer with the same id restarts it and does not add a second. A thread
        // timer matches only by a nonzero id, so id 0 makes a new one each time.
        if (timer.hwnd == hwnd && timer.id == id && (hwnd || id != 0)) {
            timer.interval = interval;
            timer.due = due;
            timer.proc = proc;
            // A window timer with id 0 reports 1, because 0 would mean failure. The timer itself
            // keeps id 0, and that is what KillTimer must be given.
            return hwnd ? (id ? id : 1) : id;
        }
    }
    // A new thread timer gets a fresh number and the requested id is ignored, so callers must keep
    // the returned one.
    if (!hwnd) id = ++U().nextThreadTimer;
    q->timers.push_back(Timer{hwnd, id, interval, due, proc});
    q->Wake();
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto q = t_user.queue;
    if (!q) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    // Only the calling thread's timers are searched. WM_TIMER is made up at the moment of the look
    // and not queued, so no tick already waiting survives the removal.
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) return FALSE;
    q->timers.erase(it);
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
    // Both halves carry the same bits, since new arrivals are not tracked apart from waiting ones:
    // a status of 0x08 gives 0x00080008.
    return static_cast<DWORD>(status) << 16 | status;
}

// ---- Windows of other processes ----

void SetRemoteWindowHooks(const RemoteWindowHooks* hooks) {
    // Only the pointer is kept, so the table must stay alive as long as any thread may use it.
    // Null turns the hooks off.
    g_remoteHooks.store(hooks, std::memory_order_release);
}

int GetClassName(HWND hwnd, LPSTR className, int maxCount) {
    if (!className || maxCount <= 0) return 0;
    std::lock_guard<std::mutex> guard(U().lock);
    auto window = FindWindowLocked(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        className[0] = 0;
        return 0;
    }
    // One place is kept for the terminator: "Button" with maxCount 4 gives "But" and returns 3.
    size_t n = std::min(window->cls->name.size(), static_cast<size_t>(maxCount - 1));
    window->cls->name.copy(className, n);
    className[n] = 0;
    return static_cast<int>(n);
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    // The top-level windows of the class, oldest first (handles grow).
    std::vector<HWND> candidates;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // A null class name accepts all classes, while an unknown one leaves the list empty and
        // goes on to the remote hook, as another process may know it.
        std::shared_ptr<WindowClass> cls = className ? FindClassLocked(className) : nullptr;
        if (!className || cls) {
            for (auto& [value, window] : U().windows)
                if (!window->parent && !window->destroying && (!cls || window->cls == cls))
                    candidates.push_back(window->handle);
        }
    }
    // The table has no useful order of its own, so the sort is what makes the result predictable.
    std::sort(candidates.begin(), candidates.end());
    for (HWND hwnd : candidates) {
        if (!windowName) return hwnd;
        char title[512];
        int n = GetWindowText(hwnd, title, sizeof title);
        if (n >= 0 && strcmp(title, windowName) == 0) return hwnd;
    }
    // Other processes are asked only after no local window matched.
    if (auto* remote = g_remoteHooks.load(std::memory_order_acquire)) return remote->findWindow(className, windowName);
    return nullptr;
}
