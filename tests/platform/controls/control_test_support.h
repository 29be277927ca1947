// Helpers of the common-control tests: a headless top-level window that records the notifications
// its children send and lets a test answer them, and mouse input as the display sends it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/user/commctrl.h"
#include "tests/platform/dialog/dialog_test_support.h"

// A popup window at (0, 0) whose client area is the whole window, so client and top-level coordinates
// agree. WM_NOTIFY and WM_COMMAND go to the hooks; every one is logged through `note`.
class HostWindow {
public:
    std::function<LRESULT(NMHDR*)> onNotify;                       // answers WM_NOTIFY (0 without)
    std::function<void(WPARAM, LPARAM)> onCommand;                 // sees WM_COMMAND
    std::function<void(HWND, POINT)> onContextMenu;                // sees WM_CONTEXTMENU
    std::function<bool(DRAWITEMSTRUCT*)> onDrawItem;               // handles WM_DRAWITEM
    HWND hwnd = nullptr;

    explicit HostWindow(int width = 320, int height = 240) {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = &HostWindow::Proc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1));
            wc.lpszClassName = "ControlTestHost";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        hwnd = CreateWindowEx(0, "ControlTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                              nullptr, this);
        EXPECT_NE(hwnd, nullptr);
    }
    ~HostWindow() {
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        PumpDialog(nullptr);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (self) {
            switch (message) {
            case WM_NOTIFY:
                return self->onNotify ? self->onNotify(reinterpret_cast<NMHDR*>(lParam)) : 0;
            case WM_COMMAND:
                if (self->onCommand) self->onCommand(wParam, lParam);
                return 0;
            case WM_CONTEXTMENU:
                if (self->onContextMenu)
                    self->onContextMenu(reinterpret_cast<HWND>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            case WM_DRAWITEM:
                if (self->onDrawItem && self->onDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) return TRUE;
                break;
            default:
                break;
            }
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
};

// Mouse input at a point of a child window's client area, as the display reports it.
inline POINT InTop(HWND child, POINT client) {
    HWND top = GetAncestor(child, GA_ROOT);
    ClientToScreen(child, &client);
    ScreenToClient(top, &client);
    return client;
}

inline void MouseAt(HWND child, UINT message, POINT client, WPARAM keys) {
    HWND top = GetAncestor(child, GA_ROOT);
    DisplayMouseEvent(top, message, InTop(child, client), keys);
    PumpDialog(nullptr);
}

inline void ClickAt(HWND child, POINT client) {
    MouseAt(child, WM_MOUSEMOVE, client, 0);
    MouseAt(child, WM_LBUTTONDOWN, client, MK_LBUTTON);
    MouseAt(child, WM_LBUTTONUP, client, 0);
}

// Paints everything due, so the capture backend holds the pixels.
inline void Paint(HWND top) {
    UpdateWindow(top);
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpDialog(nullptr);
}

inline RECT Inset(RECT r, int d) {
    return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d};
}

inline RECT ToTop(HWND child, RECT r) {
    POINT a = InTop(child, POINT{r.left, r.top}), b = InTop(child, POINT{r.right, r.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}
