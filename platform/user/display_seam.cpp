// What the display backend is told: top-level windows appearing, changing and going, and their pixels.
#include <sched.h>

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

namespace {

// Reports top-level windows and their pixels to the current display backend. A BackendRef counts
// itself in while it uses the backend pointer; SetDisplayBackend swaps the pointer, waits for that
// count to reach zero and then replays the announced windows to the new backend. Window data is
// copied under U().lock and handed over after unlocking. The `announced` flag ties the notices
// together: WindowCreated sets it, NotifyChanged needs it, and WindowGoneLocked clears it and
// leaves the closing notice to FinishScreenCleanup.
std::atomic<DisplayBackend*> g_backend{nullptr};
std::atomic<int> g_backendCalls{0};

}  // namespace

namespace platform_detail {

// Needs U().lock held, since it reads the live window; the result is a copy that can be used after
// unlocking. The title is converted because the window keeps it in GBK.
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

void NotifyChanged(HWND hwnd) {
    BackendRef backend;
    if (!backend) return;
    DisplayWindowInfo info;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        // Child windows are not reported, and a change before WindowCreated has announced the
        // window is dropped, because TopLevelCreated will carry the state of that moment.
        if (!w || w->parent || !w->announced) return;
        info = InfoLocked(w);
    }
    backend->TopLevelChanged(info);
}

void Present(HWND top, cairo_surface_t* surface, const std::vector<RECT>& rects) {
    if (rects.empty()) return;
    BackendRef backend;
    if (backend) {
        // Cairo may hold back drawing; the flush puts it into the image memory before the backend
        // reads the pixels.
        cairo_surface_flush(surface);
        backend->Present(top, surface, rects);
    }
}

}  // namespace platform_detail

// ---- The display seam

BackendRef::BackendRef() {
    // Counted before the pointer is read. In the other order SetDisplayBackend could find the
    // count at zero while this thread already held the old pointer.
    g_backendCalls.fetch_add(1, std::memory_order_acq_rel);
    m_backend = g_backend.load(std::memory_order_acquire);
}

BackendRef::~BackendRef() {
    g_backendCalls.fetch_sub(1, std::memory_order_acq_rel);
}

// Must not be called while the caller holds a BackendRef: the wait below would then never see the
// count reach zero.
void SetDisplayBackend(DisplayBackend* backend) {
    g_backend.store(backend, std::memory_order_release);
    // Calls still running into the old backend end before its owner may free it.
    while (g_backendCalls.load(std::memory_order_acquire) != 0) sched_yield();
    if (!backend) return;
    struct Known {
        DisplayWindowInfo info;
        cairo_surface_t* surface;
    };
    std::vector<Known> known;
    HCURSOR cursor;
    HWND grab = nullptr;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        cursor = U().cursor;
        if (Window* c = W(U().capture)) grab = TopOfLocked(c)->handle;
        for (HWND hwnd : U().topLevels) {
            Window* w = W(hwnd);
            if (!w || !w->announced) continue;
            EnsureSurfaceLocked(w);
            // The extra reference keeps the pixels alive if the window is destroyed between the
            // unlock and Present; the loop below drops it.
            known.push_back(Known{InfoLocked(w), cairo_surface_reference(w->surface)});
        }
    }
    for (auto& k : known) {
        backend->TopLevelCreated(k.info);
        Present(k.info.window, k.surface,
                {RECT{0, 0, cairo_image_surface_get_width(k.surface), cairo_image_surface_get_height(k.surface)}});
        cairo_surface_destroy(k.surface);
    }
    if (cursor) backend->SetCursorShape(cursor);
    if (grab) backend->SetPointerGrab(grab);
    ResendNativeChildren();
}

DisplayBackend* GetDisplayBackend() {
    return g_backend.load(std::memory_order_acquire);
}

void platform_detail::WindowCreated(HWND hwnd) {
    DisplayWindowInfo info;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w || w->parent) return;
        EnsureSurfaceLocked(w);
        w->announced = true;
        info = InfoLocked(w);
    }
    if (BackendRef backend; backend) backend->TopLevelCreated(info);
}

void platform_detail::WindowDestroying(HWND hwnd) {
    // Owned windows of this thread go first.
    std::vector<HWND> owned;
    {
        // Collected first and destroyed after unlocking, because DestroyWindow changes the
        // top-level list. An owned window of another thread only loses its owner, since a window
        // is destroyed by the thread that made it.
        std::lock_guard<std::mutex> guard(U().lock);
        for (HWND top : U().topLevels) {
            Window* o = W(top);
            if (o && o->owner == hwnd && !o->destroying) {
                if (o->threadId == GetCurrentThreadId())
                    owned.push_back(top);
                else
                    o->owner = nullptr;
            }
        }
    }
    for (HWND o : owned) DestroyWindow(o);
    // Hidden first (without WM_SHOWWINDOW, as Win32 does), so the parent repaints what it covered
    // and the activation moves on.
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE) HideWindow(hwnd, false, GetAncestor(hwnd, GA_ROOT) == hwnd);
    if (GetCapture() && IsChild(hwnd, GetCapture())) ReleaseCapture();
    if (GetCapture() == hwnd) ReleaseCapture();
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
        HWND parent = GetParent(hwnd);
        SetFocus((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && parent ? parent : nullptr);
    }
    if (GetActiveWindow() == hwnd) SetActiveWindow(nullptr);
}

// Runs with U().lock held, so it only unhooks the window from the shared state; surfaces and
// backend notices are put in `cleanup` for FinishScreenCleanup to handle afterwards.
void platform_detail::WindowGoneLocked(Window& window, ScreenCleanup& cleanup) {
    HWND hwnd = window.handle;
    auto& tops = U().topLevels;
    tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
    if (window.surface) {
        cleanup.surfaces.push_back(window.surface);
        window.surface = nullptr;
    }
    if (window.announced) cleanup.announcedGone.push_back(hwnd);
    window.announced = false;
    if (U().capture == hwnd) U().capture = nullptr;
    if (U().foreground == hwnd) U().foreground = nullptr;
    if (U().mouseWindow == hwnd) U().mouseWindow = nullptr;
    for (auto& [id, q] : U().queues) {
        if (q->focus == hwnd) q->focus = nullptr;
        if (q->active == hwnd) q->active = nullptr;
        if (q->tracked == hwnd) q->tracked = nullptr;
        if (q->hasCaret && q->caret.window == hwnd) q->hasCaret = false;
    }
    for (HWND top : tops)
        if (Window* o = W(top); o && o->owner == hwnd) o->owner = nullptr;
}

void platform_detail::FinishScreenCleanup(ScreenCleanup& cleanup) {
    BackendRef backend;
    if (backend)
        for (HWND hwnd : cleanup.announcedGone) backend->TopLevelDestroyed(hwnd);
    for (cairo_surface_t* s : cleanup.surfaces) cairo_surface_destroy(s);
    // Emptied, so that a second call neither repeats a notice nor frees a surface twice.
    cleanup = ScreenCleanup{};
    SyncNativeChildren();
}
