// Window geometry and the window tree: rectangles, coordinates, hit testing, parents and siblings,
// moving, sizing and z-order.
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

// ---- Geometry

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect) return FALSE;
    if (hwnd == kDesktop) {
        ScreenMetrics s = GetScreenMetrics();
        *rect = RECT{0, 0, s.width, s.height};
        return TRUE;
    }
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // OriginOf uses this same point as the client origin, so a window and its client area share
    // their top left corner.
    POINT o = ScreenOriginLocked(w);
    *rect = RECT{o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return FALSE;
    if (hwnd == kDesktop) return GetWindowRect(hwnd, rect);
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = ClientRectOf(*w);
    return TRUE;
}

namespace {
// The screen position of a window's client origin; (0, 0) for the screen itself.
bool OriginOf(HWND hwnd, POINT* origin) {
    *origin = POINT{0, 0};
    // A null handle stands for the screen too, so the conversions built on this leave screen
    // points unchanged.
    if (!hwnd || hwnd == kDesktop) return true;
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return false;
    *origin = ScreenOriginLocked(w);
    return true;
}
}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    POINT o;
    // On failure the point is left as it was.
    if (!point || !OriginOf(hwnd, &o)) return FALSE;
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    POINT o;
    if (!point || !OriginOf(hwnd, &o)) return FALSE;
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Both origins are looked up before a point is touched, so a bad handle changes nothing.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a, b;
    if (!OriginOf(from, &a) || !OriginOf(to, &b)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // With from at (100, 50) and to at (30, 20) on the screen, each point moves by (70, 30). The
    // result packs the horizontal shift in the low word and the vertical one in the high word; two
    // windows with the same origin give 0, so 0 alone does not prove a failure.
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(dx, dy));
}

HWND GetDesktopWindow() {
    return kDesktop;
}

namespace {
// The deepest visible window under `point` (client coordinates of `parent`) among parent's
// descendants, skipping `excluded` windows with what they hold; disabled children stop the search at
// their parent. `parent` itself when no child is there.
HWND DeepestLocked(Window* parent, POINT point, const std::vector<HWND>& excluded) {
    // The parent's scroll bars hold no children.
    if (!Contains(ClientRectOf(*parent), point)) return parent->handle;
    // Children are kept front to back, so the first one that fits is the one on top.
    for (HWND ch : parent->children) {
        Window* c = W(ch);
        if (!c || !(c->style & WS_VISIBLE) || !Contains(c->rect, point)) continue;
        if (!InShapeLocked(c, POINT{point.x - c->rect.left, point.y - c->rect.top})) continue;
        // An excluded child is passed over rather than ending the search, which lets a sibling
        // beneath it be found.
        if (std::find(excluded.begin(), excluded.end(), ch) != excluded.end()) continue;
        if (c->style & WS_DISABLED) return parent->handle;
        // The point is rebased for each level: (50, 40) in the parent is (20, 30) in a child
        // placed at (30, 10).
        return DeepestLocked(c, POINT{point.x - c->rect.left, point.y - c->rect.top}, excluded);
    }
    return parent->handle;
}
}  // namespace

// Shared with input.cpp: the window under a screen point inside `top` (all top-level windows when
// null), asking windows of this thread for their hit code. Null when nothing is there.
HWND HitTestScreenPoint(HWND top, POINT screen, LRESULT* hitCode) {
    std::vector<HWND> excluded;
    // Each round either ends the search or excludes one more window that called itself
    // transparent. The limit of 32 bounds the messages sent when many such windows are stacked.
    for (int round = 0; round < 32; ++round) {
        HWND found = nullptr;
        DWORD thread = 0;
        {
            // The lock covers the search alone. It is a plain mutex, and a WM_NCHITTEST handler
            // may call functions here that take it again, so it has to be released before
            // SendMessage below.
            std::lock_guard<std::mutex> guard(U().lock);
            for (HWND t : U().topLevels) {
                if (top && t != top) continue;
                Window* w = W(t);
                if (!w || !(w->style & WS_VISIBLE) || !Contains(w->rect, screen)) continue;
                if (!InShapeLocked(w, POINT{screen.x - w->rect.left, screen.y - w->rect.top})) continue;
                if (std::find(excluded.begin(), excluded.end(), t) != excluded.end()) continue;
                found = DeepestLocked(w, POINT{screen.x - w->rect.left, screen.y - w->rect.top}, excluded);
                break;
            }
            if (Window* f = W(found)) thread = f->threadId;
        }
        if (!found) return nullptr;
        LRESULT hit = HTCLIENT;
        // A window of another thread is not asked and counts as HTCLIENT, so this thread does not
        // wait for the other one to answer.
        if (thread == GetCurrentThreadId())
            hit = SendMessage(found, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        if (hit == HTTRANSPARENT) {
            excluded.push_back(found);
            continue;
        }
        if (hitCode) *hitCode = hit;
        return found;
    }
    return nullptr;
}

HWND WindowFromPoint(POINT point) {
    LRESULT hit;
    return HitTestScreenPoint(nullptr, point, &hit);
}

// Looks at direct children alone, unlike DeepestLocked, and accepts hidden and disabled ones
// unless the flags skip them. A point outside the parent's client area gives null; a point inside
// it with no matching child gives the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* p = W(parent);
    if (!p || !Contains(ClientRectOf(*p), point)) return nullptr;
    for (HWND ch : p->children) {
        Window* c = W(ch);
        if (!c || !Contains(c->rect, point) || !InShapeLocked(c, POINT{point.x - c->rect.left, point.y - c->rect.top}))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
        return ch;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND GetWindow(HWND hwnd, UINT command) {
    std::lock_guard<std::mutex> guard(U().lock);
    if (hwnd == kDesktop) {
        // The top-level windows serve as the desktop's children, the front one first.
        if (command == GW_CHILD) return U().topLevels.empty() ? nullptr : U().topLevels.front();
        return nullptr;
    }
    Window* w = W(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // These commands need no sibling list, so they are answered before it is searched.
    switch (command) {
        case GW_OWNER:
            return w->owner;
        case GW_CHILD:
            return w->children.empty() ? nullptr : w->children.front();
        case GW_ENABLEDPOPUP:
            return nullptr;
    }
    // For a top-level window the siblings are the other top-level windows. The list runs front to
    // back, so GW_HWNDNEXT goes towards the bottom of the z-order.
    const auto& list = SiblingsLocked(w);
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return nullptr;
    switch (command) {
        case GW_HWNDFIRST:
            return list.front();
        case GW_HWNDLAST:
            return list.back();
        case GW_HWNDNEXT:
            return it + 1 == list.end() ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return it == list.begin() ? nullptr : *(it - 1);
    }
    return nullptr;
}

HWND GetNextWindow(HWND hwnd, UINT command) {
    return GetWindow(hwnd, command);
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : kDesktop, GW_CHILD);
}

// GA_PARENT reports the desktop for a top-level window, where GetParent gives the owner or null.
// GA_ROOTOWNER climbs to the top-level window and then from owner to owner until an owner no
// longer resolves to a window.
HWND GetAncestor(HWND hwnd, UINT flags) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return nullptr;
    switch (flags) {
        case GA_PARENT:
            return w->parent ? w->parent : kDesktop;
        case GA_ROOT:
            return TopOfLocked(w)->handle;
        case GA_ROOTOWNER: {
            Window* t = TopOfLocked(w);
            while (Window* o = W(t->owner)) t = o;
            return t->handle;
        }
    }
    return nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    if (!parent || parent == hwnd) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    return w && w->parent && IsDescendantLocked(w->parent, parent) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent;
    // An owner is reported for WS_POPUP windows alone; another owned top-level window gives null.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Unlinks the window from one sibling list and puts it at the front of another. Its rect is kept,
// so the same numbers now count from the new parent's origin. Work that goes beyond the window
// records is collected under the lock and done after it.
HWND SetParent(HWND hwnd, HWND parent) {
    if (parent == kDesktop) parent = nullptr;
    HWND old = nullptr;
    bool becameTop = false, leftTop = false;
    ScreenCleanup cleanup;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        Window* p = parent ? W(parent) : nullptr;
        // Refusing a parent that lies below hwnd keeps the tree free of cycles, which the walks up
        // and down it depend on to end.
        if (!w || (parent && !p) || (parent && IsDescendantLocked(parent, hwnd))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // The old place is exposed first, while the window is still linked to the old parent that
        // has to repaint it.
        if (VisibleLocked(w)) ExposeInParentLocked(w, w->rect);
        old = w->parent ? w->parent : kDesktop;
        // The old list must be fetched before w->parent changes, since the parent decides which
        // list the window belongs to.
        auto& from = SiblingsLocked(w);
        from.erase(std::remove(from.begin(), from.end(), hwnd), from.end());
        leftTop = !w->parent;
        w->parent = parent;
        if (p) {
            p->children.insert(p->children.begin(), hwnd);
            // A child has no surface or display announcement of its own. Both are taken off the
            // window here and handed to the cleanup.
            if (leftTop) {
                if (w->surface) cleanup.surfaces.push_back(w->surface);
                w->surface = nullptr;
                if (w->announced) cleanup.announcedGone.push_back(hwnd);
                w->announced = false;
            }
            leftTop = false;
        } else {
            U().topLevels.insert(U().topLevels.begin(), hwnd);
            // A window that still has its surface was top-level before, so WindowCreated is not
            // called for it a second time.
            becameTop = w->surface == nullptr;
        }
        InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
    }
    FinishScreenCleanup(cleanup);
    if (becameTop) WindowCreated(hwnd);
    return old;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> all;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* p = W(parent);
        if (!p) return FALSE;
        // Children are pushed in reverse so that the front one is popped first. For children A and
        // B, where A holds A1, the order is A, A1, B.
        std::vector<HWND> stack(p->children.rbegin(), p->children.rend());
        while (!stack.empty()) {
            HWND h = stack.back();
            stack.pop_back();
            Window* c = W(h);
            if (!c) continue;
            all.push_back(h);
            stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
        }
    }
    // The callbacks run on a copy of the list and without the lock, so they may create, move or
    // destroy windows. IsWindow skips those destroyed meanwhile. A callback that stops the listing
    // still leaves the result TRUE.
    for (HWND h : all)
        if (IsWindow(h) && !proc(h, lParam)) break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> tops;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // The list is copied for the same reason as in EnumChildWindows: a callback may change the
        // z-order or close windows.
        tops = U().topLevels;
    }
    for (HWND h : tops)
        if (IsWindow(h) && !proc(h, lParam)) break;
    return TRUE;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return 0;
    const WNDCLASS& wc = w->cls->wc;
    switch (index) {
        case GCL_STYLE:
            return wc.style;
        case GCLP_HBRBACKGROUND:
            return reinterpret_cast<ULONG_PTR>(wc.hbrBackground);
        case GCLP_HCURSOR:
            return reinterpret_cast<ULONG_PTR>(wc.hCursor);
        case GCLP_HICON:
            return reinterpret_cast<ULONG_PTR>(wc.hIcon);
        case GCLP_WNDPROC:
            return reinterpret_cast<ULONG_PTR>(wc.lpfnWndProc);
    }
    return 0;
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return 0;
    // This is the class record the window points to, not a copy, so a change reaches other windows
    // sharing that record. Nothing is repainted here.
    WNDCLASS& wc = w->cls->wc;
    ULONG_PTR old = 0;
    switch (index) {
        case GCL_STYLE:
            old = wc.style;
            wc.style = static_cast<UINT>(value);
            break;
        case GCLP_HBRBACKGROUND:
            old = reinterpret_cast<ULONG_PTR>(wc.hbrBackground);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(value);
            break;
        case GCLP_HCURSOR:
            old = reinterpret_cast<ULONG_PTR>(wc.hCursor);
            wc.hCursor = reinterpret_cast<HCURSOR>(value);
            break;
        case GCLP_HICON:
            old = reinterpret_cast<ULONG_PTR>(wc.hIcon);
            wc.hIcon = reinterpret_cast<HICON>(value);
            break;
    }
    return old;
}

// ---- Moving and sizing

bool platform_detail::KeepsSizeLimits(DWORD style) {
    // Size limits concern windows with a sizing border that are not children.
    return !(style & WS_CHILD) && (style & WS_THICKFRAME);
}

// Fills in the defaults, then lets the window adjust them through WM_GETMINMAXINFO and returns
// what it left. Call it without U().lock, because the handler runs inside this call.
MINMAXINFO platform_detail::MinMaxOf(HWND hwnd) {
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    MINMAXINFO mm{};
    mm.ptMaxSize = POINT{Width(work), Height(work)};
    mm.ptMaxPosition = POINT{work.left, work.top};
    mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    // The larger of the two applies, so a work area bigger than kMaxSurfaceSide raises the bound.
    mm.ptMaxTrackSize = POINT{std::max<LONG>(Width(work), kMaxSurfaceSide), std::max<LONG>(Height(work), kMaxSurfaceSide)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    return mm;
}


// Works in two locked passes with WM_WINDOWPOSCHANGING between them: the first completes the
// request, the second applies what the window left of it. Showing, notifying and activating follow
// once the lock is released. False means that the window did not exist or was destroyed by its own
// handler.
bool platform_detail::SetWindowPosImpl(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags,
                                       bool fromDisplay) {
    WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        // Parts not being changed get their current values, so the handler sees a complete
        // rectangle. The second pass uses these values without looking at SWP_NOMOVE or SWP_NOSIZE
        // again, so a handler can still move or size the window.
        if (flags & SWP_NOMOVE) {
            wp.x = w->rect.left;
            wp.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = Width(w->rect);
            wp.cy = Height(w->rect);
        }
    }
    // Kept to detect whether the handler altered the position or size.
    WINDOWPOS asked = wp;
    if (!(flags & SWP_NOSENDCHANGING)) SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // A size the window did not take goes back to the display that reported it.
    bool overruled = asked.x != wp.x || asked.y != wp.y || asked.cx != wp.cx || asked.cy != wp.cy;
    bool moved = false, sized = false, reordered = false, top = false, visible = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // The handler may have destroyed the window, so the pointer from the first pass cannot be
        // reused.
        Window* w = W(hwnd);
        if (!w) return false;
        top = !w->parent;
        RECT old = w->rect;
        // Clamping comes before the edges are added up, so x + cx is formed from bounded values.
        wp.x = ClampCoordinate(wp.x);
        wp.y = ClampCoordinate(wp.y);
        wp.cx = ClampExtent(wp.cx);
        wp.cy = ClampExtent(wp.cy);
        RECT now{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
        moved = now.left != old.left || now.top != old.top;
        sized = Width(now) != Width(old) || Height(now) != Height(old);
        visible = VisibleLocked(w);
        if (!(flags & SWP_NOZORDER)) {
            auto& list = SiblingsLocked(w);
            // The copy shows whether the order really changed. Raising a window that is already in
            // front gives an equal list, so by itself it causes no repaint and no
            // WM_WINDOWPOSCHANGED.
            auto before = list;
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
            HWND place = wp.hwndInsertAfter;
            // The style has to be settled before the place is chosen, as the loop below reads it.
            // With topmost T1 and T2 followed by A and B, HWND_TOP for B skips the first two and
            // gives T1, T2, B, A.
            if (top && place == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (top && place == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
            auto pos = list.begin();
            if (place == HWND_BOTTOM) {
                pos = list.end();
            } else if (place == HWND_TOP || place == HWND_TOPMOST || place == HWND_NOTOPMOST) {
                // Top-level windows that are not topmost stay below the topmost ones.
                if (top && !(w->exStyle & WS_EX_TOPMOST))
                    while (pos != list.end() && W(*pos) && (W(*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
            } else {
                auto it = std::find(list.begin(), list.end(), place);
                // The window goes directly behind the one named. If that one is not a sibling, it
                // goes to the front.
                pos = it == list.end() ? list.begin() : it + 1;
            }
            list.insert(pos, hwnd);
            reordered = list != before;
        }
        w->rect = now;
        // normalRect keeps the last rectangle from the normal state, so the size of a maximized or
        // minimized window does not overwrite it.
        if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = now;
        // The surface is brought up to the new size before anything is invalidated for drawing.
        if (top && sized) EnsureSurfaceLocked(w);
        if (visible && !(flags & SWP_NOREDRAW) && (moved || sized || reordered)) {
            // A top-level window has a surface of its own, so a mere move or new z-order needs no
            // repaint. A child has to be drawn again in its parent's picture.
            if (top) {
                if (sized) InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
            } else {
                // A move uncovers its old place; a new z-order may put siblings above it.
                if (moved || sized || reordered) ExposeInParentLocked(w, old);
                InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
            }
        }
    }
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    // A change reported by the display is not sent back to it unless the window overruled it. If
    // the display reports a width of 300 and the handler makes it 400, the display is told; if the
    // handler accepts 300, it is not.
    if (top && (fromDisplay ? overruled : (moved || sized || reordered))) NotifyChanged(hwnd);
    if (moved || sized || reordered) {
        SyncNativeChildren();
        // The message says what really changed: after a pure move SWP_NOSIZE is set, even if the
        // caller passed a size equal to the old one.
        wp.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
        SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    }
    // Activation goes with a z-order request on a visible top-level window. Calls with a show or
    // hide flag are left out, as ShowWindow has dealt with them above.
    if (top && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_SHOWWINDOW)) && !(flags & SWP_NOZORDER) &&
        IsWindowVisible(hwnd))
        SetActiveWindow(hwnd);
    return true;
}

// Shared with input.cpp: the display moved or resized a top-level window.
void MoveFromDisplay(HWND hwnd, const RECT& rect) {
    // The last argument marks the display as the source, which keeps its own report from being
    // echoed. Z-order and activation stay as they are.
    SetWindowPosImpl(hwnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOZORDER | SWP_NOACTIVATE,
                     true);
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    return SetWindowPosImpl(hwnd, after, x, y, cx, cy, flags, false) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // Without repaint the invalidation is left out, but the window still gets its position
    // messages.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
    // The zeros are ignored because of the two flags. SWP_NOACTIVATE is absent, so a visible
    // top-level window is activated as well.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
