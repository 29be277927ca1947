// Update regions: what of a window is due to be painted, and in which order the paint list is served.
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

namespace platform_detail {

// hasUpdate mirrors membership in the queue's paint list, so a handle is listed at most once and
// keeps its place when more is invalidated. The caller holds the U() lock, as for the other Locked
// functions here.
void AddToPaintListLocked(Window* w) {
    if (w->hasUpdate) return;
    w->hasUpdate = true;
    w->queue->paint.push_back(w->handle);
    w->queue->Wake();
}

void DropFromPaintListLocked(Window* w) {
    if (!w->hasUpdate) return;
    w->hasUpdate = false;
    auto& paint = w->queue->paint;
    paint.erase(std::remove(paint.begin(), paint.end(), w->handle), paint.end());
}

// `area` is in client coordinates of `w`. It is clipped to the client area and joined to what is
// already due.
void InvalidateLocked(Window* w, const Region& area, bool erase, Children children) {
    if (!VisibleLocked(w)) return;
    Region r = area.Intersect(ClientRectOf(*w));
    if (r.Empty()) {
        // Only the scroll bars were covered: a paint draws them again.
        if (HasNonClient(*w) && !area.Intersect(WindowAreaOf(*w)).Empty()) {
            w->internalPaint = true;
            AddToPaintListLocked(w);
        }
        return;
    }
    w->update = Region::Combine(w->update, r, Region::Op::Or);
    // Only ever set here: a later invalidation without erase does not cancel an erase already
    // asked for.
    if (erase) w->erasePending = true;
    AddToPaintListLocked(w);
    // By default a parent with WS_CLIPCHILDREN keeps the update to itself; Children::All goes down
    // regardless of the style.
    if (children == Children::None || (children == Children::Default && (w->style & WS_CLIPCHILDREN))) return;
    for (HWND ch : w->children) {
        Window* c = W(ch);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        // Starts from the clipped part and shifts it into the child's coordinates. For a child at
        // (10, 20), the area 0,0..50,50 becomes -10,-20..40,30, and the call clips that to
        // 0,0..40,30.
        Region cr = r;
        cr.Offset(-c->rect.left, -c->rect.top);
        InvalidateLocked(c, cr, erase, children);
    }
}

void ValidateLocked(Window* w, const Region* area, Children children) {
    if (area) {
        w->update = Region::Combine(w->update, area->Intersect(ClientRectOf(*w)), Region::Op::Diff);
    } else {
        // Validating the whole window also ends a pending internal paint.
        w->update = Region();
        w->internalPaint = false;
    }
    // The window leaves the paint list only when neither an area nor an internal paint is
    // outstanding.
    if (w->update.Empty()) {
        w->erasePending = false;
        if (!w->internalPaint) DropFromPaintListLocked(w);
    }
    if (children != Children::All) return;
    for (HWND ch : w->children) {
        Window* c = W(ch);
        if (!c) continue;
        if (area) {
            Region cr = *area;
            cr.Offset(-c->rect.left, -c->rect.top);
            ValidateLocked(c, &cr, children);
        } else {
            ValidateLocked(c, nullptr, children);
        }
    }
}

// `rect` is in the parent's client coordinates. The parent is invalidated without its children
// because the loop handles the siblings itself, leaving out `w`.
void ExposeInParentLocked(Window* w, const RECT& rect) {
    Window* parent = w->parent ? W(w->parent) : nullptr;
    if (!parent) return;
    Region area = RectRegion(rect);
    InvalidateLocked(parent, area, true, Children::None);
    for (HWND sh : parent->children) {
        Window* s = W(sh);
        if (!s || s == w || !(s->style & WS_VISIBLE)) continue;
        Region sr = area;
        sr.Offset(-s->rect.left, -s->rect.top);
        InvalidateLocked(s, sr, true, Children::Default);
    }
}

}  // namespace platform_detail

HWND platform_detail::NextPaintWindowLocked(ThreadQueue& q, HWND filter, bool (*matches)(HWND, HWND)) {
    // Picks a window without taking it off the list; validating does that.
    for (HWND hwnd : q.paint) {
        if (!matches(hwnd, filter)) continue;
        Window* w = W(hwnd);
        if (!w) continue;
        // A parent that is due paints first: it may draw over its children.
        bool parentDue = false;
        // Looks at ancestors of any depth, but only those in the same queue that pass the filter.
        // Otherwise a caller filtering for a child would get nothing as long as its parent is due.
        for (Window* a = w->parent ? W(w->parent) : nullptr; a && !parentDue; a = a->parent ? W(a->parent) : nullptr)
            parentDue = a->hasUpdate && a->queue.get() == &q && matches(a->handle, filter);
        if (!parentDue) return hwnd;
    }
    return nullptr;
}

// ---- Update regions

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    Region area;
    bool whole = !rect && !region;
    // A region takes precedence over a rectangle; with neither, the whole client area is meant,
    // which can be computed only once the window is found under the lock.
    if (region)
        area = FromHrgn(region);
    else if (rect)
        area = RectRegion(*rect);
    Children children =
        (flags & RDW_ALLCHILDREN) ? Children::All : (flags & RDW_NOCHILDREN) ? Children::None : Children::Default;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (whole) area = RectRegion(ClientRectOf(*w));
        if (flags & RDW_INVALIDATE) InvalidateLocked(w, area, (flags & RDW_ERASE) != 0, children);
        if ((flags & RDW_INTERNALPAINT) && VisibleLocked(w)) {
            w->internalPaint = true;
            AddToPaintListLocked(w);
        }
        if (flags & RDW_VALIDATE) {
            // Null rather than the full area, so that a pending internal paint ends as well.
            // Children are validated only with RDW_ALLCHILDREN.
            ValidateLocked(w, whole ? nullptr : &area, children == Children::All ? children : Children::None);
            if (flags & RDW_NOERASE) w->erasePending = false;
        }
        if (flags & RDW_NOINTERNALPAINT) {
            w->internalPaint = false;
            if (w->update.Empty()) DropFromPaintListLocked(w);
        }
    }
    // Outside the lock: a window procedure run from here may call InvalidateRect, which takes the
    // same non-recursive mutex.
    if (flags & (RDW_ERASENOW | RDW_UPDATENOW)) EraseNow(hwnd);
    if (flags & RDW_UPDATENOW) PaintTree(hwnd, children != Children::None);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    // A null region means the whole window, as a null rectangle does.
    if (!region) return InvalidateRect(hwnd, nullptr, erase);
    return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    // Before taking the lock, which EraseNow must not find held by this thread.
    if (erase) EraseNow(hwnd);
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w || w->update.Empty()) {
        if (rect) *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // The bounding box, which can cover more than the region itself; GetUpdateRgn gives the exact
    // shape.
    if (rect) *rect = w->update.Bounds();
    return TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    if (!region) return ERROR;
    if (erase) EraseNow(hwnd);
    Region copy;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return ERROR;
        // Copied under the lock and converted after it. An empty update region is written too, so
        // the caller's region does not keep old contents.
        copy = w->update;
    }
    ToHrgn(copy, region);
    return copy.Type();
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    PaintTree(hwnd, true);
    return TRUE;
}
