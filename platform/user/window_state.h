// The window manager's state, shared by the files of platform/user (window.cpp has the queues and
// messages, paint.cpp the geometry and painting, input.cpp the devices); nothing outside the module
// includes this.
#pragma once

#include <cairo.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/user/user.h"

class DisplayBackend;

namespace platform_detail {

struct ThreadQueue;

struct WindowClass {
    WNDCLASS wc;
    std::string name;
    std::string menuName;
    ATOM atom = 0;
    int windows = 0;
};

// One of a window's own scroll bars (scrollbar.cpp).
struct WindowScrollBar {
    int min = 0;
    int max = 100;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;    // the thumb is being dragged
    UINT disabled = 0;        // ESB_DISABLE_* arrows
    int pressed = 0;          // the part held down while tracking, 0 for none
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
    HWND owner = nullptr;  // top-level windows only
    UINT_PTR id = 0;        // child windows: the control id
    HINSTANCE instance = nullptr;
    std::string text;
    std::vector<LONG_PTR> extra;  // the class's cbWndExtra bytes
    // Parent client coordinates for children, screen coordinates for top-level windows.
    RECT rect{};
    RECT normalRect{};  // where SW_RESTORE puts a maximised window back
    bool destroying = false;
    // In the queue's paint list: the update region is not empty or an internal paint is due.
    bool hasUpdate = false;
    gdi::Region update;  // client coordinates
    bool erasePending = false;
    bool internalPaint = false;
    // Top-level windows: the retained pixels (RGB24, the window's size), made when first needed.
    cairo_surface_t* surface = nullptr;
    bool announced = false;  // the display backend knows the window
    WindowScrollBar scrollBars[2];  // SB_HORZ, SB_VERT
    // SetWindowRgn: where the window is, in its own coordinates; the whole rectangle when not shaped.
    bool shaped = false;
    gdi::Region shape;
};

struct SentRecord {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
    bool started = false;  // the target's handler has been called
    // A WM_COPYDATA record travels as a copy the handler can read after a timed-out sender has gone.
    COPYDATASTRUCT copyData{};
    std::vector<BYTE> copyBytes;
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
    // The thread's input state, as Win32 keeps one per thread.
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND tracked = nullptr;  // TrackMouseEvent(TME_LEAVE)
    bool hasCaret = false;
    CaretState caret{};
    int caretHide = 1;  // visible at 0
    struct {
        HWND window = nullptr;
        UINT message = 0;
        DWORD time = 0;
        POINT point{};
    } lastClick;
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
    // The screen side.
    std::vector<HWND> topLevels;  // z-order, the top first
    HWND capture = nullptr;
    HWND foreground = nullptr;
    HWND mouseWindow = nullptr;  // where the last mouse message went
    BYTE keys[256] = {};       // as the threads took the messages
    BYTE asyncKeys[256] = {};  // as the display reported them
    POINT cursorPos{};
    HCURSOR cursor = nullptr;
    int cursorCount = 0;
    UINT doubleClickTime = 500;
    UINT caretBlinkTime = 530;
};

// What is left to do outside the lock once windows are gone.
struct ScreenCleanup {
    std::vector<cairo_surface_t*> surfaces;
    std::vector<HWND> announcedGone;
};
// The screen side's part of a window's life (paint.cpp): announced to the display after WM_CREATE;
// hidden, unfocused and uncaptured before WM_DESTROY (owned windows go first); unlinked under the lock.
void WindowCreated(HWND hwnd);
void WindowDestroying(HWND hwnd);
void WindowGoneLocked(Window& window, ScreenCleanup& cleanup);
void FinishScreenCleanup(ScreenCleanup& cleanup);
// Outside the lock: what the calling thread drew through window DCs it has not released yet (a
// CS_OWNDC-style DC kept for good) goes to the display; the message loop calls this.
void PresentOpenDcs();
// Outside the lock: child windows covered by native widgets (native_child.cpp) are reported where they
// are now; called after every change of place, size, visibility, parent or life of any window.
void SyncNativeChildren();
// The same for a backend that was just installed: every marked child is reported again.
void ResendNativeChildren();
// Outside the lock: a DC on a copy of what the screen shows (desktop_dc.cpp).
HDC MakeDesktopDc();
// Under the lock: the window of the paint list that is due first (parents before their children), or
// null.
HWND NextPaintWindowLocked(ThreadQueue& q, HWND filter, bool (*matches)(HWND, HWND));
// Input that came from the display as it happened (input.cpp): turned into window messages on the
// receiving thread when its queue reaches it.
inline constexpr UINT kRawInputMessage = 0x7FFF0001;
// Outside the lock: turns one raw input record into the messages it makes, which go to the front
// of `cooked` for this thread (others are posted to their windows' threads).
void CookRawInput(const MSG& raw, std::vector<QueuedMessage>& cooked);
void FreeRawInput(UINT message, WPARAM wParam, LPARAM lParam);
// Under the lock: the key state follows the message a thread takes from its queue.
void NoteInputTakenLocked(const MSG& msg);

// The display backend for the length of one call into it: a backend being replaced is not let go of
// (SetDisplayBackend does not return) while calls into it are still running.
class BackendRef {
public:
    BackendRef();
    ~BackendRef();
    BackendRef(const BackendRef&) = delete;
    BackendRef& operator=(const BackendRef&) = delete;
    DisplayBackend* operator->() const { return m_backend; }
    explicit operator bool() const { return m_backend != nullptr; }

private:
    DisplayBackend* m_backend;
};

// Window coordinates and sizes are kept where their sums cannot overflow a LONG.
inline int ClampCoordinate(int value) {
    return value < -(1 << 24) ? -(1 << 24) : value > (1 << 24) ? (1 << 24) : value;
}
inline int ClampExtent(int value) {
    return value < 0 ? 0 : value > (1 << 24) ? (1 << 24) : value;
}
// The largest retained surface side: a window larger than that is drawn only up to it.
inline constexpr int kMaxSurfaceSide = 8192;

// Never destroyed: thread-exit cleanup of late threads runs after static destructors may have begun.
User& U();

// Under the lock.
std::shared_ptr<Window> FindWindowLocked(HWND hwnd);
// The top-level window `w` belongs to (the last one reachable upwards).
Window* TopOfLocked(Window* w);
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name);
bool IsDescendantLocked(HWND hwnd, HWND ancestor);
// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The calling thread's queue, or null when it has none yet.
std::shared_ptr<ThreadQueue> ExistingQueue();
std::string Lower(const char* text);

}  // namespace platform_detail
