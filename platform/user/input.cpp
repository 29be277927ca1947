// Input devices: what the display reports becomes window messages on the receiving thread (mouse
// routing, capture, double clicks, leave tracking, cursors, keyboard focus, activation, key state and
// translation), and the caret's state.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/gbk.h"
#include "platform/user/backend.h"
#include "platform/user/internal.h"
#include "platform/user/window_state.h"

using namespace platform_detail;

// From paint.cpp.
HWND HitTestScreenPoint(HWND top, POINT screen, LRESULT* hitCode);
void MoveFromDisplay(HWND hwnd, const RECT& rect);

namespace {

// The kind decides how CookRawInput reads a record. Mouse, Key and Text can become window
// messages, Leave can post WM_MOUSELEAVE, while Moved and Activate act on the window directly and
// add nothing to the cooked list.
enum class RawKind { Mouse, Leave, Key, Text, Moved, Activate };

// One report from the display, allocated by a Display* function and carried as a pointer in the
// lParam of a kRawInputMessage. Fields that its kind does not use keep their defaults.
struct RawInput {
    RawInput(RawKind k, HWND t) : kind(k), top(t) {}
    RawKind kind;
    HWND top;
    UINT message = 0;
    // In screen coordinates. CookMouse converts to client coordinates later, because the window
    // that gets the message is not known yet.
    POINT screen{};
    // MK_* button flags for the mouse, the virtual key (0 to 255) for a key.
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Already converted to GBK, so one character may take two bytes.
    std::string text;
    RECT rect{};
    bool active = false;
};

// The pointer owns nothing, so use it only while U().lock is held; look the handle up again after
// releasing the lock.
Window* W(HWND hwnd) {
    return FindWindowLocked(hwnd).get();
}

// The window when it exists and belongs to the calling thread (`q`); else null, the reason in the last error.
Window* OwnWindowLocked(HWND hwnd, const std::shared_ptr<ThreadQueue>& q) {
    // Comparing queues rather than thread ids works here because each caller passes the result of
    // CurrentQueue().
    Window* w = W(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->queue != q) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return w;
}

// Sums the rect offsets from the window up to its top-level one, since a child's rect is relative
// to its parent. A child at (10, 20) in a top-level window at (100, 50) gives (110, 70). Needs
// U().lock.
POINT ScreenOriginLocked(const Window* w) {
    POINT p{0, 0};
    const Window* node = w;
    for (; node && node->parent; node = W(node->parent)) {
        p.x += node->rect.left;
        p.y += node->rect.top;
    }
    if (node) {
        p.x += node->rect.left;
        p.y += node->rect.top;
    }
    return p;
}

// Under the lock: queues a record for the thread of `window`.
void QueueRawLocked(HWND window, RawInput* raw) {
    // Takes ownership of `raw` in every case: it is queued, copied over an older record and
    // deleted, or deleted because the window or its thread is gone. Callers must not touch it
    // afterwards.
    Window* w = W(window);
    if (!w || !w->queue->alive) {
        delete raw;
        return;
    }
    auto& input = w->queue->input;
    // Moves come faster than a busy thread reads them: a move not yet looked at is replaced.
    if (raw->kind == RawKind::Mouse && raw->message == WM_MOUSEMOVE && !input.empty() &&
        input.back().msg.message == kRawInputMessage) {
        // Only the newest record is a candidate, so a move is not merged across a press or key
        // that came between, and the order of events is kept.
        auto* last = reinterpret_cast<RawInput*>(input.back().msg.lParam);
        if (last->kind == RawKind::Mouse && last->message == WM_MOUSEMOVE && last->top == raw->top) {
            *last = *raw;
            // The merged record keeps its place in the queue but takes the new time, which
            // CookMouse passes on to the message.
            input.back().msg.time = GetTickCount();
            delete raw;
            return;
        }
    }
    // The queue entry now owns the record; FreeRawInput is stored with it as the way to release
    // it.
    input.push_back(QueuedMessage{
        MSG{window, kRawInputMessage, 0, reinterpret_cast<LPARAM>(raw), GetTickCount(), raw->screen}, &FreeRawInput});
    w->queue->Wake();
}

// Under the lock: a message for a window of any thread, in its input queue.
void PostCookedLocked(const MSG& msg) {
    // A message for a window that is gone, or whose thread's queue is no longer alive, is dropped
    // silently.
    Window* w = W(msg.hwnd);
    if (!w || !w->queue->alive) return;
    w->queue->input.push_back(QueuedMessage{msg, nullptr});
    w->queue->Wake();
}

// Sends a finished message where its window lives: into the caller's `cooked` list for this
// thread, else into the other thread's input queue. The target can be foreign, for example when
// the hit test finds another thread's window. Takes U().lock, so the caller must not hold it.
void Deliver(const MSG& msg, std::vector<QueuedMessage>& cooked) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(msg.hwnd);
    if (!w) return;
    if (w->threadId == GetCurrentThreadId())
        cooked.push_back(QueuedMessage{msg, nullptr});
    else
        PostCookedLocked(msg);
}

// Bit 0x80 means down, bit 0x01 is the toggle. Starting from 0x00: press gives 0x81, release 0x01,
// the next press 0x80, release 0x00. Auto-repeat finds 0x80 already set and does not toggle again.
void SetKey(BYTE* keys, UINT vk, bool down) {
    vk &= 0xFF;
    if (down) {
        if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // a fresh press toggles
        keys[vk] |= 0x80;
    } else {
        keys[vk] &= static_cast<BYTE>(~0x80);
    }
    // The side-specific keys move their generic key too.
    auto generic = [&](UINT a, UINT b, UINT g) {
        if (vk == a || vk == b) {
            // The generic key stays down until both sides are up: with both Shift keys held,
            // releasing the left one leaves VK_SHIFT down. Its own toggle bit is kept as it was.
            bool any = (keys[a] & 0x80) || (keys[b] & 0x80);
            keys[g] = static_cast<BYTE>((keys[g] & 0x01) | (any ? 0x80 : 0));
        }
    };
    generic(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
    generic(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
    generic(VK_LMENU, VK_RMENU, VK_MENU);
}

// The button a mouse message is about, 0 for moves and the wheel.
UINT ButtonOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            return VK_LBUTTON;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            return VK_RBUTTON;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            return VK_MBUTTON;
    }
    return 0;
}

// Double-click messages do not count as presses here; CookMouse makes them itself, after its press
// checks, from a plain press.
bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Posted rather than sent, so the window procedure does not run in the middle of the input
// handling.
void PostLeave(HWND window) {
    PostMessage(window, WM_MOUSELEAVE, 0, 0);
}

// The pointer is now over `target` (null: outside every window of this thread): a tracked window it
// left gets WM_MOUSELEAVE.
void MouseNowOver(HWND target) {
    HWND leave = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // TrackMouseEvent compares against this to decide whether the pointer is already outside
        // the window it is asked to track.
        U().mouseWindow = target;
        auto q = ExistingQueue();
        if (q && q->tracked && q->tracked != target) {
            leave = q->tracked;
            // Tracking is one-shot: the request is used up here, and the window must call
            // TrackMouseEvent again to hear of the next leave.
            q->tracked = nullptr;
        }
    }
    if (leave) PostLeave(leave);
}

// Turns one mouse record into at most one message for `cooked` or another thread. The order
// matters: find the target, update hover, set the cursor, offer activation, then deliver. It sends
// messages along the way, so it must be called without U().lock.
void CookMouse(const RawInput& raw, DWORD time, std::vector<QueuedMessage>& cooked) {
    if (raw.message == WM_MOUSEWHEEL) {
        // The wheel follows the keyboard, not the pointer: focus window, then active window, then
        // the window that reported it. Its lParam stays in screen coordinates.
        HWND target = GetFocus();
        if (!target) target = GetActiveWindow();
        if (!target) target = raw.top;
        Deliver(MSG{target, WM_MOUSEWHEEL, raw.wParam, MAKELPARAM(raw.screen.x, raw.screen.y), time, raw.screen},
                cooked);
        return;
    }
    HWND capture;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        capture = U().capture;
    }
    HWND target = capture;
    // With capture there is no hit test and this value stays, so the captured window gets client
    // messages even when the pointer is over its frame or outside it.
    LRESULT hit = HTCLIENT;
    if (!target) {
        target = HitTestScreenPoint(raw.top, raw.screen, &hit);
        // Outside the region of a shaped window the pointer is over whatever lies below it.
        if (!target && raw.top && platform_detail::OutsideShape(raw.top, raw.screen)) target = HitTestScreenPoint(nullptr, raw.screen, &hit);
        if (!target) {
            MouseNowOver(nullptr);
            return;
        }
        // A disabled top-level window (the owner of a modal box) takes no mouse input.
        if (!IsWindowEnabled(GetAncestor(target, GA_ROOT))) {
            // A blocked press is still announced through WM_SETCURSOR, with HTERROR as the hit
            // code, so the window can react to it; the press itself is dropped.
            if (IsButtonDown(raw.message)) SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                                                       MAKELPARAM(static_cast<int>(HTERROR), raw.message));
            // Hover is still updated, so a tracked window that the pointer left for the disabled
            // one gets its WM_MOUSELEAVE.
            MouseNowOver(target);
            return;
        }
    }
    MouseNowOver(target);
    if (!capture)
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(static_cast<int>(hit), raw.message));
    // Under capture a press neither asks for nor changes activation.
    if (IsButtonDown(raw.message) && !capture) {
        HWND top = GetAncestor(target, GA_ROOT);
        // A child window is never the active one: a press in it is announced too, so a frame can
        // make the pane under the pointer its active view.
        bool inactive = GetActiveWindow() != top;
        if (top && (inactive || target != top) && !(GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
            LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                      MAKELPARAM(static_cast<int>(hit), raw.message));
            // Done before the press is delivered, so the window already is active when it handles
            // the click.
            if (inactive && how != MA_NOACTIVATE && how != MA_NOACTIVATEANDEAT) SetActiveWindow(top);
            // The two "eat" answers swallow the press. MA_ACTIVATEANDEAT has already activated the
            // window by the line above.
            if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
        }
    }
    // The WM_SETCURSOR, WM_MOUSEACTIVATE and activation handlers may have destroyed the target.
    if (!IsWindow(target)) return;
    MSG msg{target, raw.message, raw.wParam, 0, time, raw.screen};
    if (hit == HTCLIENT) {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(target);
        if (!w) return;
        POINT origin = ScreenOriginLocked(w);
        // Offsets can be negative under capture; each is packed into 16 bits, so the receiver must
        // read them as signed. An x of -5 is stored as 0xFFFB.
        msg.lParam = MAKELPARAM(raw.screen.x - origin.x, raw.screen.y - origin.y);
        if (IsButtonDown(raw.message)) {
            auto& last = w->queue->lastClick;
            // A double click needs a class with CS_DBLCLKS, the same window and button, and a
            // second press in time and at most 2 pixels away on each axis. The time difference is
            // unsigned, so it stays right when the tick count wraps.
            bool dbl = (w->cls->wc.style & CS_DBLCLKS) && last.window == target && last.message == raw.message &&
                       time - last.time <= U().doubleClickTime && std::abs(raw.screen.x - last.point.x) <= 2 &&
                       std::abs(raw.screen.y - last.point.y) <= 2;
            if (dbl) {
                msg.message = raw.message + 2;  // WM_?BUTTONDBLCLK
                // Forgetting the click makes a third quick press a plain press that starts a new
                // pair, not a second double click.
                last.window = nullptr;
            } else {
                last.window = target;
                last.message = raw.message;
                last.time = time;
                last.point = raw.screen;
            }
        }
    } else if (hit == HTNOWHERE || hit == HTERROR) {
        return;
    } else {
        // The client and non-client mouse messages run in the same order, so shifting the base is
        // enough: WM_LBUTTONDOWN (0x201) becomes 0xA1, WM_NCLBUTTONDOWN. These carry the hit code
        // in wParam and screen coordinates in lParam.
        msg.message = raw.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(raw.screen.x, raw.screen.y);
    }
    Deliver(msg, cooked);
}

// Picks the window for keys and text: the focus, else the active window, else the reporting
// top-level window if it still exists and belongs to this thread. Null means the input is dropped.
HWND KeyTarget(HWND top) {
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    if (!target && IsWindow(top) && GetWindowThreadProcessId(top, nullptr) == GetCurrentThreadId()) target = top;
    return target;
}

}  // namespace

// Has the form of the cleanup stored beside a queued message; lParam is the owning RawInput
// pointer that QueueRawLocked put there.
void platform_detail::FreeRawInput(UINT, WPARAM, LPARAM lParam) {
    delete reinterpret_cast<RawInput*>(lParam);
}

// Runs on the receiving thread, because focus, activation and tracking are looked up per thread.
// It reads the record without freeing it. Handlers run from here, so U().lock must not be held.
void platform_detail::CookRawInput(const MSG& record, std::vector<QueuedMessage>& cooked) {
    const RawInput& raw = *reinterpret_cast<const RawInput*>(record.lParam);
    switch (raw.kind) {
        case RawKind::Mouse:
            CookMouse(raw, record.time, cooked);
            break;
        case RawKind::Leave: {
            bool inside = false;
            HWND leave = nullptr;
            {
                std::lock_guard<std::mutex> guard(U().lock);
                // While the mouse is captured, leaving the window means nothing: hover and
                // tracking stay as they are.
                if (U().capture) break;
                auto q = ExistingQueue();
                if (q && q->tracked) {
                    Window* t = W(q->tracked);
                    // The request is used up only if the tracked window lies in the top-level
                    // window that was left; one in another top-level window keeps its request.
                    inside = t && TopOfLocked(t)->handle == raw.top;
                    if (inside) {
                        leave = q->tracked;
                        q->tracked = nullptr;
                    }
                }
                U().mouseWindow = nullptr;
            }
            if (leave) PostLeave(leave);
            break;
        }
        case RawKind::Key: {
            HWND target = KeyTarget(raw.top);
            // Keys for a disabled window are dropped, not passed to its parent.
            if (!target || !IsWindowEnabled(target)) break;
            Deliver(MSG{target, raw.message, raw.wParam, raw.lParam, record.time, record.pt}, cooked);
            break;
        }
        case RawKind::Text: {
            HWND target = KeyTarget(raw.top);
            if (!target || !IsWindowEnabled(target)) break;
            // One WM_CHAR per GBK byte, so a two-byte character such as D6 D0 arrives as two
            // messages, lead byte first. The unsigned type keeps bytes from 0x80 up from turning
            // into negative values.
            for (unsigned char byte : raw.text)
                Deliver(MSG{target, WM_CHAR, byte, 1, record.time, record.pt}, cooked);
            break;
        }
        case RawKind::Moved:
            // Runs here, not in DisplayMoved, so that the window is moved on its own thread.
            MoveFromDisplay(raw.top, raw.rect);
            break;
        case RawKind::Activate:
            if (raw.active) {
                SetActiveWindow(raw.top);
            } else if (GetActiveWindow() == raw.top) {
                // Reached only if that window is still the active one, so a late deactivation
                // cannot undo the activation of another window.
                SetActiveWindow(nullptr);
            }
            break;
    }
}

// Brings U().keys, the state behind GetKeyState, up to the given message. U().asyncKeys changes as
// soon as the display reports, so the two differ while input waits in a queue. Caller holds
// U().lock.
void platform_detail::NoteInputTakenLocked(const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            SetKey(U().keys, static_cast<UINT>(msg.wParam), true);
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            SetKey(U().keys, static_cast<UINT>(msg.wParam), false);
            return;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL) {
        // The MK_* flags refresh all three buttons, which also corrects a button whose own message
        // was not seen here. Toggle bits are kept.
        WPARAM keys = msg.wParam;
        auto set = [&](UINT vk, WPARAM bit) {
            U().keys[vk] = static_cast<BYTE>((U().keys[vk] & 0x01) | ((keys & bit) ? 0x80 : 0));
        };
        set(VK_LBUTTON, MK_LBUTTON);
        set(VK_RBUTTON, MK_RBUTTON);
        set(VK_MBUTTON, MK_MBUTTON);
        // Applied after the flags, so for the button that the message is about, the message itself
        // decides. A double click counts as down.
        if (UINT button = ButtonOf(msg.message)) {
            bool down = msg.message != WM_LBUTTONUP && msg.message != WM_RBUTTONUP && msg.message != WM_MBUTTONUP;
            U().keys[button] = static_cast<BYTE>((U().keys[button] & 0x01) | (down ? 0x80 : 0));
        }
    }
}

// ---- From the display

void DisplayMouseEvent(HWND topLevel, UINT message, POINT point, WPARAM keyState) {
    // `point` is relative to the top-level window's rect and is turned into screen coordinates
    // under the lock, where that rect can be read.
    auto* raw = new RawInput(RawKind::Mouse, topLevel);
    raw->message = message;
    raw->wParam = keyState;
    std::lock_guard<std::mutex> guard(U().lock);
    Window* top = W(topLevel);
    if (!top) {
        delete raw;
        return;
    }
    raw->screen = POINT{top->rect.left + point.x, top->rect.top + point.y};
    // A wheel report leaves the stored cursor position alone.
    if (message != WM_MOUSEWHEEL) U().cursorPos = raw->screen;
    if (UINT button = ButtonOf(message)) {
        bool down = message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP;
        SetKey(U().asyncKeys, button, down);
    }
    // With the mouse captured, the capture window's thread decides where it goes.
    HWND to = U().capture && W(U().capture) ? U().capture : topLevel;
    QueueRawLocked(to, raw);
}

void DisplayMouseLeave(HWND topLevel) {
    std::lock_guard<std::mutex> guard(U().lock);
    QueueRawLocked(topLevel, new RawInput(RawKind::Leave, topLevel));
}

void DisplayKeyEvent(HWND topLevel, UINT message, UINT virtualKey, LPARAM keyData) {
    // Refused before anything is allocated, so other messages leave no trace in the key state.
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP) return;
    auto* raw = new RawInput(RawKind::Key, topLevel);
    raw->message = message;
    raw->wParam = virtualKey & 0xFF;
    raw->lParam = keyData;
    std::lock_guard<std::mutex> guard(U().lock);
    // Recorded on arrival, before the receiving thread has seen the key and even if the window no
    // longer exists.
    SetKey(U().asyncKeys, virtualKey, message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
    QueueRawLocked(topLevel, raw);
}

void DisplayTextInput(HWND topLevel, const char* utf8) {
    if (!utf8 || !*utf8) return;
    auto* raw = new RawInput(RawKind::Text, topLevel);
    // Converted before the lock is taken, which keeps the time under the lock short.
    raw->text = Utf8ToGbk(utf8);
    std::lock_guard<std::mutex> guard(U().lock);
    QueueRawLocked(topLevel, raw);
}

void DisplayMoved(HWND topLevel, const RECT& screenRect) {
    auto* raw = new RawInput(RawKind::Moved, topLevel);
    raw->rect = screenRect;
    std::lock_guard<std::mutex> guard(U().lock);
    QueueRawLocked(topLevel, raw);
}

void DisplayCloseRequested(HWND topLevel) {
    // Goes through WM_SYSCOMMAND, so the window procedure can handle or refuse the close like any
    // other command.
    PostMessage(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DisplayActivated(HWND topLevel, bool active) {
    auto* raw = new RawInput(RawKind::Activate, topLevel);
    raw->active = active;
    std::lock_guard<std::mutex> guard(U().lock);
    QueueRawLocked(topLevel, raw);
}

// ---- Capture and tracking

HWND SetCapture(HWND hwnd) {
    HWND old;
    HWND top = nullptr;
    bool mine = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return nullptr;
        old = U().capture;
        Window* o = W(old);
        // The capture is shared by all threads, but the previous holder is returned only to its
        // own thread; others get null.
        mine = o && o->threadId == GetCurrentThreadId();
        U().capture = hwnd;
        top = TopOfLocked(w)->handle;
    }
    // Sent after the lock is released: the handler may call functions here that take the same
    // non-recursive mutex. Capturing the same window again sends nothing.
    if (old && old != hwnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    if (BackendRef backend; backend) backend->SetPointerGrab(top);
    return mine ? old : nullptr;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        old = U().capture;
        // Cleared before WM_CAPTURECHANGED goes out, so the handler already sees no capture.
        U().capture = nullptr;
    }
    if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    if (old)
        if (BackendRef backend; backend) backend->SetPointerGrab(nullptr);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(U().capture);
    // A window captured by another thread is reported as null, in line with what SetCapture
    // returns.
    return w && w->threadId == GetCurrentThreadId() ? U().capture : nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* event) {
    if (!event || event->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto q = CurrentQueue();
    bool leaveNow = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // A query fills the caller's structure from this thread's single tracked window and
        // changes nothing else.
        if (event->dwFlags & TME_QUERY) {
            event->dwFlags = q->tracked ? TME_LEAVE : 0;
            event->hwndTrack = q->tracked;
            event->dwHoverTime = 0;
            return TRUE;
        }
        // Only leave tracking is handled; a request without TME_LEAVE succeeds and has no effect.
        if (!(event->dwFlags & TME_LEAVE)) return TRUE;
        if (event->dwFlags & TME_CANCEL) {
            if (q->tracked == event->hwndTrack) q->tracked = nullptr;
            return TRUE;
        }
        Window* w = W(event->hwndTrack);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (U().mouseWindow == event->hwndTrack) {
            q->tracked = event->hwndTrack;
        } else {
            // The pointer is not over the window, so no later crossing would report it. The leave
            // is posted at once and no request is kept.
            leaveNow = true;
            if (q->tracked == event->hwndTrack) q->tracked = nullptr;
        }
    }
    if (leaveNow) PostLeave(event->hwndTrack);
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    *point = U().cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    std::lock_guard<std::mutex> guard(U().lock);
    // Changes the stored position that GetCursorPos returns; no mouse message is queued.
    U().cursorPos = POINT{x, y};
    return TRUE;
}

UINT GetDoubleClickTime() {
    std::lock_guard<std::mutex> guard(U().lock);
    return U().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT ms) {
    std::lock_guard<std::mutex> guard(U().lock);
    // Zero restores the default of 500 ms.
    U().doubleClickTime = ms ? ms : 500;
    return TRUE;
}

BOOL DragDetect(HWND, POINT) {
    // No modal mouse loop here: a press is never taken for the start of a drag.
    return FALSE;
}

// ---- Cursors

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName) {
    // Only stock cursors given by number are known; a module handle or a string name gives null.
    if (instance || !IS_INTRESOURCE(cursorName)) return nullptr;
    UINT_PTR id = reinterpret_cast<UINT_PTR>(cursorName);
    if (id < 32512 || id > 32651) return nullptr;
    // The handle is a tagged number, not a pointer: id 32512 (0x7F00) becomes 0x300007F00.
    // GetStockCursorId checks the upper part and takes the low 16 bits back out, so change both
    // together.
    return reinterpret_cast<HCURSOR>((uintptr_t{0x3} << 32) + id);
}

UINT GetStockCursorId(HCURSOR cursor) {
    uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    // Null and any handle without the tag give 0, which is no stock id.
    if ((value >> 32) != 0x3) return 0;
    return static_cast<UINT>(value & 0xFFFF);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        old = U().cursor;
        U().cursor = cursor;
    }
    // The backend hears only of real changes, so calling this on every mouse move with the same
    // cursor costs little.
    if (old != cursor)
        if (BackendRef backend; backend) backend->SetCursorShape(cursor);
    return old;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> guard(U().lock);
    return U().cursor;
}

int ShowCursor(BOOL show) {
    std::lock_guard<std::mutex> guard(U().lock);
    return show ? ++U().cursorCount : --U().cursorCount;
}

// ---- Focus and activation

HWND SetFocus(HWND hwnd) {
    auto q = CurrentQueue();
    HWND top = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        if (hwnd) {
            Window* w = OwnWindowLocked(hwnd, q);
            if (!w) return nullptr;
            top = TopOfLocked(w)->handle;
            if (q->focus == hwnd) return hwnd;
            // Already active, so the activation step below is skipped.
            if (q->active == top) top = nullptr;
        }
    }
    // Focusing a window activates its top-level window first (whose WM_ACTIVATE may move the focus).
    if (top) SetActiveWindow(top);
    HWND old;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // The activation handlers ran without the lock: the window may be gone, or may have taken
        // the focus already, in which case nothing more is sent.
        if (hwnd && !W(hwnd)) return nullptr;
        old = q->focus;
        if (old == hwnd) return old;
        // Stored before the messages go out, so GetFocus in a WM_KILLFOCUS handler already gives
        // the new window.
        q->focus = hwnd;
    }
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // Checked again, since the WM_KILLFOCUS handler may have destroyed the window.
    if (hwnd && IsWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    auto q = ExistingQueue();
    if (!q) return nullptr;
    std::lock_guard<std::mutex> guard(U().lock);
    return q->focus;
}

HWND SetActiveWindow(HWND hwnd) {
    auto q = CurrentQueue();
    HWND top = nullptr, old;
    HWND focusLost = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        if (hwnd) {
            Window* w = OwnWindowLocked(hwnd, q);
            if (!w) return nullptr;
            // A child may be passed; its top-level window is what becomes active.
            top = TopOfLocked(w)->handle;
        }
        old = q->active;
        if (old == top) return old;
        q->active = top;
        // Deactivating with null leaves the foreground window as it was.
        if (top) U().foreground = top;
        // The focus does not stay in a window that is no longer active.
        if (q->focus) {
            Window* f = W(q->focus);
            Window* ft = f ? TopOfLocked(f) : nullptr;
            // The focus survives only if it already lies inside the window being activated.
            if (!ft || ft->handle != top) {
                focusLost = q->focus;
                q->focus = nullptr;
            }
        }
        if (top) {
            // Activation brings the window to the top of the other windows.
            auto& tops = U().topLevels;
            Window* w = W(top);
            // The list runs from front to back. A normal window goes behind the leading topmost
            // ones: with T topmost, activating B in [T, A, B] gives [T, B, A]. A topmost window
            // goes to the very front.
            tops.erase(std::remove(tops.begin(), tops.end(), top), tops.end());
            auto pos = tops.begin();
            if (!(w->exStyle & WS_EX_TOPMOST))
                while (pos != tops.end() && W(*pos) && (W(*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
            tops.insert(pos, top);
        }
    }
    // All state is settled before the first message. The order is focus loss, then the old
    // window's deactivation, then the new one's activation, and each target is checked because an
    // earlier handler may have destroyed it.
    if (focusLost && IsWindow(focusLost)) SendMessage(focusLost, WM_KILLFOCUS, 0, 0);
    if (old && IsWindow(old)) SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(top));
    if (top && IsWindow(top))
        SendMessage(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(top)), reinterpret_cast<LPARAM>(old));
    return old;
}

HWND GetActiveWindow() {
    auto q = ExistingQueue();
    if (!q) return nullptr;
    std::lock_guard<std::mutex> guard(U().lock);
    return q->active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
    // Thread id 0 means there is no such window.
    if (!thread) return FALSE;
    if (thread == GetCurrentThreadId()) {
        SetActiveWindow(hwnd);
        return TRUE;
    }
    // Another thread's window is activated on that thread, as the display would.
    HWND top = GetAncestor(hwnd, GA_ROOT);
    auto* raw = new RawInput(RawKind::Activate, top);
    raw->active = true;
    std::lock_guard<std::mutex> guard(U().lock);
    // Set at once, so GetForegroundWindow names the window before its own thread has handled the
    // activation.
    U().foreground = top;
    QueueRawLocked(top, raw);
    return TRUE;
}

HWND GetForegroundWindow() {
    std::lock_guard<std::mutex> guard(U().lock);
    return U().foreground;
}

// ---- Keyboard state and translation

SHORT GetKeyState(int virtualKey) {
    std::lock_guard<std::mutex> guard(U().lock);
    BYTE k = U().keys[virtualKey & 0xFF];
    // The down bit lands in the sign bit, so callers can test for a value below 0. A key held and
    // toggled on (0x81) gives 0x8001.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
    std::lock_guard<std::mutex> guard(U().lock);
    // Reads the state as of the latest display report and gives no toggle bit.
    return static_cast<SHORT>((U().asyncKeys[virtualKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keyState) {
    if (!keyState) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    // The caller's buffer must hold 256 bytes.
    std::copy(U().keys, U().keys + 256, keyState);
    return TRUE;
}

UINT MapVirtualKeyToChar(UINT vk, bool shift, bool capsLock) {
    // Shift and Caps Lock cancel out: either one alone gives 'A', both or neither give 'a'.
    if (vk >= 'A' && vk <= 'Z') return (shift != capsLock) ? vk : vk - 'A' + 'a';
    // The string is indexed by digit and starts at 0, so Shift+2 gives '@'. This is the US layout,
    // as is the table below.
    if (vk >= '0' && vk <= '9') return shift ? static_cast<UINT>(")!@#$%^&*("[vk - '0']) : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
    struct Pair {
        UINT vk;
        char plain;
        char shifted;
    };
    static const Pair keys[] = {
        {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},   {VK_BACK, '\b', '\b'},    {VK_TAB, '\t', '\t'},
        {VK_ESCAPE, 27, 27},       {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},
        {VK_DECIMAL, '.', '.'},    {VK_DIVIDE, '/', '/'},     {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},
        {VK_OEM_7, '\'', '"'},
    };
    for (const Pair& p : keys)
        if (p.vk == vk) return static_cast<unsigned char>(shift ? p.shifted : p.plain);
    // Zero means the key makes no character, as for arrows and function keys; TranslateMessage
    // then posts nothing.
    return 0;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
        // Key releases count as translated but produce no character.
        return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP ? TRUE : FALSE;
    }
    // With this flag no character is made from the key. DisplayTextInput is the other source of
    // WM_CHAR, and making one here too would type the character twice.
    if (msg->lParam & DISPLAY_KEY_TEXT_SEPARATE) return TRUE;
    UINT vk = static_cast<UINT>(msg->wParam);
    // Uses the state of the message stream, not the async one, so a key typed with Shift stays
    // shifted even if Shift has been released by the time it is handled.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    UINT ch = MapVirtualKeyToChar(vk, shift, caps);
    // Ctrl with a letter gives its control code whatever Shift and Caps Lock are: Ctrl+C is 3.
    if (ctrl && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
    // Ctrl with other keys gives no character, except Enter, Backspace, Escape, Tab and Space,
    // which keep theirs.
    if (ctrl && ch && !(vk >= 'A' && vk <= 'Z') && vk != VK_RETURN && vk != VK_BACK && vk != VK_ESCAPE &&
        vk != VK_TAB && vk != VK_SPACE)
        ch = 0;
    if (ch) PostMessage(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch, msg->lParam);
    return TRUE;
}

// ---- Caret

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> guard(U().lock);
    if (!W(hwnd)) return FALSE;
    // There is one caret per thread; creating another replaces the first without notice.
    q->hasCaret = true;
    q->caret = CaretState{hwnd, width, height, POINT{0, 0}, false};
    // A new caret starts hidden, with a count of 1, so one ShowCaret makes it visible.
    q->caretHide = 1;
    return TRUE;
}

BOOL DestroyCaret() {
    auto q = ExistingQueue();
    if (!q) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    bool had = q->hasCaret;
    // The other caret functions test this flag first, so the old CaretState may stay in place
    // unused.
    q->hasCaret = false;
    return had ? TRUE : FALSE;
}

BOOL ShowCaret(HWND hwnd) {
    auto q = ExistingQueue();
    if (!q) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    // A null window matches whichever one owns the caret. Showing a caret that is already visible
    // fails, which keeps the count from dropping below 0.
    if (!q->hasCaret || (hwnd && q->caret.window != hwnd) || q->caretHide == 0) return FALSE;
    --q->caretHide;
    q->caret.visible = q->caretHide == 0;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    auto q = ExistingQueue();
    if (!q) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    if (!q->hasCaret || (hwnd && q->caret.window != hwnd)) return FALSE;
    // Hides add up: after creation (1) and one HideCaret (2), it takes two ShowCaret calls before
    // the caret is visible.
    ++q->caretHide;
    q->caret.visible = false;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    auto q = ExistingQueue();
    if (!q) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    if (!q->hasCaret) return FALSE;
    q->caret.position = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    auto q = ExistingQueue();
    if (!q || !point) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    if (!q->hasCaret) return FALSE;
    *point = q->caret.position;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    std::lock_guard<std::mutex> guard(U().lock);
    return U().caretBlinkTime;
}

BOOL SetCaretBlinkTime(UINT ms) {
    std::lock_guard<std::mutex> guard(U().lock);
    U().caretBlinkTime = ms;
    return TRUE;
}

BOOL GetCaretState(CaretState* state) {
    auto q = ExistingQueue();
    if (!q || !state) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    // A hidden caret still counts as existing: the copy is filled and its `visible` field is
    // false.
    if (!q->hasCaret) return FALSE;
    *state = q->caret;
    return TRUE;
}
