#include "platform/user/native_child.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/user/window_paint.h"
#include "platform/user/window_state.h"

using namespace platform_detail;

namespace {

struct Marked {
    NativeChildInfo told;  // what the backend heard last
    bool toldOnce = false;
};

// Under the window manager's lock.
std::map<HWND, Marked>& MarkedChildren() {
    static auto* marked = new std::map<HWND, Marked>;
    return *marked;
}
std::atomic<int> g_marked{0};
// Held from working out what changed to telling the backend, so two threads moving windows at once
// cannot tell it an older place last.
std::mutex& SyncLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool Same(const NativeChildInfo& a, const NativeChildInfo& b) {
    return a.window == b.window && a.topLevel == b.topLevel && Same(a.rect, b.rect) && Same(a.clip, b.clip) &&
           a.visible == b.visible;
}

RECT Cut(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
    return r;
}

// Under the lock: where the child is in its top-level window, false when it is gone.
bool ChildInfoLocked(HWND hwnd, NativeChildInfo* info) {
    Window* w = FindWindowLocked(hwnd).get();
    if (!w || w->destroying || !w->parent) return false;
    info->window = hwnd;
    bool visible = true;
    LONG x = 0, y = 0;
    // The child's origin in its top-level window, and every ancestor's client area on the way.
    std::vector<std::pair<Window*, POINT>> chain;  // ancestor, its client origin relative to the child's
    Window* node = w;
    while (node) {
        if (!(node->style & WS_VISIBLE)) visible = false;
        Window* parent = node->parent ? FindWindowLocked(node->parent).get() : nullptr;
        if (!parent) break;
        x += node->rect.left;
        y += node->rect.top;
        chain.push_back({parent, POINT{x, y}});
        node = parent;
    }
    if (!node || node->parent) return false;
    info->topLevel = node->handle;
    // x, y: the child's origin in the top-level window (whose own origin is its top-left corner).
    LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    info->rect = RECT{x, y, x + width, y + height};
    RECT clip = info->rect;
    for (auto& [ancestor, offset] : chain) {
        // The ancestor's client area, in top-level coordinates: its origin is the child's minus the
        // offsets summed below it.
        LONG ax = x - offset.x, ay = y - offset.y;
        RECT client = ClientRectOf(*ancestor);  // without its scroll bars
        RECT area{ax, ay, ax + client.right, ay + client.bottom};
        clip = Cut(clip, area);
    }
    info->clip = clip;
    info->visible = visible;
    return true;
}

}  // namespace

void platform_detail::SyncNativeChildren() {
    if (g_marked.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> sync(SyncLock());
    std::vector<NativeChildInfo> changed;
    std::vector<HWND> gone;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        auto& marked = MarkedChildren();
        for (auto it = marked.begin(); it != marked.end();) {
            NativeChildInfo now;
            if (!ChildInfoLocked(it->first, &now)) {
                if (it->second.toldOnce) gone.push_back(it->first);
                it = marked.erase(it);
                g_marked.fetch_sub(1, std::memory_order_acq_rel);
                continue;
            }
            if (!it->second.toldOnce || !Same(now, it->second.told)) {
                it->second.told = now;
                it->second.toldOnce = true;
                changed.push_back(now);
            }
            ++it;
        }
    }
    if (changed.empty() && gone.empty()) return;
    BackendRef backend;
    if (!backend) return;
    for (HWND hwnd : gone) backend->NativeChildDestroyed(hwnd);
    for (const NativeChildInfo& info : changed) backend->NativeChildChanged(info);
}

void platform_detail::ResendNativeChildren() {
    {
        std::lock_guard<std::mutex> guard(U().lock);
        for (auto& [hwnd, marked] : MarkedChildren()) marked.toldOnce = false;
    }
    SyncNativeChildren();
}

BOOL SetNativeChild(HWND child, BOOL on) {
    bool wasTold = false;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = FindWindowLocked(child).get();
        if (!w || !w->parent) return FALSE;
        auto& marked = MarkedChildren();
        auto it = marked.find(child);
        if (on && it == marked.end()) {
            marked[child] = Marked{};
            g_marked.fetch_add(1, std::memory_order_acq_rel);
        } else if (!on && it != marked.end()) {
            wasTold = it->second.toldOnce;
            marked.erase(it);
            g_marked.fetch_sub(1, std::memory_order_acq_rel);
        }
    }
    if (on) {
        SyncNativeChildren();
    } else if (wasTold) {
        std::lock_guard<std::mutex> sync(SyncLock());
        if (BackendRef backend; backend) backend->NativeChildDestroyed(child);
    }
    return TRUE;
}

NativeChildInfo GetNativeChildInfo(HWND child) {
    std::lock_guard<std::mutex> guard(U().lock);
    NativeChildInfo info;
    if (MarkedChildren().count(child) == 0 || !ChildInfoLocked(child, &info)) return NativeChildInfo{};
    return info;
}
