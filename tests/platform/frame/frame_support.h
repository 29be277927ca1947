// Shared by the frame tests: a headless display on a manual clock, a pump that gives each message to
// the framework's pre-translation first (as CWinThread's loop does), and injected mouse input.
#pragma once

#include <gtest/gtest.h>

#include "platform/afx/afx.h"
#include "platform/base/clock.h"
#include "platform/display/headless.h"

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { m_previousClock = SetClock(&m_clock); }
    void TearDown() override {
        Pump();
        AfxDeleteTempMaps();
        SetClock(m_previousClock);
    }

    static void Pump() {
        MSG msg;
        for (int guard = 0; guard < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
            if (msg.hwnd && CWnd::WalkPreTranslateTree(::GetAncestor(msg.hwnd, GA_ROOT), &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }

    // A point of `window`'s client area in its top-level window's coordinates.
    static POINT InTop(HWND window, int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(window, &p);
        POINT origin{0, 0};
        ::ClientToScreen(::GetAncestor(window, GA_ROOT), &origin);
        return POINT{p.x - origin.x, p.y - origin.y};
    }

    void Mouse(HWND window, UINT message, int x, int y, WPARAM keys) {
        m_clock.Advance(20);
        ::DisplayMouseEvent(::GetAncestor(window, GA_ROOT), message, InTop(window, x, y), keys);
        Pump();
    }

    COLORREF PixelOf(HWND window, int x, int y) {
        POINT p = InTop(window, x, y);
        return m_display->Pixel(::GetAncestor(window, GA_ROOT), p.x, p.y);
    }

    ScopedHeadlessDisplay m_display;
    ManualClock m_clock{1000};
    IClock* m_previousClock = nullptr;
};

inline CRect RectInParent(HWND window) {
    CRect r;
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
