// Geometry, z-order, showing and painting: window rectangles, update regions, window DCs on the
// top-level window's retained surface, DefWindowProc, and what the display backend is told.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/base/gbk.h"
#include "platform/gdi/surface.h"
#include "platform/user/backend.h"
#include "platform/user/internal.h"
#include "platform/user/window_state.h"

using namespace platform_detail;
using gdi::Region;

namespace {

// The current backend, or null while there is none. Calls into it go through a BackendRef, which
// counts them.
std::atomic<DisplayBackend*> g_backend{nullptr};
// Number of BackendRef objects alive. SetDisplayBackend spins until it reads 0, so a reference
// must be short-lived and must not be held by the thread that swaps the backend.
std::atomic<int> g_backendCalls{0};

// Stands for the screen and has no Window behind it, so functions that accept it compare against
// it before any lookup. Top-level windows store a null parent, not this handle.
const HWND kDesktop = reinterpret_cast<HWND>(uintptr_t{1} << 32);

// What a window DC draws on. The surface is kept with its own reference because the top-level
// window may be resized or destroyed while the DC is out; comparing it with the window's current
// surface later tells whether the pixels still matter.
struct WindowDc {
    HWND window;
    HWND top;
    cairo_surface_t* surface;  // referenced
    DWORD thread;              // that asked for it
};
// How many window DCs are out, so a message loop with none skips looking.
std::atomic<int> g_openDcs{0};
// Window DCs handed out and not yet released (under the lock).
std::unordered_map<HDC, WindowDc>& WindowDcs() {
    // Allocated once and never deleted, so the map is still there for DCs released while the
    // process shuts down.
    static auto* dcs = new std::unordered_map<HDC, WindowDc>;
    return *dcs;
}

LONG Width(const RECT& r) {
    return r.right - r.left;
}
LONG Height(const RECT& r) {
    return r.bottom - r.top;
}
Region RectRegion(const RECT& r) {
    return Region::FromRect(r.left, r.top, r.right, r.bottom);
}
// The client area is the whole window rectangle moved to (0, 0): no caption or border is taken
// off. The coordinate functions below depend on this, as they treat the window's corner as its
// client origin.
RECT ClientRectOf(const Window& w) {
    return RECT{0, 0, Width(w.rect), Height(w.rect)};
}
// Left and top belong to the rectangle, right and bottom do not, so neighbouring windows never
// both claim a pixel.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Rebuilds the region from its rectangles; an empty one gives an empty Region.
Region FromHrgn(HRGN hrgn) {
    Region r;
    for (const RECT& rect : GetRegionRects(hrgn)) r = Region::Combine(r, RectRegion(rect), Region::Op::Or);
    return r;
}

// Replaces the contents of `hrgn` with `region`.
void ToHrgn(const Region& region, HRGN hrgn) {
    // Emptied first, since the loop only adds. Each part is combined in and then deleted, as
    // CombineRgn does not take it over.
    SetRectRgn(hrgn, 0, 0, 0, 0);
    for (const RECT& rect : region.Rects()) {
        HRGN part = CreateRectRgnIndirect(&rect);
        CombineRgn(hrgn, hrgn, part, RGN_OR);
        DeleteObject(part);
    }
}

// ---- Under the lock

Window* W(HWND hwnd) {
    // The pointer carries no ownership, so it may be used only while the lock is held. After the
    // lock was dropped, or a message was sent, the handle has to be looked up again.
    return FindWindowLocked(hwnd).get();
}

// A window counts as visible only if it and each of its ancestors have WS_VISIBLE. A child of a
// hidden parent therefore collects no updates, even with its own bit set.
bool VisibleLocked(const Window* w) {
    for (; w; w = w->parent ? W(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

// The window's client origin inside its top-level window's surface.
POINT OffsetInTopLocked(const Window* w) {
    // Adds up the positions of the window and its ancestors, stopping before the top-level window
    // because that one's rectangle is in screen coordinates. A child at (10, 20) in a panel at (5,
    // 30) gives (15, 50).
    POINT p{0, 0};
    for (; w && w->parent; w = W(w->parent)) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

// The offset in the top-level window plus that window's place on the screen: (15, 50) inside a
// window at (100, 100) is (115, 150).
POINT ScreenOriginLocked(const Window* w) {
    POINT p = OffsetInTopLocked(w);
    if (const Window* top = TopOfLocked(const_cast<Window*>(w))) {
        p.x += top->rect.left;
        p.y += top->rect.top;
    }
    return p;
}

// The live list that holds the window, front-most first. Callers change it in place, so the
// reference must not outlive the lock or an insertion of new windows by someone else.
std::vector<HWND>& SiblingsLocked(const Window* w) {
    if (w->parent)
        if (Window* p = W(w->parent)) return p->children;
    return U().topLevels;
}

// What of the window can be drawn on, in its client coordinates.
Region VisibleRegionLocked(const Window* w, bool clipChildren, bool clipSiblings) {
    if (!VisibleLocked(w)) return Region();
    // The region begins as the full client area and only shrinks: first by the visible children,
    // then at each level upwards by the siblings in front and by the parent's bounds.
    Region r = RectRegion(ClientRectOf(*w));
    if (clipChildren) {
        for (HWND ch : w->children) {
            Window* c = W(ch);
            if (c && (c->style & WS_VISIBLE)) r = Region::Combine(r, RectRegion(c->rect), Region::Op::Diff);
        }
    }
    const Window* node = w;
    LONG ox = 0, oy = 0;  // the node's client origin in w's coordinates
    bool first = true;
    // Walks to the top-level window while keeping everything in w's coordinates. `ox, oy` is where
    // the current node's origin lies, so the parent's origin is that minus the node's position.
    while (node->parent) {
        Window* parent = W(node->parent);
        if (!parent) break;
        LONG px = ox - node->rect.left, py = oy - node->rect.top;
        // The caller decides about siblings for the window itself; each ancestor follows its own
        // WS_CLIPSIBLINGS.
        bool siblings = first ? clipSiblings : (node->style & WS_CLIPSIBLINGS) != 0;
        if (siblings) {
            for (HWND sh : parent->children) {
                if (sh == node->handle) break;  // the rest are below
                Window* s = W(sh);
                if (!s || !(s->style & WS_VISIBLE)) continue;
                Region sr = RectRegion(s->rect);
                // Sibling rectangles are in the parent's coordinates, so adding the parent's
                // origin brings them into w's.
                sr.Offset(px, py);
                r = Region::Combine(r, sr, Region::Op::Diff);
            }
        }
        // For w at (10, 20) in a parent of 100 by 80, px and py are -10 and -20, and the cut is
        // (-10, -20, 90, 60) in w's coordinates.
        r = r.Intersect(RECT{px, py, px + Width(parent->rect), py + Height(parent->rect)});
        node = parent;
        ox = px;
        oy = py;
        first = false;
    }
    return r;
}

// `hasUpdate` mirrors membership in the queue's paint list, so a window is listed at most once.
// Waking the queue lets the owning thread notice that there is something to paint.
void AddToPaintListLocked(Window* w) {
    if (w->hasUpdate) return;
    w->hasUpdate = true;
    w->queue->paint.push_back(w->handle);
    w->queue->Wake();
}

// The flag and the list entry must go together; a flag left set would keep AddToPaintListLocked
// from ever listing the window again.
void DropFromPaintListLocked(Window* w) {
    if (!w->hasUpdate) return;
    w->hasUpdate = false;
    auto& paint = w->queue->paint;
    paint.erase(std::remove(paint.begin(), paint.end(), w->handle), paint.end());
}

// How far an invalidation reaches: Default goes into children unless the window has
// WS_CLIPCHILDREN, All goes into them regardless, None stays with the window.
enum class Children { Default, All, None };

// `area` is in the window's client coordinates. Hidden windows and areas that fall outside the
// client area leave no trace, neither an update nor an entry in the paint list.
void InvalidateLocked(Window* w, const Region& area, bool erase, Children children) {
    if (!VisibleLocked(w)) return;
    Region r = area.Intersect(ClientRectOf(*w));
    if (r.Empty()) return;
    w->update = Region::Combine(w->update, r, Region::Op::Or);
    // Only ever switched on here: a later invalidation without erase does not cancel an erase that
    // is already due.
    if (erase) w->erasePending = true;
    AddToPaintListLocked(w);
    // The recursion passes the same mode on, so under Default each child decides by its own
    // WS_CLIPCHILDREN whether its children follow.
    if (children == Children::None || (children == Children::Default && (w->style & WS_CLIPCHILDREN))) return;
    for (HWND ch : w->children) {
        Window* c = W(ch);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        Region cr = r;
        // From parent to child coordinates. An area (0, 0, 50, 50) over a child at (30, 30)
        // becomes (-30, -30, 20, 20), which the recursion cuts to (0, 0, 20, 20).
        cr.Offset(-c->rect.left, -c->rect.top);
        InvalidateLocked(c, cr, erase, children);
    }
}

// A null `area` means the whole window. An area only takes its part away and leaves a pending
// internal paint alone.
void ValidateLocked(Window* w, const Region* area, Children children) {
    if (area) {
        w->update = Region::Combine(w->update, area->Intersect(ClientRectOf(*w)), Region::Op::Diff);
    } else {
        // Validating the whole window also ends a pending internal paint.
        w->update = Region();
        w->internalPaint = false;
    }
    // Once nothing is left to paint, an erase has no area either. The window stays listed while an
    // internal paint is still due.
    if (w->update.Empty()) {
        w->erasePending = false;
        if (!w->internalPaint) DropFromPaintListLocked(w);
    }
    // Validation goes into children only for All, unlike invalidation, where Default can reach
    // them too.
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

// The area a child covers (parent coordinates) must be drawn again by the parent and the siblings
// under it: after it was hidden, moved or destroyed.
void ExposeInParentLocked(Window* w, const RECT& rect) {
    // Top-level windows have no parent here and end at once; each has a surface of its own, so
    // hiding one damages no other.
    Window* parent = w->parent ? W(w->parent) : nullptr;
    if (!parent) return;
    Region area = RectRegion(rect);
    // None, because the children are visited one by one below: the window itself must be left out
    // and each sibling needs the area in its own coordinates.
    InvalidateLocked(parent, area, true, Children::None);
    for (HWND sh : parent->children) {
        Window* s = W(sh);
        // Z-order is not looked at: each visible sibling that the area touches is invalidated.
        if (!s || s == w || !(s->style & WS_VISIBLE)) continue;
        Region sr = area;
        sr.Offset(-s->rect.left, -s->rect.top);
        InvalidateLocked(s, sr, true, Children::Default);
    }
}

// Makes the top-level window's surface match its size. Sides are clamped to 1..kMaxSurfaceSide, so
// an empty window still has one pixel to draw on. All child windows draw on this same surface.
void EnsureSurfaceLocked(Window* top) {
    int w = std::clamp<LONG>(Width(top->rect), 1, kMaxSurfaceSide);
    int h = std::clamp<LONG>(Height(top->rect), 1, kMaxSurfaceSide);
    if (top->surface && cairo_image_surface_get_width(top->surface) == w &&
        cairo_image_surface_get_height(top->surface) == h)
        return;
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (top->surface) {
        // Keeps what was drawn where it still fits; the rest is painted again.
        cairo_t* cr = cairo_create(fresh);
        cairo_set_source_surface(cr, top->surface, 0, 0);
        // SOURCE replaces the pixels instead of blending them with the fresh surface.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Drops the window's reference only. DCs handed out earlier hold their own and go on
        // drawing on the old surface, which is then no longer presented.
        cairo_surface_destroy(top->surface);
    }
    top->surface = fresh;
}

// A copy that can be used after the lock is released. The title is stored in GBK and handed to the
// backend as UTF-8.
DisplayWindowInfo InfoLocked(const Window* w) {
    DisplayWindowInfo info;
    info.window = w->handle;
    info.owner = w->owner;
    info.screenRect = w->rect;
    info.style = w->style;
    info.exStyle = w->exStyle;
    info.visible = (w->style & WS_VISIBLE) != 0;
    info.titleUtf8 = GbkToUtf8(w->text);
    return info;
}

// ---- Outside the lock

void NotifyChanged(HWND hwnd) {
    // The backend reference is taken first and the lock only for the copy; the backend is called
    // without the lock, so it may call back into the window functions.
    BackendRef backend;
    if (!backend) return;
    DisplayWindowInfo info;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        // Only top-level windows that were announced with TopLevelCreated are reported; the
        // backend knows nothing of the others.
        if (!w || w->parent || !w->announced) return;
        info = InfoLocked(w);
    }
    backend->TopLevelChanged(info);
}

// Takes the surface from the caller rather than from the window, so it needs no lock; the caller
// must hold a reference for the duration of the call.
void Present(HWND top, cairo_surface_t* surface, const RECT& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    BackendRef backend;
    if (backend) {
        // Cairo may still have drawing pending; the flush makes the pixel data complete before the
        // backend reads it.
        cairo_surface_flush(surface);
        backend->Present(top, surface, rect);
    }
}

// A DC on the window's part of its top-level surface, limited to `limit` (client coordinates) when
// given. Null for a bad handle.
HDC MakeWindowDc(HWND hwnd, const Region* limit, bool clipChildren, bool clipSiblings) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Window* top = TopOfLocked(w);
    // The surface must exist and have the right size before its width and height are used to cut
    // the DC's area.
    EnsureSurfaceLocked(top);
    POINT off = OffsetInTopLocked(w);
    int sw = cairo_image_surface_get_width(top->surface), sh = cairo_image_surface_get_height(top->surface);
    // The DC's area is the window's, cut to the surface; a window partly outside keeps its client
    // origin through the viewport.
    LONG left = std::clamp<LONG>(off.x, 0, sw), topY = std::clamp<LONG>(off.y, 0, sh);
    // A child 50 wide at x = -10 gets left = 0 and right = 40, so the DC covers only the 40 pixels
    // that lie on the surface.
    LONG right = std::clamp<LONG>(off.x + Width(w->rect), left, sw);
    LONG bottom = std::clamp<LONG>(off.y + Height(w->rect), topY, sh);
    HDC dc = CreateSurfaceDC(top->surface, left, topY, right - left, bottom - topY);
    if (!dc) return nullptr;
    // In that example dx is -10: the viewport moves left by 10, and client x = 10 lands on the
    // DC's first column.
    LONG dx = off.x - left, dy = off.y - topY;
    if (dx || dy) SetViewportOrgEx(dc, dx, dy, nullptr);
    Region visible = VisibleRegionLocked(w, clipChildren, clipSiblings);
    if (limit) visible = Region::Combine(visible, *limit, Region::Op::And);
    // The visible region was built in client coordinates; the same shift turns it into the DC's
    // device coordinates.
    visible.Offset(dx, dy);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ToHrgn(visible, rgn);
    SetSurfaceDCVisibleRegion(dc, rgn);
    DeleteObject(rgn);
    // The entry takes its own surface reference, which ReleaseDC gives back. Its presence in the
    // map is also how ReleaseDC tells a window DC from a screen DC.
    WindowDcs()[dc] = WindowDc{hwnd, top->handle, cairo_surface_reference(top->surface), GetCurrentThreadId()};
    g_openDcs.fetch_add(1, std::memory_order_relaxed);
    return dc;
}

bool ClipChildrenOf(HWND hwnd) {
    return (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CLIPCHILDREN) != 0;
}
bool ClipSiblingsOf(HWND hwnd) {
    return (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CLIPSIBLINGS) != 0;
}

// Sends WM_ERASEBKGND now if an erase is pending; the DC is clipped to the update region.
void EraseNow(HWND hwnd) {
    // The flag is cleared before the message goes out, so an erase asked for again from within it
    // is not sent twice. The update region stays, since WM_PAINT still has to draw that area.
    Region area;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w || !w->erasePending) return;
        w->erasePending = false;
        area = w->update;
    }
    HDC dc = MakeWindowDc(hwnd, &area, ClipChildrenOf(hwnd), ClipSiblingsOf(hwnd));
    if (!dc) return;
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // Releasing the DC also presents what the erase drew.
    ReleaseDC(hwnd, dc);
}

// Paints the window before its children, sending WM_PAINT directly instead of waiting for the
// message loop. The children are copied under the lock, and a child destroyed by a paint handler
// is simply not found when its turn comes.
void PaintTree(HWND hwnd, bool children) {
    bool due = false;
    std::vector<HWND> kids;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return;
        due = w->hasUpdate;
        if (children) kids = w->children;
    }
    if (due) SendMessage(hwnd, WM_PAINT, 0, 0);
    for (HWND kid : kids) PaintTree(kid, true);
}

bool SetWindowPosImpl(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags, bool fromDisplay);
BOOL HideWindow(HWND hwnd, bool notify, bool top);

}  // namespace

// ---- The display seam

BackendRef::BackendRef() {
    // Counted before the pointer is read. The other way round, a thread could hold the old backend
    // without yet being counted.
    g_backendCalls.fetch_add(1, std::memory_order_acq_rel);
    m_backend = g_backend.load(std::memory_order_acquire);
}

BackendRef::~BackendRef() {
    g_backendCalls.fetch_sub(1, std::memory_order_acq_rel);
}

// Swaps the backend and brings the new one up to date: it learns of each announced window, its
// pixels, the cursor and the pointer grab. Null only detaches the old one.
void SetDisplayBackend(DisplayBackend* backend) {
    g_backend.store(backend, std::memory_order_release);
    // Calls still running into the old backend end before its owner may free it.
    while (g_backendCalls.load(std::memory_order_acquire) != 0) sched_yield();
    if (!backend) return;
    struct Known {
        DisplayWindowInfo info;
        cairo_surface_t* surface;
    };
    // The new backend is called after the lock is gone, so the state is copied first and each
    // surface gets a reference that keeps it alive until it was presented.
    std::vector<Known> known;
    HCURSOR cursor;
    HWND grab = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        cursor = U().cursor;
        // The grab is reported for the top-level window, as the backend does not know child
        // windows.
        if (Window* c = W(U().capture)) grab = TopOfLocked(c)->handle;
        for (HWND hwnd : U().topLevels) {
            Window* w = W(hwnd);
            if (!w || !w->announced) continue;
            // Done before the info is taken, so that the surface presented below has the window's
            // current size.
            EnsureSurfaceLocked(w);
            known.push_back(Known{InfoLocked(w), cairo_surface_reference(w->surface)});
        }
    }
    for (auto& k : known) {
        // A window has to be created at the backend before its pixels can be presented for it.
        backend->TopLevelCreated(k.info);
        Present(k.info.window, k.surface,
                RECT{0, 0, cairo_image_surface_get_width(k.surface), cairo_image_surface_get_height(k.surface)});
        cairo_surface_destroy(k.surface);
    }
    if (cursor) backend->SetCursorShape(cursor);
    if (grab) backend->SetPointerGrab(grab);
}

// A plain read that is not counted, so it does not hold up a swap of the backend as a BackendRef
// does.
DisplayBackend* GetDisplayBackend() {
    return g_backend.load(std::memory_order_acquire);
}

// Gives a top-level window its surface and announces it. SetParent calls this too, for a child
// that became top-level.
void platform_detail::WindowCreated(HWND hwnd) {
    DisplayWindowInfo info;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w || w->parent) return;
        EnsureSurfaceLocked(w);
        // Recorded even without a backend: SetDisplayBackend uses the flag to decide which windows
        // a later backend is told about.
        w->announced = true;
        info = InfoLocked(w);
    }
    // The reference lives until the end of the if statement and so covers the call.
    if (BackendRef backend; backend) backend->TopLevelCreated(info);
}

// Runs while the window is still valid and may send messages, so it takes the lock only for short
// steps. What has to happen under the lock once the window goes is left to WindowGoneLocked.
void platform_detail::WindowDestroying(HWND hwnd) {
    // Owned windows of this thread go first.
    std::vector<HWND> owned;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        for (HWND top : U().topLevels) {
            Window* o = W(top);
            if (o && o->owner == hwnd && !o->destroying) {
                // A window can be destroyed only by its own thread, so owned windows of other
                // threads merely lose their owner.
                if (o->threadId == GetCurrentThreadId())
                    owned.push_back(top);
                else
                    o->owner = nullptr;
            }
        }
    }
    // Outside the lock, because DestroyWindow runs window procedures.
    for (HWND o : owned) DestroyWindow(o);
    // Hidden first (without WM_SHOWWINDOW, as Win32 does), so the parent repaints what it covered
    // and the activation moves on.
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE) HideWindow(hwnd, false, GetAncestor(hwnd, GA_ROOT) == hwnd);
    // Capture held by a descendant is given up as well, not just the window's own.
    if (GetCapture() && IsChild(hwnd, GetCapture())) ReleaseCapture();
    if (GetCapture() == hwnd) ReleaseCapture();
    HWND focus = GetFocus();
    // When the focus is inside the window that goes, a child hands it to its parent; a top-level
    // window leaves no focus.
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
        HWND parent = GetParent(hwnd);
        SetFocus((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && parent ? parent : nullptr);
    }
    if (GetActiveWindow() == hwnd) SetActiveWindow(nullptr);
}

// Removes the remaining traces of the window from the shared state. Needs the lock; surfaces and
// backend notices are only collected in `cleanup`, for FinishScreenCleanup to deal with after the
// lock was released.
void platform_detail::WindowGoneLocked(Window& window, ScreenCleanup& cleanup) {
    HWND hwnd = window.handle;
    auto& tops = U().topLevels;
    tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
    if (window.surface) {
        // The window's surface reference moves to the cleanup list, so the window no longer owns
        // it.
        cleanup.surfaces.push_back(window.surface);
        window.surface = nullptr;
    }
    if (window.announced) cleanup.announcedGone.push_back(hwnd);
    window.announced = false;
    if (U().capture == hwnd) U().capture = nullptr;
    if (U().foreground == hwnd) U().foreground = nullptr;
    if (U().mouseWindow == hwnd) U().mouseWindow = nullptr;
    // All queues are searched, as another thread's queue may name this window too.
    for (auto& [id, q] : U().queues) {
        if (q->focus == hwnd) q->focus = nullptr;
        if (q->active == hwnd) q->active = nullptr;
        if (q->tracked == hwnd) q->tracked = nullptr;
        if (q->hasCaret && q->caret.window == hwnd) q->hasCaret = false;
    }
    // Owners that still point here are cleared, so no window keeps a dead handle as its owner.
    for (HWND top : tops)
        if (Window* o = W(top); o && o->owner == hwnd) o->owner = nullptr;
}

// Call without the lock. The backend hears that a window is gone before its surface is dropped,
// and the list is reset so that a second call does nothing.
void platform_detail::FinishScreenCleanup(ScreenCleanup& cleanup) {
    BackendRef backend;
    if (backend)
        for (HWND hwnd : cleanup.announcedGone) backend->TopLevelDestroyed(hwnd);
    for (cairo_surface_t* s : cleanup.surfaces) cairo_surface_destroy(s);
    cleanup = ScreenCleanup{};
}

// Only picks a window and leaves it in the list. It stays there until BeginPaint or a validation
// takes it out, so a handler that does neither is asked again.
HWND platform_detail::NextPaintWindowLocked(ThreadQueue& q, HWND filter, bool (*matches)(HWND, HWND)) {
    for (HWND hwnd : q.paint) {
        if (!matches(hwnd, filter)) continue;
        Window* w = W(hwnd);
        if (!w) continue;
        // A parent that is due paints first: it may draw over its children.
        bool parentDue = false;
        for (Window* a = w->parent ? W(w->parent) : nullptr; a && !parentDue; a = a->parent ? W(a->parent) : nullptr)
            parentDue = a->hasUpdate && a->queue.get() == &q && matches(a->handle, filter);
        // A skipped window does not stall the queue: the ancestor that held it back has
        // `hasUpdate` set on the same queue, so it is in this list too and is found by the same
        // loop.
        if (!parentDue) return hwnd;
    }
    return nullptr;
}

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
    // With the client origin at the window's corner, this is also the screen position of the
    // window itself.
    POINT o = ScreenOriginLocked(w);
    *rect = RECT{o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return FALSE;
    // For the screen, client and window rectangle are the same.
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
    // Null is accepted as the screen, so that MapWindowPoints can convert to and from screen
    // coordinates.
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

// Converts by the difference of the two origins. From a window at (100, 50) to one at (30, 20) the
// shift is (70, 30), and (5, 5) becomes (75, 35).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a, b;
    if (!OriginOf(from, &a) || !OriginOf(to, &b)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is packed into two 16-bit halves. Two windows with the same origin also give 0, so
    // 0 alone does not prove a failure.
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
    // Children are stored front-most first, so the first hit is the one in front, and the search
    // never returns to a sibling behind it.
    for (HWND ch : parent->children) {
        Window* c = W(ch);
        if (!c || !(c->style & WS_VISIBLE) || !Contains(c->rect, point)) continue;
        if (std::find(excluded.begin(), excluded.end(), ch) != excluded.end()) continue;
        // A disabled child does not let the point through to siblings behind it; the parent gets
        // it.
        if (c->style & WS_DISABLED) return parent->handle;
        return DeepestLocked(c, POINT{point.x - c->rect.left, point.y - c->rect.top}, excluded);
    }
    return parent->handle;
}
}  // namespace

// Shared with input.cpp: the window under a screen point inside `top` (all top-level windows when
// null), asking windows of this thread for their hit code. Null when nothing is there.
HWND HitTestScreenPoint(HWND top, POINT screen, LRESULT* hitCode) {
    // Each round finds the front-most candidate under the lock and asks it without the lock. If it
    // answers HTTRANSPARENT it joins this list and the search starts again, now finding what lies
    // behind it.
    std::vector<HWND> excluded;
    // The bound ends the search after 32 windows in a row called themselves transparent; the
    // result is then null.
    for (int round = 0; round < 32; ++round) {
        HWND found = nullptr;
        DWORD thread = 0;
        {
            std::lock_guard<std::mutex> guard(U().lock);
            for (HWND t : U().topLevels) {
                if (top && t != top) continue;
                Window* w = W(t);
                if (!w || !(w->style & WS_VISIBLE) || !Contains(w->rect, screen)) continue;
                if (std::find(excluded.begin(), excluded.end(), t) != excluded.end()) continue;
                found = DeepestLocked(w, POINT{screen.x - w->rect.left, screen.y - w->rect.top}, excluded);
                break;
            }
            if (Window* f = W(found)) thread = f->threadId;
        }
        if (!found) return nullptr;
        // A window of another thread is not asked and counts as HTCLIENT, so the search does not
        // wait for a thread that may be busy.
        LRESULT hit = HTCLIENT;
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

// Looks at direct children only, front-most first, and sends no messages. A point outside the
// parent gives null; one inside that hits no accepted child gives the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* p = W(parent);
    if (!p || !Contains(ClientRectOf(*p), point)) return nullptr;
    for (HWND ch : p->children) {
        Window* c = W(ch);
        if (!c || !Contains(c->rect, point)) continue;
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
    // The screen's only relation is GW_CHILD, the front-most top-level window; the other commands
    // give null.
    if (hwnd == kDesktop) {
        if (command == GW_CHILD) return U().topLevels.empty() ? nullptr : U().topLevels.front();
        return nullptr;
    }
    Window* w = W(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // These commands need no sibling list; the ones after it do.
    switch (command) {
        case GW_OWNER:
            return w->owner;
        case GW_CHILD:
            return w->children.empty() ? nullptr : w->children.front();
        case GW_ENABLEDPOPUP:
            return nullptr;
    }
    // Front-most first, so GW_HWNDFIRST is the window on top and GW_HWNDNEXT the one just behind
    // `hwnd`.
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

HWND GetAncestor(HWND hwnd, UINT flags) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return nullptr;
    switch (flags) {
        case GA_PARENT:
            // The internal null parent of a top-level window is shown to callers as the desktop
            // handle.
            return w->parent ? w->parent : kDesktop;
        case GA_ROOT:
            return TopOfLocked(w)->handle;
        case GA_ROOTOWNER: {
            // Climbs to the top-level window first and then along the owners until one has none.
            Window* t = TopOfLocked(w);
            while (Window* o = W(t->owner)) t = o;
            return t->handle;
        }
    }
    return nullptr;
}

// The test begins at the window's parent, so a window is not its own child, and a top-level window
// is a child of nothing.
BOOL IsChild(HWND parent, HWND hwnd) {
    if (!parent || parent == hwnd) return FALSE;
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    return w && w->parent && IsDescendantLocked(w->parent, parent) ? TRUE : FALSE;
}

// A child yields its parent, a popup its owner, and another top-level window null. Code that wants
// only a real parent therefore tests WS_CHILD as well.
HWND GetParent(HWND hwnd) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves the window between sibling lists and, when it crosses the line between child and
// top-level, gives up or gains its surface and its backend window. The rectangle keeps its
// numbers, which then count from the new parent.
HWND SetParent(HWND hwnd, HWND parent) {
    if (parent == kDesktop) parent = nullptr;
    HWND old = nullptr;
    bool becameTop = false, leftTop = false;
    ScreenCleanup cleanup;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        Window* p = parent ? W(parent) : nullptr;
        // A window must not be put under itself or one of its descendants, which would close the
        // parent chain into a loop.
        if (!w || (parent && !p) || (parent && IsDescendantLocked(parent, hwnd))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Must come before the parent changes: the rectangle is still in the old parent's
        // coordinates and the area it covered there has to be redrawn.
        if (VisibleLocked(w)) ExposeInParentLocked(w, w->rect);
        old = w->parent ? w->parent : kDesktop;
        auto& from = SiblingsLocked(w);
        from.erase(std::remove(from.begin(), from.end(), hwnd), from.end());
        leftTop = !w->parent;
        w->parent = parent;
        if (p) {
            p->children.insert(p->children.begin(), hwnd);
            // A former top-level window now draws on its new top-level window's surface. Its own
            // surface and the notice to the backend go to `cleanup` until the lock is free.
            if (leftTop) {
                if (w->surface) cleanup.surfaces.push_back(w->surface);
                w->surface = nullptr;
                if (w->announced) cleanup.announcedGone.push_back(hwnd);
                w->announced = false;
            }
            leftTop = false;
        } else {
            U().topLevels.insert(U().topLevels.begin(), hwnd);
            // A window that was top-level already still has its surface and was announced, so it
            // is not announced a second time.
            becameTop = w->surface == nullptr;
        }
        // Everything is repainted, children included, as the pixels on the new surface are not
        // this window's.
        InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
    }
    // After the lock: this and WindowCreated both call the backend, and WindowCreated takes the
    // lock itself.
    FinishScreenCleanup(cleanup);
    if (becameTop) WindowCreated(hwnd);
    return old;
}

// Visits all descendants, not just direct children. They are copied first, so the callback runs
// without the lock and may create or destroy windows; handles that died meanwhile are skipped.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> all;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* p = W(parent);
        if (!p) return FALSE;
        // Pushed in reverse so that the front-most child is popped first. With A holding A1 and
        // A2, and B behind A, the order is A, A1, A2, B.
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
    for (HWND h : all)
        if (IsWindow(h) && !proc(h, lParam)) break;
    return TRUE;
}

// Works on a copy of the list, front-most first, so the callback may change the z-order or destroy
// windows without disturbing the walk.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> tops;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        tops = U().topLevels;
    }
    for (HWND h : tops)
        if (IsWindow(h) && !proc(h, lParam)) break;
    return TRUE;
}

// These values belong to the class, not to the window; `hwnd` only selects which class is read.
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

// The change reaches each window of the class. The old value is returned and not freed; an index
// that is not listed changes nothing and gives 0.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) return 0;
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

namespace {

// Top-level windows with a sizing frame keep to the size limits that WM_GETMINMAXINFO gives; the
// others (dialogs, message boxes, popups) take the size they are given.
bool KeepsSizeLimits(DWORD style) {
    return !(style & WS_CHILD) && (style & WS_THICKFRAME);
}

// Fills in defaults and lets the window change them through WM_GETMINMAXINFO. It sends a message,
// so the lock must not be held.
MINMAXINFO MinMaxOf(HWND hwnd) {
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    MINMAXINFO mm{};
    mm.ptMaxSize = POINT{Width(work), Height(work)};
    mm.ptMaxPosition = POINT{work.left, work.top};
    mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    // At least kMaxSurfaceSide in each direction, so by default the surface limit, not the screen,
    // bounds a window.
    mm.ptMaxTrackSize = POINT{std::max<LONG>(Width(work), kMaxSurfaceSide), std::max<LONG>(Height(work), kMaxSurfaceSide)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    return mm;
}

// The common path of all moves, sizes and z-order changes: complete the request, let the window
// adjust it, apply it under the lock, then tell the backend and the window. `fromDisplay` marks a
// change that the display itself reported.
bool SetWindowPosImpl(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags, bool fromDisplay) {
    WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        // Values the caller left out are filled with the current ones, so the handler of
        // WM_WINDOWPOSCHANGING sees complete numbers and the later comparison finds no change.
        if (flags & SWP_NOMOVE) {
            wp.x = w->rect.left;
            wp.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = Width(w->rect);
            wp.cy = Height(w->rect);
        }
    }
    // Kept to find out afterwards whether the handler changed position or size.
    WINDOWPOS asked = wp;
    if (!(flags & SWP_NOSENDCHANGING)) SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // A size the window did not take goes back to the display that reported it.
    bool overruled = asked.x != wp.x || asked.y != wp.y || asked.cx != wp.cx || asked.cy != wp.cy;
    bool moved = false, sized = false, reordered = false, top = false, visible = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        // The handler may have destroyed the window, so it is looked up afresh.
        if (!w) return false;
        top = !w->parent;
        RECT old = w->rect;
        // Clamped after the message, so values the handler wrote are limited too and the sums for
        // right and bottom are formed from limited numbers.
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
            // Compared at the end: putting a window back where it was does not count as reordering
            // and causes no repaint.
            auto before = list;
            // Taken out first, so the places searched below are those among the other windows.
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
            HWND place = wp.hwndInsertAfter;
            if (top && place == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (top && place == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
            // Starts at the front. With topmost T1 and T2 before A and B, HWND_TOP for B skips T1
            // and T2 and gives T1, T2, B, A.
            auto pos = list.begin();
            if (place == HWND_BOTTOM) {
                pos = list.end();
            } else if (place == HWND_TOP || place == HWND_TOPMOST || place == HWND_NOTOPMOST) {
                // Top-level windows that are not topmost stay below the topmost ones.
                if (top && !(w->exStyle & WS_EX_TOPMOST))
                    while (pos != list.end() && W(*pos) && (W(*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
            } else {
                // The window goes directly behind the one named; if that one is not a sibling, it
                // goes to the front.
                auto it = std::find(list.begin(), list.end(), place);
                pos = it == list.end() ? list.begin() : it + 1;
            }
            list.insert(pos, hwnd);
            reordered = list != before;
        }
        w->rect = now;
        // The rectangle to restore to follows only ordinary moves. While the window is maximized
        // or minimized it keeps the last ordinary one.
        if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = now;
        if (top && sized) EnsureSurfaceLocked(w);
        if (visible && !(flags & SWP_NOREDRAW) && (moved || sized || reordered)) {
            if (top) {
                // A moved top-level window keeps its pixels, because its surface does not depend
                // on its screen position; only a new size needs painting.
                if (sized) InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
            } else {
                // A move uncovers its old place; a new z-order may put siblings above it.
                if (moved || sized || reordered) ExposeInParentLocked(w, old);
                // Children share the surface, so a moved child has to be drawn again at its new
                // place.
                InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
            }
        }
    }
    // Showing and hiding send messages, hence after the lock.
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    // A change that came from the display is not echoed back to it, which could start a loop. It
    // is reported only when the window chose something else.
    if (top && (fromDisplay ? overruled : (moved || sized || reordered))) NotifyChanged(hwnd);
    if (moved || sized || reordered) {
        // Unchanged parts are flagged, so the default handler sends WM_MOVE and WM_SIZE only for
        // what really changed.
        wp.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
        SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    }
    // Raising a visible top-level window also activates it, unless the caller said otherwise. With
    // SWP_SHOWWINDOW, ShowWindow has already dealt with activation.
    if (top && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_SHOWWINDOW)) && !(flags & SWP_NOZORDER) &&
        IsWindowVisible(hwnd))
        SetActiveWindow(hwnd);
    return true;
}

}  // namespace

// Shared with input.cpp: the display moved or resized a top-level window.
void MoveFromDisplay(HWND hwnd, const RECT& rect) {
    // Goes through the usual path, so the window can still enforce its size limits, but with
    // `fromDisplay` set.
    SetWindowPosImpl(hwnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOZORDER | SWP_NOACTIVATE,
                     true);
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    return SetWindowPosImpl(hwnd, after, x, y, cx, cy, flags, false) ? TRUE : FALSE;
}

// Without `repaint` nothing is invalidated, which suits a window that is not shown yet or is
// repainted by the caller.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
    // SWP_NOACTIVATE is left out, so a visible top-level window also becomes active.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---- Showing

BOOL IsWindowVisible(HWND hwnd) {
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

namespace {
// `notify`: WM_SHOWWINDOW is sent (not when the window is hidden on its way out).
BOOL HideWindow(HWND hwnd, bool notify, bool top) {
    if (notify) SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    bool wasActive = false;
    HWND owner = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return TRUE;
        // Tested before the bit is cleared, as afterwards the window would no longer count as
        // visible and its parent would not be told to redraw.
        if (VisibleLocked(w)) ExposeInParentLocked(w, w->rect);
        w->style &= ~WS_VISIBLE;
        // A hidden window must not get WM_PAINT, so pending updates of it and its descendants are
        // dropped.
        ValidateLocked(w, nullptr, Children::All);
        // Read under the lock before the focus moves below.
        wasActive = w->queue->active == hwnd;
        owner = w->owner;
    }
    if (top) NotifyChanged(hwnd);
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(wasActive ? nullptr : GetParent(focus));
    // Activation goes back to the owner if that can be seen, so that closing a dialog returns to
    // its window.
    if (wasActive) SetActiveWindow(owner && IsWindowVisible(owner) ? owner : nullptr);
    return TRUE;
}
}  // namespace

// Returns whether the window had WS_VISIBLE before the call, not whether the call worked.
// Minimizing, maximizing, restoring and activating apply only to top-level windows without
// WS_CHILD.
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
        // The window hears of it before it is visible. The handler may destroy it, so it is looked
        // up again.
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return FALSE;
        // The bit has to be set before the invalidation, which ignores windows that are not
        // visible.
        w->style |= WS_VISIBLE;
        InvalidateLocked(w, RectRegion(ClientRectOf(*w)), true, Children::All);
    }
    if (top && !child) {
        if (maximize && !(style & WS_MAXIMIZE)) {
            // Asks the window for its maximized place, which may differ from the work area. This
            // sends a message, so it precedes the lock.
            MINMAXINFO mm = MinMaxOf(hwnd);
            RECT work{mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + mm.ptMaxSize.x,
                      mm.ptMaxPosition.y + mm.ptMaxSize.y};
            {
                std::lock_guard<std::mutex> guard(U().lock);
                if (Window* w = W(hwnd)) {
                    // A minimized window keeps the normal rectangle it already had.
                    if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
                    // Set before SetWindowPos on purpose: the bit keeps the normal rectangle from
                    // being overwritten, exempts the new size from the tracking limits and makes
                    // WM_SIZE say SIZE_MAXIMIZED.
                    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
                }
            }
            SetWindowPos(hwnd, nullptr, work.left, work.top, Width(work), Height(work),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            // Sent in addition to SetWindowPos, which reports nothing when the rectangle stayed
            // the same although the style changed.
            NotifyChanged(hwnd);
        } else if (minimize && !(style & WS_MINIMIZE)) {
            {
                std::lock_guard<std::mutex> guard(U().lock);
                // Minimizing only sets the bit; the rectangle stays. No SetWindowPos takes place,
                // so WM_SIZE is sent by hand.
                if (Window* w = W(hwnd)) w->style |= WS_MINIMIZE;
            }
            NotifyChanged(hwnd);
            SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        } else if (restore && (style & (WS_MAXIMIZE | WS_MINIMIZE))) {
            RECT normal{}, now{};
            {
                std::lock_guard<std::mutex> guard(U().lock);
                if (Window* w = W(hwnd)) {
                    // Cleared first, so that the move back counts as an ordinary one and WM_SIZE
                    // says SIZE_RESTORED.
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
                SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
            }
        } else if (!was) {
            NotifyChanged(hwnd);
        }
        // A minimized window is not activated, nor is one shown with a no-activate command or
        // carrying WS_EX_NOACTIVATE.
        bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && !minimize &&
                        !(exStyle & WS_EX_NOACTIVATE);
        if (activate) SetActiveWindow(hwnd);
    }
    return was ? TRUE : FALSE;
}

// The result is the earlier state: TRUE if the window was disabled before.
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
        // Nothing changes, so WM_ENABLE is not sent.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    // A disabled window must not keep receiving input: focus inside it and its own mouse capture
    // are given up.
    if (!enable) {
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (!GetParent(hwnd)) NotifyChanged(hwnd);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// ---- Text

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    // The text goes through WM_SETTEXT, so a window class that keeps its own text can handle it;
    // DefWindowProc stores it in the window. Null sets an empty text.
    if (!IsWindow(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    // The buffer holds a valid empty string from here on, even when the handle turns out to be
    // bad.
    text[0] = 0;
    {
        // Another thread's window: its kept text is read directly, as Win32 does, so a caller never
        // waits on a busy thread.
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->threadId != GetCurrentThreadId()) {
            GbkCopyTruncated(text, static_cast<size_t>(maxCount), w->text.c_str());
            return static_cast<int>(strlen(text));
        }
    }
    // For the caller's own thread the window procedure is asked, after the lock was released,
    // since it may override WM_GETTEXT. `maxCount` includes the terminator.
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hwnd) {
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return 0;
        // Another thread's window is not asked; the length is that of its stored text, in bytes.
        if (w->threadId != GetCurrentThreadId()) return static_cast<int>(w->text.size());
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Metrics and colours

int GetSystemMetrics(int index) {
    ScreenMetrics s = GetScreenMetrics();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CXVIRTUALSCREEN:
            return s.width;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            return s.height;
        case SM_CYFULLSCREEN:
            // On a screen 768 high this is 749.
            return s.height - 19;
        case SM_CXMAXIMIZED:
            return s.width + 8;
        case SM_CYMAXIMIZED:
            return s.height + 8;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYCAPTION:
        case SM_CYMENU:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CMONITORS:
            return 1;
    }
    return 0;
}

BOOL SystemParametersInfo(UINT action, UINT, LPVOID pvParam, UINT) {
    // The work area is the only query answered, and it is the whole screen.
    if (action != SPI_GETWORKAREA || !pvParam) return FALSE;
    ScreenMetrics s = GetScreenMetrics();
    *static_cast<RECT*>(pvParam) = RECT{0, 0, s.width, s.height};
    return TRUE;
}

namespace {
// Indexed by the COLOR_ constants, so the order is fixed: inserting or moving an entry shifts the
// colours of all that follow.
constexpr COLORREF kSysColors[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
};
constexpr int kSysColorCount = static_cast<int>(sizeof kSysColors / sizeof kSysColors[0]);

// A class brush given as a colour index plus one.
HBRUSH ClassBrush(HBRUSH brush) {
    // Small values are not handles: 1 means system colour 0 and 25 means colour 24. Zero, no
    // brush, and larger values pass through unchanged.
    UINT_PTR value = reinterpret_cast<UINT_PTR>(brush);
    if (value > 0 && value <= static_cast<UINT_PTR>(kSysColorCount)) return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}
}  // namespace

COLORREF GetSysColor(int index) {
    return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kSysColorCount) return nullptr;
    // Made once and kept for the process, like stock objects.
    static HBRUSH* brushes = [] {
        // The static initializer runs once even when several threads arrive together. The brushes
        // are shared, so callers must not delete them.
        auto* all = new HBRUSH[kSysColorCount];
        for (int i = 0; i < kSysColorCount; ++i) all[i] = CreateSolidBrush(kSysColors[i]);
        return all;
    }();
    return brushes[index];
}

// ---- Update regions

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    // A region takes precedence over a rectangle, and with neither the whole client area is meant.
    Region area;
    bool whole = !rect && !region;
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
        // Filled in under the lock because the size has to be read from the window.
        if (whole) area = RectRegion(ClientRectOf(*w));
        // The flags are applied in this order: invalidate, internal paint, validate, drop internal
        // paint. When opposite flags are given together, the later one has the last word.
        if (flags & RDW_INVALIDATE) InvalidateLocked(w, area, (flags & RDW_ERASE) != 0, children);
        if ((flags & RDW_INTERNALPAINT) && VisibleLocked(w)) {
            // Asks for a WM_PAINT without any area to update, so the window is listed although its
            // region may be empty.
            w->internalPaint = true;
            AddToPaintListLocked(w);
        }
        if (flags & RDW_VALIDATE) {
            // Whole is passed as null rather than as an area, since only null also ends a pending
            // internal paint. Children are touched only if all were asked for.
            ValidateLocked(w, whole ? nullptr : &area, children == Children::All ? children : Children::None);
            if (flags & RDW_NOERASE) w->erasePending = false;
        }
        if (flags & RDW_NOINTERNALPAINT) {
            w->internalPaint = false;
            // The window stays listed if there is still an area to paint.
            if (w->update.Empty()) DropFromPaintListLocked(w);
        }
    }
    // Both steps send messages and so follow the lock. The erase comes first; BeginPaint then
    // finds no erase pending and does not repeat it.
    if (flags & (RDW_ERASENOW | RDW_UPDATENOW)) EraseNow(hwnd);
    if (flags & RDW_UPDATENOW) PaintTree(hwnd, children != Children::None);
    return TRUE;
}

// A null rectangle invalidates the whole client area. Painting is left to the message loop or to
// UpdateWindow.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    if (!region) return InvalidateRect(hwnd, nullptr, erase);
    return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Children keep their own updates. A null rectangle validates the whole window and ends an
// internal paint too.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    // Before the lock, because the erase sends a message. It leaves the update region in place, so
    // the answer is unaffected unless the handler changes it.
    if (erase) EraseNow(hwnd);
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w || w->update.Empty()) {
        if (rect) *rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    // The bounding rectangle; the region itself may cover less.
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
        copy = w->update;
    }
    // The result goes into the caller's region, whose old contents are replaced; the return value
    // tells its kind.
    ToHrgn(copy, region);
    return copy.Type();
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    // Paints what is due in the window and its descendants before returning; windows with nothing
    // pending get no message.
    PaintTree(hwnd, true);
    return TRUE;
}

// ---- Painting

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) return nullptr;
    *paint = PAINTSTRUCT{};
    Region area;
    bool erase = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // The region is taken over and emptied before any drawing. An invalidation made while the
        // handler paints therefore starts a new update instead of being lost.
        area = w->update.Intersect(ClientRectOf(*w));
        erase = w->erasePending;
        w->update = Region();
        w->erasePending = false;
        w->internalPaint = false;
        DropFromPaintListLocked(w);
    }
    // The DC is limited to the area taken above. For a pure internal paint that area is empty, and
    // drawing through this DC has no effect.
    HDC dc = MakeWindowDc(hwnd, &area, ClipChildrenOf(hwnd), ClipSiblingsOf(hwnd));
    if (!dc) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = area.Empty() ? RECT{0, 0, 0, 0} : area.Bounds();
    // The erase runs now, into the same DC. `fErase` becomes TRUE only when the handler returned
    // 0, meaning that the caller still has to fill the background.
    paint->fErase = erase ? !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) : FALSE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    // The update was already taken by BeginPaint, so ending only releases the DC, which presents
    // what was drawn.
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

namespace {
// A new surface of screen size that belongs to this DC alone: it does not show the windows, and
// what is drawn on it is not presented.
HDC ScreenDc() {
    ScreenMetrics s = GetScreenMetrics();
    int w = std::clamp(s.width, 1, kMaxSurfaceSide), h = std::clamp(s.height, 1, kMaxSurfaceSide);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    HDC dc = CreateSurfaceDC(surface, 0, 0, w, h);
    cairo_surface_destroy(surface);  // the DC holds its own reference
    return dc;
}
}  // namespace

HDC GetDC(HWND hwnd) {
    if (!hwnd || hwnd == kDesktop) return ScreenDc();
    // Unlike BeginPaint this sets no limit and leaves the update region alone.
    return MakeWindowDc(hwnd, nullptr, ClipChildrenOf(hwnd), ClipSiblingsOf(hwnd));
}

HDC GetWindowDC(HWND hwnd) {
    // The same DC will do, as window and client area coincide.
    return GetDC(hwnd);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    if (!hwnd || hwnd == kDesktop) return ScreenDc();
    Region limit;
    Region* limitPtr = nullptr;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        // The region is consumed: it is copied here and deleted below, so the caller must not use
        // it afterwards. Without one of the two flags it is neither used nor deleted.
        Region r = FromHrgn(clip);
        RECT client{};
        GetClientRect(hwnd, &client);
        // Excluding is expressed as a limit as well: the client area minus the region.
        limit = (flags & DCX_INTERSECTRGN) ? r : Region::Combine(RectRegion(client), r, Region::Op::Diff);
        limitPtr = &limit;
        DeleteObject(clip);
    }
    // The flags can only add clipping to what the window's style already asks for.
    return MakeWindowDc(hwnd, limitPtr, ClipChildrenOf(hwnd) || (flags & DCX_CLIPCHILDREN),
                        ClipSiblingsOf(hwnd) || (flags & DCX_CLIPSIBLINGS));
}

// The window argument is ignored, since the entry made by MakeWindowDc knows the window. This is
// the point where drawing reaches the display.
int ReleaseDC(HWND, HDC dc) {
    if (!dc) return 0;
    WindowDc entry{};
    bool window = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        auto it = WindowDcs().find(dc);
        if (it != WindowDcs().end()) {
            entry = it->second;
            window = true;
            // Erased under the lock, so only one caller gets the entry and with it the duty to
            // drop the surface reference.
            WindowDcs().erase(it);
            g_openDcs.fetch_sub(1, std::memory_order_relaxed);
        }
    }
    if (!window) {
        // A screen DC.
        return DeleteDC(dc) ? 1 : 0;
    }
    // Must be read before the DC is deleted.
    RECT changed = TakeDCChangedRect(dc);
    DeleteDC(dc);
    bool live;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* top = W(entry.top);
        // If the top-level window was resized or is gone, the DC drew on an old surface that must
        // not be shown. A new surface is painted through its own updates.
        live = top && top->surface == entry.surface && top->announced;
    }
    if (live) Present(entry.top, entry.surface, changed);
    // Gives back the reference taken in MakeWindowDc, after the last use of the surface.
    cairo_surface_destroy(entry.surface);
    return 1;
}

// Shows what was drawn through DCs that the thread holds on to without releasing them, which would
// otherwise not appear before ReleaseDC.
void platform_detail::PresentOpenDcs() {
    if (g_openDcs.load(std::memory_order_relaxed) == 0) return;
    DWORD me = GetCurrentThreadId();
    std::vector<std::pair<HDC, WindowDc>> open;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        for (auto& [dc, entry] : WindowDcs()) {
            Window* top = W(entry.top);
            // Only this thread's DCs, as another thread may be drawing on its own at this moment.
            // Entries with an outdated surface are left out as in ReleaseDC.
            if (entry.thread != me || !top || top->surface != entry.surface || !top->announced) continue;
            open.emplace_back(dc, entry);
            // A second reference for the time after the lock, when the entry's own reference is no
            // longer protected by it.
            cairo_surface_reference(entry.surface);
        }
    }
    for (auto& [dc, entry] : open) {
        Present(entry.top, entry.surface, TakeDCChangedRect(dc));
        cairo_surface_destroy(entry.surface);
    }
}

// Copies the pixels, carries the pending update along and invalidates what the copy left
// uncovered. Children move only when no rectangle is given.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
    RECT area;
    if (!GetClientRect(hwnd, &area)) return FALSE;
    if (rect) area = *rect;
    // The limit within which pixels may change: the scrolled area cut by `clip`.
    RECT bounds = area;
    if (clip) {
        bounds.left = std::max(bounds.left, clip->left);
        bounds.top = std::max(bounds.top, clip->top);
        bounds.right = std::min(bounds.right, clip->right);
        bounds.bottom = std::min(bounds.bottom, clip->bottom);
    }
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return TRUE;
    // Only what is visible and not waiting for a paint moves; the rest is painted again.
    HDC dc = GetDCEx(hwnd, nullptr, DCX_CLIPCHILDREN);
    if (!dc) return FALSE;
    // SelectClipRgn copies the region, so it can be deleted right away.
    HRGN clipRgn = CreateRectRgnIndirect(&bounds);
    SelectClipRgn(dc, clipRgn);
    DeleteObject(clipRgn);
    BitBlt(dc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, dc, area.left,
           area.top, SRCCOPY);
    ReleaseDC(hwnd, dc);
    Region moved = RectRegion(area);
    moved.Offset(dx, dy);
    // Scrolling a 100 by 100 area with dy = -10 moves it to (0, -10, 100, 90), which leaves (0,
    // 90, 100, 100) to be painted.
    Region exposed = Region::Combine(RectRegion(bounds), moved, Region::Op::Diff);
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return FALSE;
        // A pending update moves with the pixels it belongs to.
        Region pending = w->update.Intersect(bounds);
        // Damaged pixels were copied too, so their new place needs painting as well. The old place
        // stays in the update region.
        pending.Offset(dx, dy);
        w->update = Region::Combine(w->update, pending, Region::Op::Or);
        // None, because only the window's own area was uncovered.
        InvalidateLocked(w, exposed, true, Children::None);
        if (!rect)
            for (HWND ch : w->children)
                if (Window* c = W(ch)) {
                    // Only the stored position changes here: no WM_MOVE and no WM_WINDOWPOSCHANGED
                    // is sent to the children.
                    c->rect.left += dx;
                    c->rect.right += dx;
                    c->rect.top += dy;
                    c->rect.bottom += dy;
                }
    }
    return TRUE;
}

// ---- The default window procedure

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // A name that is an integer resource id is not a pointer to text and must not be read
            // as a string.
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
                std::lock_guard<std::mutex> guard(U().lock);
                if (Window* w = W(hwnd)) w->text = cs->lpszName;
            }
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The pair empties the update region and draws the background. Without it the window
            // would stay in the paint list and get WM_PAINT again and again.
            if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
            brush = ClassBrush(brush);
            // Without a class brush nothing is filled; the 0 makes BeginPaint report through
            // `fErase` that the background is still due.
            if (!brush) return 0;
            RECT box;
            HDC dc = reinterpret_cast<HDC>(wParam);
            // The clip box keeps the fill to the part being updated; the DC's clipping does the
            // rest.
            GetClipBox(dc, &box);
            FillRect(dc, &box, brush);
            return 1;
        }
        case WM_SETTEXT: {
            bool top = false;
            {
                std::lock_guard<std::mutex> guard(U().lock);
                Window* w = W(hwnd);
                if (!w) return FALSE;
                w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
                top = !w->parent;
            }
            // Only top-level titles are known to the backend. Sent after the lock, which
            // NotifyChanged takes itself.
            if (top) NotifyChanged(hwnd);
            return TRUE;
        }
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            // `wParam` is the buffer size with terminator, so 0 leaves no room even for that.
            if (!out || wParam == 0) return 0;
            std::lock_guard<std::mutex> guard(U().lock);
            Window* w = W(hwnd);
            GbkCopyTruncated(out, wParam, w ? w->text.c_str() : "");
            return static_cast<LRESULT>(strlen(out));
        }
        case WM_GETTEXTLENGTH: {
            std::lock_guard<std::mutex> guard(U().lock);
            Window* w = W(hwnd);
            return w ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        case WM_WINDOWPOSCHANGING: {
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
            // Maximizing and minimizing are exempt, as their sizes do not come from the tracking
            // limits. SWP_NOSIZE requests are left alone too.
            if (!wp || (wp->flags & SWP_NOSIZE) || !KeepsSizeLimits(style) || (style & (WS_MAXIMIZE | WS_MINIMIZE)))
                return 0;
            MINMAXINFO mm = MinMaxOf(hwnd);
            // std::clamp needs low <= high. If a handler gave a maximum below the minimum, the
            // minimum wins.
            wp->cx = std::clamp<int>(wp->cx, mm.ptMinTrackSize.x, std::max(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
            wp->cy = std::clamp<int>(wp->cy, mm.ptMinTrackSize.y, std::max(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
            return 0;
        }
        case WM_SETREDRAW: {
            // Redrawing off: the window counts as hidden (nothing is invalidated or drawn) until it is
            // turned on again; the caller repaints then.
            std::lock_guard<std::mutex> guard(U().lock);
            // Only the bit is changed: no WM_SHOWWINDOW, no invalidation and no change of focus or
            // activation.
            if (Window* w = W(hwnd)) {
                if (wParam)
                    w->style |= WS_VISIBLE;
                else
                    w->style &= ~WS_VISIBLE;
            }
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!wp) return 0;
            // SetWindowPosImpl flagged the unchanged parts, so these follow real changes. A window
            // that handles WM_WINDOWPOSCHANGED itself and does not pass it on gets neither WM_MOVE
            // nor WM_SIZE.
            if (!(wp->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(wp->x, wp->y));
            if (!(wp->flags & SWP_NOSIZE)) {
                WPARAM kind = IsZoomed(hwnd) ? SIZE_MAXIMIZED : IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED;
                SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(wp->cx, wp->cy));
            }
            return 0;
        }
        case WM_SETCURSOR: {
            HWND parent = GetParent(hwnd);
            // The parent is asked first and can decide the cursor by returning TRUE; the request
            // climbs through all child levels this way.
            if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && parent &&
                SendMessage(parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            // Hit codes can be negative, as HTERROR is, so the low word has to be read as signed.
            short hit = static_cast<short>(LOWORD(static_cast<UINT_PTR>(lParam)));
            // A parent asked about a child's cursor leaves it to the child.
            if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
            if (hit == HTCLIENT) {
                // A class without a cursor returns FALSE and leaves the current one, which lets a
                // window set its own.
                if (HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR))) {
                    SetCursor(cursor);
                    return TRUE;
                }
                return FALSE;
            }
            // Outside the client area the arrow is shown.
            if (hit != HTERROR) SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return FALSE;
        }
        case WM_MOUSEACTIVATE: {
            HWND parent = GetParent(hwnd);
            if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && parent)
                if (LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
            return MA_ACTIVATE;
        }
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU: {
            HWND parent = GetParent(hwnd);
            // Passed up until a parent handles it or a window without WS_CHILD is reached, where
            // it ends.
            if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && parent) return SendMessage(parent, message, wParam, lParam);
            return 0;
        }
        case WM_RBUTTONUP: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // WM_RBUTTONUP carries client coordinates and WM_CONTEXTMENU screen coordinates.
            ClientToScreen(hwnd, &p);
            SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
            return 0;
        }
        case WM_ACTIVATE:
            // An activated window takes the focus unless it is minimized.
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
            return 0;
        case WM_NCHITTEST: {
            RECT r;
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (!GetWindowRect(hwnd, &r)) return HTNOWHERE;
            // Without a frame of its own the whole window is client area, so no border or caption
            // codes arise.
            return Contains(r, p) ? HTCLIENT : HTNOWHERE;
        }
        case WM_SYSKEYDOWN:
            // Alt+F4 may arrive at a focused child, so the close command is sent to the top-level
            // window.
            if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT))
                SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are not part of the command: 0xF062 still means SC_CLOSE, 0xF060.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    SendMessage(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
            }
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            // Edit and list boxes get the window colour, scroll bars their own, and the rest the
            // colour of dialogs. Text background and returned brush use the same colour, so no
            // patches show behind the text.
            bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
            int back = field ? COLOR_WINDOW : message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_3DFACE;
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(back));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
        }
    }
    return 0;
}
