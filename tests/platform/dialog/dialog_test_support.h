// Helpers of the dialog and control tests: a display backend that keeps what windows presented, a
// pump that runs a dialog's keyboard interface, and input sent the way the display sends it.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/backend.h"
#include "platform/user/dialog.h"
#include "tests/platform/user/user_test_support.h"

// Keeps a copy of each top-level window's presented pixels.
class CaptureBackend : public DisplayBackend {
public:
    CaptureBackend() { SetDisplayBackend(this); }
    ~CaptureBackend() override {
        SetDisplayBackend(nullptr);
        for (auto& [window, surface] : m_surfaces) cairo_surface_destroy(surface);
    }
    void TopLevelCreated(const DisplayWindowInfo&) override {}
    void TopLevelChanged(const DisplayWindowInfo&) override {}
    void TopLevelDestroyed(HWND window) override {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_surfaces.find(window);
        if (it == m_surfaces.end()) return;
        cairo_surface_destroy(it->second);
        m_surfaces.erase(it);
    }
    void Present(HWND window, cairo_surface_t* surface, const std::vector<RECT>&) override {
        std::lock_guard<std::mutex> guard(m_lock);
        cairo_surface_flush(surface);
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        cairo_surface_t*& copy = m_surfaces[window];
        if (copy && (cairo_image_surface_get_width(copy) != w || cairo_image_surface_get_height(copy) != h)) {
            cairo_surface_destroy(copy);
            copy = nullptr;
        }
        if (!copy) copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(copy);
    }
    void SetCursorShape(HCURSOR) override {}
    void SetPointerGrab(HWND) override {}
    void Flush() override {}

    // The colour (COLORREF) at a point of the top-level window, or CLR_INVALID.
    COLORREF Pixel(HWND top, int x, int y) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_surfaces.find(top);
        if (it == m_surfaces.end()) return CLR_INVALID;
        cairo_surface_t* s = it->second;
        if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
            return CLR_INVALID;
        auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                      y * cairo_image_surface_get_stride(s));
        uint32_t p = row[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // How many pixels of a rectangle (top-level coordinates) have the colour.
    int Count(HWND top, const RECT& r, COLORREF color) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (Pixel(top, x, y) == color) ++n;
        return n;
    }

private:
    std::mutex m_lock;
    std::map<HWND, cairo_surface_t*> m_surfaces;
};

// Runs the calling thread's messages, handing them to the dialog's keyboard interface first.
inline void PumpDialog(HWND dialog) {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// A key press and release as the display reports them, then the messages run.
inline void PressKey(HWND top, UINT vk, HWND dialog) {
    DisplayKeyEvent(top, WM_KEYDOWN, vk, 1);
    PumpDialog(dialog);
    DisplayKeyEvent(top, WM_KEYUP, vk, 1 | KF_REPEAT_BIT | KF_UP_BIT);
    PumpDialog(dialog);
}

// A control's rectangle in its top-level window's coordinates.
inline RECT RectInTop(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    HWND top = GetAncestor(control, GA_ROOT);
    RECT t{};
    GetWindowRect(top, &t);
    return RECT{r.left - t.left, r.top - t.top, r.right - t.left, r.bottom - t.top};
}

// A left click at a control's centre.
inline void ClickControl(HWND control, HWND dialog) {
    HWND top = GetAncestor(control, GA_ROOT);
    RECT r = RectInTop(control);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    DisplayMouseEvent(top, WM_MOUSEMOVE, p, 0);
    DisplayMouseEvent(top, WM_LBUTTONDOWN, p, MK_LBUTTON);
    PumpDialog(dialog);
    DisplayMouseEvent(top, WM_LBUTTONUP, p, 0);
    PumpDialog(dialog);
}

// The WM_COMMAND notifications a window received, as "id:code".
struct CommandLog {
    std::vector<std::string> entries;
    void Add(WPARAM wParam) {
        entries.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
    }
};
