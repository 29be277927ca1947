// Showing, hiding and enabling windows.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/base/gbk.h"
#include "platform/gdi/surface.h"
#include "platform/user/backend.h"
#include "platform/user/internal.h"
#include "platform/user/window_paint.h"
#include "platform/user/window_state.h"

using namespace platform_detail;
using gdi::Region;

// ---- Showing

BOOL IsWindowVisible(HWND hwnd) {
    // The lookup and the visibility test share one lock, so the window found cannot change in
    // between. A handle that finds no window answers FALSE.
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    return w && VisibleLocked(w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    return (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    return (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Works in two phases. The window's state changes under the lock, and whatever can send messages
// runs once the lock is released, because a window procedure may call back into functions that
// take the same non-recursive mutex.
BOOL platform_detail::HideWindow(HWND hwnd, bool notify, bool top) {
    // Sent while the window still counts as visible. The handler may destroy the window, which is
    // why the lookup comes afterwards.
    if (notify) SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    bool wasActive = false;
    HWND owner = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return TRUE;
        // Has to come before WS_VISIBLE is cleared, while the window can still be found visible
        // and its area in the parent exposed.
        if (VisibleLocked(w)) ExposeInParentLocked(w, w->rect);
        w->style &= ~WS_VISIBLE;
        ValidateLocked(w, nullptr, Children::All);
        // The active flag and the owner are copied out here because w must not be touched once the
        // lock is gone.
        wasActive = w->queue->active == hwnd;
        owner = w->owner;
    }
    if (top) NotifyChanged(hwnd);
    SyncNativeChildren();
    HWND focus = GetFocus();
    // Focus moves only if it lies on the hidden window or below it. When the window was active,
    // focus is simply dropped, since the activation step that follows decides what comes next.
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(wasActive ? nullptr : GetParent(focus));
    // Activation passes to the owner only if the owner can be seen; otherwise no window is made
    // active.
    if (wasActive) SetActiveWindow(owner && IsWindowVisible(owner) ? owner : nullptr);
    return TRUE;
}

// The result is the window's earlier visibility, not success: FALSE also comes back for a bad
// handle, then with the last error set. The styles are read once as a snapshot, and each later
// step looks the window up again, since messages sent in between may have destroyed it.
BOOL ShowWindow(HWND hwnd, int command) {
    bool was = false, top = false, child = false;
    DWORD exStyle = 0, style = 0;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Only the window's own bit counts here, so a shown child of a hidden parent still reports
        // TRUE.
        was = (w->style & WS_VISIBLE) != 0;
        top = !w->parent;
        child = (w->style & WS_CHILD) != 0;
        exStyle = w->exStyle;
        style = w->style;
    }
    if (command == SW_HIDE) return was ? HideWindow(hwnd, true, top) : FALSE;
    bool maximize = command == SW_SHOWMAXIMIZED;
    bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT;
    if (!was) {
        // Sent without the lock, as the handler may re-enter these functions. It may also destroy
        // the window, hence the fresh lookup below.
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return FALSE;
        w->style |= WS_VISIBLE;
        InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
    }
    if (!was) SyncNativeChildren();
    // Maximizing, minimizing, restoring and activating apply to top-level windows without
    // WS_CHILD. For others these commands just make the window visible.
    if (top && !child) {
        if (maximize && !(style & WS_MAXIMIZE)) {
            MINMAXINFO mm = MinMaxOf(hwnd);
            // MINMAXINFO holds a position and a size while RECT holds edges: position -4 with size
            // 1032 gives left -4 and right 1028.
            RECT work{mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
                      mm.ptMaxPosition.y + mm.ptMaxSize.y};
            {
                std::lock_guard<std::mutex> guard(U().lock);
                if (Window* w = W(hwnd)) {
                    // A minimized window keeps the normalRect it already has, so a later restore
                    // does not take its geometry from the minimized state.
                    if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
                    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
                }
            }
            SetWindowPos(hwnd, nullptr, work.left, work.top, Width(work), Height(work),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            NotifyChanged(hwnd);
        } else if (minimize && !(style & WS_MINIMIZE)) {
            {
                std::lock_guard<std::mutex> guard(U().lock);
                if (Window* w = W(hwnd)) w->style |= WS_MINIMIZE;
            }
            NotifyChanged(hwnd);
            // This branch changes the style bit and leaves the rectangle alone, so no SetWindowPos
            // call reports a size and WM_SIZE is sent by hand.
            SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        } else if (restore && (style & (WS_MAXIMIZE | WS_MINIMIZE))) {
            RECT normal{}, now{};
            {
                std::lock_guard<std::mutex> guard(U().lock);
                if (Window* w = W(hwnd)) {
                    // Both bits go at once, so a window that was maximized and then minimized
                    // returns straight to normalRect.
                    w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
                    normal = w->normalRect;
                    now = w->rect;
                }
            }
            SetWindowPos(hwnd, nullptr, normal.left, normal.top, Width(normal), Height(normal),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            NotifyChanged(hwnd);
            // A size that did not change sends no WM_SIZE of its own.
            if ((style & WS_MINIMIZE) && Width(now) == Width(normal) && Height(now) == Height(normal)) {
                RECT r;
                GetClientRect(hwnd, &r);
                // The client rectangle starts at zero, so right and bottom are the client's width
                // and height, which is what WM_SIZE carries.
                SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
            }
        } else if (!was) {
            NotifyChanged(hwnd);
        }
        // The minimizing commands never activate, nor do the two no-activate commands or a window
        // with WS_EX_NOACTIVATE.
        bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && !minimize &&
                        !(exStyle & WS_EX_NOACTIVATE);
        if (activate) SetActiveWindow(hwnd);
    }
    return was ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, so FALSE means either that it was
// enabled or that the handle was bad.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Nothing to do if the state already matches: disabling a disabled window compares true
        // with true and returns TRUE without sending WM_ENABLE.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    if (!enable) {
        HWND focus = GetFocus();
        // A disabled window must not keep keyboard input, whether it holds the focus itself or a
        // descendant does. Capture is released only when this very window has it.
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    // Sent after the style has changed, so a handler that asks IsWindowEnabled, as the static
    // control does when it repaints, gets the new state.
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (!GetParent(hwnd)) NotifyChanged(hwnd);
    return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own bit only; a disabled parent does not make its children answer FALSE.
BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
