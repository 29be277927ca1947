// The system colour table of the process and its brushes.
#include "platform/user/syscolors.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/user/user.h"

namespace {

// The classic scheme.
constexpr COLORREF kClassic[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
};
constexpr int kCount = static_cast<int>(sizeof kClassic / sizeof kClassic[0]);
// The colours are listed in the order of the COLOR_* indices. This catches a missing or extra
// entry but not two that are swapped.
static_assert(kCount == COLOR_INFOBK + 1);

// Readers take no lock, so a colour and its brush are published separately, each as one atomic
// value. The mutex only keeps two changes from mixing.
struct Table {
    std::mutex lock;  // for changes; readers only load
    std::atomic<COLORREF> colors[kCount];
    std::atomic<HBRUSH> brushes[kCount];
    Table() {
        for (int i = 0; i < kCount; ++i) {
            colors[i] = kClassic[i];
            brushes[i] = CreateSolidBrush(kClassic[i]);
        }
    }
};

// Never destroyed, like stock objects: brushes handed out earlier stay valid.
Table& T() {
    // The language makes this initialization run once, even if several threads ask for a colour
    // first at the same time.
    static Table* table = new Table;
    return *table;
}

struct Notify {
    std::vector<HWND> windows;
};

// Only gathers handles. The messages go out after the enumeration, so handlers that create or
// destroy windows do not disturb it.
BOOL CollectTop(HWND window, LPARAM lParam) {
    reinterpret_cast<Notify*>(lParam)->windows.push_back(window);
    return TRUE;
}

}  // namespace

COLORREF GetSysColor(int index) {
    // An index out of range gives 0, the same value as black.
    return index >= 0 && index < kCount ? T().colors[index].load(std::memory_order_acquire) : 0;
}

HBRUSH GetSysColorBrush(int index) {
    return index >= 0 && index < kCount ? T().brushes[index].load(std::memory_order_acquire) : nullptr;
}

BOOL SetSysColors(int count, const int* elements, const COLORREF* colors) {
    if (count <= 0 || !elements || !colors) return FALSE;
    // Every index is checked before the first store, so one bad entry leaves the whole table as it
    // was.
    for (int i = 0; i < count; ++i)
        if (elements[i] < 0 || elements[i] >= kCount) return FALSE;
    {
        Table& t = T();
        std::lock_guard<std::mutex> guard(t.lock);
        for (int i = 0; i < count; ++i) {
            // Keeps the three colour bytes and drops the top one: 0x02FF8040 becomes 0x00FF8040.
            COLORREF color = colors[i] & 0x00FFFFFF;
            int index = elements[i];
            // The release stores pair with the readers' acquire loads, so whoever sees a new brush
            // handle also sees the brush completely made. If an index is listed twice, the later
            // colour wins.
            t.colors[index].store(color, std::memory_order_release);
            // The old brush is left to whoever still holds it.
            t.brushes[index].store(CreateSolidBrush(color), std::memory_order_release);
        }
    }
    // The table lock is released by now, so a handler may itself call SetSysColors without
    // deadlock.
    Notify notify;
    EnumWindows(&CollectTop, reinterpret_cast<LPARAM>(&notify));
    DWORD self = GetCurrentThreadId();
    for (HWND window : notify.windows) {
        // Windows of this thread are handled before the call returns. Others get a posted message,
        // so a busy or blocked thread cannot hold the caller up.
        if (GetWindowThreadProcessId(window, nullptr) == self)
            SendMessage(window, WM_SYSCOLORCHANGE, 0, 0);
        else
            PostMessage(window, WM_SYSCOLORCHANGE, 0, 0);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    return TRUE;
}
