/*
 * Checks that window placement and the scale helpers follow the screen's resolution, with 96 dpi
 * as one to one. The first test moves a popup through MoveWindowDpi while swapping the dpi source,
 * and the second changes the screen metrics and reads the scaled values. Source and metrics
 * outlast a single test, so each test resets what it changed.
 */
#include "app/window_dpi.h"

#include <gtest/gtest.h>

#include "app/utils.h"
#include "platform/gdi/surface.h"

namespace {

LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

RECT Placed(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

TEST(MoveWindowDpi, ScalesEachAxisByItsOwnFactorReadAtEveryCall) {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "WindowDpiTest";
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, "WindowDpiTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Position and size are scaled separately and then added: in the second row the right edge is
    // 12 + 37 = 49, while scaling the edge 40 directly would give 50.
    const struct {
        ScreenDpi dpi;
        int x, y, w, h;
        RECT expected;  // left, top, right, bottom
    } cases[] = {
        {{96, 96}, 10, 20, 30, 40, {10, 20, 40, 60}},
        // 120 dpi: 10 -> 12 (12.5 truncated), 30 -> 37; 144 dpi vertically: 20 -> 30, 41 -> 61.
        {{120, 144}, 10, 20, 30, 41, {12, 30, 49, 91}},
        // Negative positions truncate toward zero: -10 * 1.25 = -12.5 -> -12.
        {{120, 120}, -10, -3, 7, 9, {-12, -3, -4, 8}},
    };
    for (const auto& c : cases) {
        // Replaced while the window exists, so a factor cached at creation would fail from the
        // second row on.
        SetScreenDpiSource([dpi = c.dpi] { return dpi; });
        ASSERT_TRUE(MoveWindowDpi(window, c.x, c.y, c.w, c.h, FALSE));
        RECT r = Placed(window);
        EXPECT_EQ(r.left, c.expected.left) << c.dpi.x;
        EXPECT_EQ(r.top, c.expected.top) << c.dpi.y;
        EXPECT_EQ(r.right, c.expected.right) << c.dpi.x;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.dpi.y;
    }
    SetScreenDpiSource(nullptr);
    DestroyWindow(window);
}

// Nothing connected the screen to the scaling, so it answered 96 dpi on any screen.
TEST(ConnectScreenDpiToDisplay, TheScalingFollowsTheScreensResolution) {
    ScreenMetrics before = GetScreenMetrics();
    ScreenMetrics screen = before;
    screen.dpiX = 120;
    screen.dpiY = 144;
    SetScreenMetrics(screen);
    ConnectScreenDpiToDisplay();
    EXPECT_EQ(ScaleX(10), 12);
    EXPECT_EQ(ScaleY(10), 15);
    EXPECT_EQ(ReadScreenDpi().x, 120);
    // Puts the saved metrics back for later tests.
    SetScreenMetrics(before);
    SetScreenDpiSource(nullptr);
}

}  // namespace
