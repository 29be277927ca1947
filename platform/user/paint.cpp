// Window DCs on the top-level window's retained surface, BeginPaint/EndPaint and scrolling a window's
// pixels.
#include <algorithm>
#include <atomic>
#include <cassert>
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

namespace {

// The entry holds its own reference on the surface, so a DC stays usable after a resize has given
// the top-level window another one. ReleaseDC and PresentOpenDcs compare it with the window's
// current surface to tell whether the pixels still matter.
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
    // Allocated once and not deleted, so the map can still be used while other static objects are
    // being destroyed at exit.
    static auto* dcs = new std::unordered_map<HDC, WindowDc>;
    return *dcs;
}

}  // namespace

namespace platform_detail {

// Builds the union rectangle by rectangle, so a region without rectangles gives an empty Region.
Region FromHrgn(HRGN hrgn) {
    Region r;
    for (const RECT& rect : GetRegionRects(hrgn)) r = Region::Combine(r, RectRegion(rect), Region::Op::Or);
    return r;
}

// The target is emptied first because the rectangles are then OR-ed in; without that its former
// contents would stay part of the result.
void ToHrgn(const Region& region, HRGN hrgn) {
    SetRectRgn(hrgn, 0, 0, 0, 0);
    for (const RECT& rect : region.Rects()) {
        HRGN part = CreateRectRgnIndirect(&rect);
        CombineRgn(hrgn, hrgn, part, RGN_OR);
        DeleteObject(part);
    }
}

// One hidden ancestor is enough to hide the window. The walk ends as visible when the parent
// handle finds no window, and a null w also counts as visible.
bool VisibleLocked(const Window* w) {
    for (; w; w = w->parent ? W(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

// Adds up the positions of the window and its ancestors but leaves out the top-level window's own
// rect, which is a screen position. A child at (10, 20) inside a pane at (5, 5) gives (15, 25); a
// top-level window gives (0, 0).
POINT OffsetInTopLocked(const Window* w) {
    POINT p{0, 0};
    for (; w && w->parent; w = W(w->parent)) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

POINT ScreenOriginLocked(const Window* w) {
    POINT p = OffsetInTopLocked(w);
    if (const Window* top = TopOfLocked(const_cast<Window*>(w))) {
        p.x += top->rect.left;
        p.y += top->rect.top;
    }
    return p;
}

// Returns the live list, not a copy, so the reference may be used only while the lock is held. A
// child whose parent cannot be found falls back to the top-level list.
std::vector<HWND>& SiblingsLocked(const Window* w) {
    if (w->parent)
        if (Window* p = W(w->parent)) return p->children;
    return U().topLevels;
}

// The result is in w's client coordinates. It starts from the window's own area, takes away
// visible children if asked, then climbs the parents, removing what covers each level and cutting
// to each parent's client area. A hidden window or ancestor gives an empty region.
Region VisibleRegionLocked(const Window* w, bool clipChildren, bool clipSiblings, bool wholeWindow) {
    if (!VisibleLocked(w)) return Region();
    Region r = RectRegion(wholeWindow ? WindowAreaOf(*w) : ClientRectOf(*w));
    if (w->shaped) r = Region::Combine(r, w->shape, Region::Op::And);
    if (clipChildren) {
        for (HWND ch : w->children) {
            Window* c = W(ch);
            if (c && (c->style & WS_VISIBLE)) r = Region::Combine(r, CoverLocked(c), Region::Op::Diff);
        }
    }
    const Window* node = w;
    LONG ox = 0, oy = 0;  // the node's client origin in w's coordinates
    bool first = true;
    while (node->parent) {
        Window* parent = W(node->parent);
        if (!parent) break;
        // The parent's origin seen from w: for a node at left 10 in its parent, with ox 0, px is
        // -10. Everything known in the parent's coordinates is shifted by (px, py) before it is
        // combined with r.
        LONG px = ox - node->rect.left, py = oy - node->rect.top;
        // The caller's choice holds for w itself; further up, each ancestor's own WS_CLIPSIBLINGS
        // style decides.
        bool siblings = first ? clipSiblings : (node->style & WS_CLIPSIBLINGS) != 0;
        if (siblings) {
            for (HWND sh : parent->children) {
                if (sh == node->handle) break;  // the rest are below
                Window* s = W(sh);
                if (!s || !(s->style & WS_VISIBLE)) continue;
                Region sr = CoverLocked(s);
                sr.Offset(px, py);
                r = Region::Combine(r, sr, Region::Op::Diff);
            }
        }
        RECT parentClient = ClientRectOf(*parent);  // children stay out of the parent's scroll bars
        r = r.Intersect(RECT{px, py, px + parentClient.right, py + parentClient.bottom});
        if (parent->shaped) {
            Region shape = parent->shape;
            shape.Offset(px, py);
            r = Region::Combine(r, shape, Region::Op::And);
        }
        node = parent;
        ox = px;
        oy = py;
        first = false;
    }
    return r;
}

// Makes the surface match the window's size, with sides kept between 1 and kMaxSurfaceSide, so a
// window of zero width still gets a surface. The old surface loses the window's reference here,
// but DCs still out on it hold theirs.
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
        // SOURCE replaces the pixels instead of blending them with the new surface's contents.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(top->surface);
    }
    top->surface = fresh;
}

// Takes the lock itself, so callers must not hold it. The limit, when given, is in client
// coordinates and can only shrink the visible region. The caller owes a ReleaseDC, which presents
// the drawing and drops the surface reference taken here.
HDC MakeWindowDc(HWND hwnd, const Region* limit, bool clipChildren, bool clipSiblings, bool wholeWindow) {
    std::lock_guard<std::mutex> guard(U().lock);
    Window* w = W(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Only the owner draws on a window: the surface and the damage it presents are the owner's.
    assert(w->threadId == GetCurrentThreadId());
    Window* top = TopOfLocked(w);
    EnsureSurfaceLocked(top);
    POINT off = OffsetInTopLocked(w);
    int sw = cairo_image_surface_get_width(top->surface), sh = cairo_image_surface_get_height(top->surface);
    // The DC's area is the window's, cut to the surface; a window partly outside keeps its client
    // origin through the viewport.
    LONG left = std::clamp<LONG>(off.x, 0, sw), topY = std::clamp<LONG>(off.y, 0, sh);
    LONG right = std::clamp<LONG>(off.x + Width(w->rect), left, sw);
    LONG bottom = std::clamp<LONG>(off.y + Height(w->rect), topY, sh);
    HDC dc = CreateSurfaceDC(top->surface, left, topY, right - left, bottom - topY);
    if (!dc) return nullptr;
    // Nonzero only when the window's origin lies outside the surface. With off.x -30 the DC starts
    // at surface column 0 and dx is -30, so client x 30 is drawn at DC column 0. The visible
    // region gets the same shift below, because the DC takes it in its own pixels.
    LONG dx = off.x - left, dy = off.y - topY;
    if (dx || dy) SetViewportOrgEx(dc, dx, dy, nullptr);
    Region visible = VisibleRegionLocked(w, clipChildren, clipSiblings, wholeWindow);
    if (limit) visible = Region::Combine(visible, *limit, Region::Op::And);
    visible.Offset(dx, dy);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ToHrgn(visible, rgn);
    SetSurfaceDCVisibleRegion(dc, rgn);
    DeleteObject(rgn);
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

// Sends the background erase ahead of the paint. The update region is copied and left in place, so
// WM_PAINT is still due; the flag is cleared before the message goes out, so a nested call does
// not erase twice.
void EraseNow(HWND hwnd) {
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
    ReleaseDC(hwnd, dc);
}

// Paints a parent before its children. The child list is copied because the handlers run without
// the lock and may create or destroy windows; a child that is gone by its turn is skipped by the
// lookup.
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

}  // namespace platform_detail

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
        // The update is taken and cleared before any drawing, so an area invalidated while the
        // handler paints stays pending for the next WM_PAINT instead of being lost.
        area = w->update.Intersect(ClientRectOf(*w));
        erase = w->erasePending;
        w->update = Region();
        w->erasePending = false;
        w->internalPaint = false;
        DropFromPaintListLocked(w);
    }
    // The non-client part first, as WM_NCPAINT comes before WM_PAINT.
    PaintWindowScrollBars(hwnd);
    HDC dc = MakeWindowDc(hwnd, &area, ClipChildrenOf(hwnd), ClipSiblingsOf(hwnd));
    if (!dc) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = area.Empty() ? RECT{0, 0, 0, 0} : area.Bounds();
    // WM_ERASEBKGND answers nonzero when the background was erased, so fErase is TRUE only when an
    // erase was due and the handler declined it, leaving it to the painting code.
    paint->fErase = erase ? !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) : FALSE;
    return dc;
}

// Releasing the DC is what puts the painted pixels on the display. The update region needs nothing
// here, BeginPaint having cleared it already.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

namespace {
HDC ScreenDc() {
    return MakeDesktopDc();
}
}  // namespace

HDC GetDC(HWND hwnd) {
    if (!hwnd || hwnd == kDesktop) return ScreenDc();
    return MakeWindowDc(hwnd, nullptr, ClipChildrenOf(hwnd), ClipSiblingsOf(hwnd));
}

// Unlike GetDC, the visible region starts from WindowAreaOf, so scroll bars are not cut away. The
// origin stays the same.
HDC GetWindowDC(HWND hwnd) {
    if (!hwnd || hwnd == kDesktop) return GetDC(hwnd);
    return MakeWindowDc(hwnd, nullptr, ClipChildrenOf(hwnd), ClipSiblingsOf(hwnd), true);
}

// With either region flag the clip region is consumed: it is copied and deleted, and the caller
// must not use it again. If both flags are set, intersecting wins. The DCX clip flags add to the
// window's styles and cannot switch them off.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    if (!hwnd || hwnd == kDesktop) return ScreenDc();
    Region limit;
    Region* limitPtr = nullptr;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        Region r = FromHrgn(clip);
        RECT client{};
        GetClientRect(hwnd, &client);
        limit = (flags & DCX_INTERSECTRGN) ? r : Region::Combine(RectRegion(client), r, Region::Op::Diff);
        limitPtr = &limit;
        DeleteObject(clip);
    }
    return MakeWindowDc(hwnd, limitPtr, ClipChildrenOf(hwnd) || (flags & DCX_CLIPCHILDREN),
                        ClipSiblingsOf(hwnd) || (flags & DCX_CLIPSIBLINGS));
}

// The window argument is ignored; the table tells window DCs from screen DCs. The entry is removed
// under the lock, and presenting happens after the lock is let go.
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
            WindowDcs().erase(it);
            g_openDcs.fetch_sub(1, std::memory_order_relaxed);
        }
    }
    if (!window) {
        // A screen DC.
        return DeleteDC(dc) ? 1 : 0;
    }
    // Must come before DeleteDC, since the changed rectangles are read from the DC.
    std::vector<RECT> changed = TakeDCChangedRects(dc);
    DeleteDC(dc);
    bool live;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* top = W(entry.top);
        // After a resize the window has another surface, and what was drawn on the old one is
        // dropped rather than presented.
        live = top && top->surface == entry.surface && top->announced;
    }
    if (live) Present(entry.top, entry.surface, changed);
    cairo_surface_destroy(entry.surface);
    return 1;
}

// Shows what this thread has drawn on DCs it still holds, without releasing them. Entries are
// copied with an extra surface reference, so the surfaces outlive the lock while Present runs; DCs
// of other threads are left alone.
void platform_detail::PresentOpenDcs() {
    if (g_openDcs.load(std::memory_order_relaxed) == 0) return;
    DWORD me = GetCurrentThreadId();
    std::vector<std::pair<HDC, WindowDc>> open;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        for (auto& [dc, entry] : WindowDcs()) {
            Window* top = W(entry.top);
            if (entry.thread != me || !top || top->surface != entry.surface || !top->announced) continue;
            open.emplace_back(dc, entry);
            cairo_surface_reference(entry.surface);
        }
    }
    for (auto& [dc, entry] : open) {
        Present(entry.top, entry.surface, TakeDCChangedRects(dc));
        cairo_surface_destroy(entry.surface);
    }
}

// Moves the pixels of rect (the whole client area if null) and invalidates what the move uncovers.
// Drawing stays inside the clip, and an empty intersection counts as success.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
    RECT area;
    if (!GetClientRect(hwnd, &area)) return FALSE;
    if (rect) area = *rect;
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
    HRGN clipRgn = CreateRectRgnIndirect(&bounds);
    SelectClipRgn(dc, clipRgn);
    DeleteObject(clipRgn);
    BitBlt(dc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, dc, area.left,
           area.top, SRCCOPY);
    ReleaseDC(hwnd, dc);
    Region moved = RectRegion(area);
    moved.Offset(dx, dy);
    // Scrolling an area of rows 0 to 100 by dy -20 moves it to -20 to 80, which leaves rows 80 to
    // 100 exposed.
    Region exposed = Region::Combine(RectRegion(bounds), moved, Region::Op::Diff);
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return FALSE;
        // A pending update moves with the pixels it belongs to.
        Region pending = w->update.Intersect(bounds);
        pending.Offset(dx, dy);
        // The shifted part is added and the old part kept, so both places are repainted.
        w->update = Region::Combine(w->update, pending, Region::Op::Or);
        InvalidateLocked(w, exposed, true, Children::None);
        // Children move along only when the whole client area scrolls, not when the caller named a
        // rectangle.
        if (!rect)
            for (HWND ch : w->children)
                if (Window* c = W(ch)) {
                    c->rect.left += dx;
                    c->rect.right += dx;
                    c->rect.top += dy;
                    c->rect.bottom += dy;
                }
    }
    return TRUE;
}
