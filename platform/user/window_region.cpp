// Window regions (SetWindowRgn) and the move loop a press on a caption starts.
#include "platform/user/window_region.h"

#include <algorithm>
#include <mutex>

#include "platform/user/internal.h"
#include "platform/user/user.h"
#include "platform/user/window_paint.h"
#include "platform/user/window_state.h"

using namespace platform_detail;

namespace platform_detail {

// The result is in the coordinates of `w->rect`: the parent's client area for a child, the screen
// for a top-level window. The shape is clipped to the window area before it is shifted, so a shape
// larger than the window adds nothing. With the rect's corner at (100, 50), a shape point (5, 5)
// lands at (105, 55).
Region CoverLocked(const Window* w) {
    if (!w->shaped) return RectRegion(w->rect);
    Region r = w->shape.Intersect(WindowAreaOf(*w));
    r.Offset(w->rect.left, w->rect.top);
    return r;
}

bool InShapeLocked(const Window* w, POINT local) {
    return !w->shaped || w->shape.Contains(local.x, local.y);
}

// Takes the lock itself, so a caller must not hold it. An unknown window, one without a shape and
// a point beyond the rectangle all give false.
bool OutsideShape(HWND top, POINT screen) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(top);
    return w && w->shaped && Contains(w->rect, screen) &&
           !InShapeLocked(w, POINT{screen.x - w->rect.left, screen.y - w->rect.top});
}

}  // namespace platform_detail

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    Region shape = region ? FromHrgn(region) : Region();
    RECT uncovered{};
    HWND parent = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // Kept apart from the shape because an empty region is still a shape: the window then
        // covers nothing, while a null handle gives back the full rectangle.
        w->shaped = region != nullptr;
        w->shape = shape;
        uncovered = w->rect;
        parent = w->parent;
        if (redraw) {
            InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
            if (parent) ExposeInParentLocked(w, uncovered);
        }
    }
    // `shape` already holds the contents. The early return above leaves the handle undeleted.
    if (region) DeleteObject(region);
    if (redraw && !parent) NotifyChanged(hwnd);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
    Region shape;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w || !w->shaped || !region) return ERROR;
        shape = w->shape;
    }
    ToHrgn(shape, region);
    size_t rects = shape.Rects().size();
    return rects == 0 ? NULLREGION : rects == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// ---- Moving a window with the pointer

void platform_detail::RunWindowMoveLoop(HWND hwnd, POINT start) {
    RECT from;
    if (!GetWindowRect(hwnd, &from)) return;
    // GetParent also returns the owner of a popup, so the style decides whether this is a child.
    HWND parent = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    RECT bounds{};
    if (parent) {
        // A child moves in its parent's client coordinates and stays inside the client area.
        POINT origin{0, 0};
        ClientToScreen(parent, &origin);
        from = RECT{from.left - origin.x, from.top - origin.y, from.right - origin.x, from.bottom - origin.y};
        GetClientRect(parent, &bounds);
    }
    const LONG width = from.right - from.left, height = from.bottom - from.top;
    SetCapture(hwnd);
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    auto moveTo = [&](LONG x, LONG y) {
        if (parent) {
            // The lower bound is applied last, so a child wider than its parent sticks to the left
            // edge: bounds 0 to 200 and width 300 give min(x, -100), then 0.
            x = std::max(bounds.left, std::min(x, bounds.right - width));
            y = std::max(bounds.top, std::min(y, bounds.bottom - height));
        }
        SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    MSG msg;
    // Dispatched messages can destroy the window or move the capture elsewhere; either ends the
    // move.
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        if (GetMessage(&msg, nullptr, 0, 0) <= 0) {
            // The quit message belongs to the thread's own loop.
            if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // Measured from the fixed start, so clamped steps don't add up: left 100, press at
            // 150, pointer at 170 gives 120.
            moveTo(from.left + msg.pt.x - start.x, from.top + msg.pt.y - start.y);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            moveTo(from.left + msg.pt.x - start.x, from.top + msg.pt.y - start.y);
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            moveTo(from.left, from.top);
            break;
        }
        if (msg.message == WM_RBUTTONDOWN || msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The capture may belong to another window by now, which must keep it.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}
