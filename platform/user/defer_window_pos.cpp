#include "platform/user/defer_window_pos.h"

#include <vector>

struct DeferWindowPosList {
    std::vector<WINDOWPOS> entries;
};

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) return nullptr;
    auto* list = new DeferWindowPosList;
    list->entries.reserve(static_cast<size_t>(count));
    return list;
}

HDWP DeferWindowPos(HDWP list, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    if (!list) return nullptr;
    if (!IsWindow(window)) {
        delete list;
        return nullptr;
    }
    for (WINDOWPOS& e : list->entries) {
        if (e.hwnd != window) continue;
        e = WINDOWPOS{window, insertAfter, x, y, width, height, flags};
        return list;
    }
    list->entries.push_back(WINDOWPOS{window, insertAfter, x, y, width, height, flags});
    return list;
}

BOOL EndDeferWindowPos(HDWP list) {
    if (!list) return FALSE;
    BOOL ok = TRUE;
    for (const WINDOWPOS& e : list->entries) {
        // A window a previous move destroyed is skipped.
        if (!IsWindow(e.hwnd)) continue;
        if (!SetWindowPos(e.hwnd, e.hwndInsertAfter, e.x, e.y, e.cx, e.cy, e.flags)) ok = FALSE;
    }
    delete list;
    return ok;
}
