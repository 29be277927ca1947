// The desktop's DC reads the screen: headless, the program's own windows composed in z-order.
#include <gtest/gtest.h>

#include "platform/display/headless.h"
#include "platform/gdi/surface.h"
#include "tests/platform/user/screen_support.h"

namespace {

// Checks that a DC for the whole screen shows the program's visible windows stacked in z-order
// over the desktop colour, and that its device caps follow the current screen metrics.
// Solid-coloured popups are created and pumped so that they paint, then single screen pixels are
// read back after each change of order or visibility.
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 220);

HWND Filled(COLORREF color, RECT rect) {
    return ScreenWindows::Create(
        [color](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_PAINT) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(h, &ps);
                RECT client;
                GetClientRect(h, &client);
                HBRUSH brush = CreateSolidBrush(color);
                FillRect(dc, &client, brush);
                DeleteObject(brush);
                EndPaint(h, &ps);
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        },
        nullptr, WS_POPUP | WS_VISIBLE, rect);
}

// Takes a fresh screen DC for each read, so the result reflects the windows as they stand at that
// moment.
COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST(DesktopDc, ComposesTheProgramsOwnWindowsInZOrder) {
    ScopedHeadlessDisplay display;
    HWND below = Filled(kRed, RECT{10, 10, 110, 110});
    HWND above = Filled(kBlue, RECT{60, 60, 160, 160});  // made last: on top
    Pump();
    COLORREF desktop = GetSysColor(COLOR_DESKTOP);
    struct Case {
        int x, y;
        COLORREF red, blueOnTop;  // with the blue window on top, then the red one
    };
    // The windows overlap from 60 to 110 on both axes, so only (80, 80) changes colour when the
    // order does; the last two points lie outside both.
    const Case cases[] = {{20, 20, kRed, kRed}, {80, 80, kBlue, kRed}, {150, 150, kBlue, kBlue},
                          {5, 5, desktop, desktop}, {300, 300, desktop, desktop}};
    for (const Case& c : cases) EXPECT_EQ(ScreenPixel(c.x, c.y), c.red) << c.x << "," << c.y;
    // The flags make the zero position and size ignored, so only the z-order changes.
    SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (const Case& c : cases) EXPECT_EQ(ScreenPixel(c.x, c.y), c.blueOnTop) << c.x << "," << c.y;
    // The desktop window's DC is the same; a hidden window is not on the screen.
    ShowWindow(below, SW_HIDE);
    HDC dc = GetDC(GetDesktopWindow());
    // Red was on top here until it was hidden, so blue shows through again; (20, 20) was covered
    // by red alone and falls back to the desktop.
    EXPECT_EQ(GetPixel(dc, 80, 80), kBlue);
    EXPECT_EQ(GetPixel(dc, 20, 20), desktop);
    ReleaseDC(GetDesktopWindow(), dc);
    DestroyWindow(below);
    DestroyWindow(above);
    Pump();
}

TEST(DesktopDc, DeviceCapsAnswerTheScreensMetrics) {
    // The metrics are shared beyond this test, so they are kept here and put back at the end. The
    // checks between are EXPECTs, which carry on after a failure and still reach the restore.
    ScreenMetrics before = GetScreenMetrics();
    EXPECT_EQ(before.dpiX, 96);  // headless
    // The two dpi values differ so that swapped axes would fail.
    ScreenMetrics screen{1280, 800, 120, 144, 32};
    SetScreenMetrics(screen);
    HDC dc = GetDC(nullptr);
    const struct {
        int index;
        int expected;
    } caps[] = {{BITSPIXEL, 32}, {HORZRES, 1280}, {VERTRES, 800}, {LOGPIXELSX, 120}, {LOGPIXELSY, 144}};
    for (const auto& c : caps) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.expected) << c.index;
    // The screen DC is the screen's size.
    EXPECT_EQ(GetPixel(dc, 1279, 799), GetSysColor(COLOR_DESKTOP));
    // Columns run from 0 to 1279, so 1280 is the first one outside.
    EXPECT_EQ(GetPixel(dc, 1280, 0), CLR_INVALID);
    ReleaseDC(nullptr, dc);
    SetScreenMetrics(before);
}

}  // namespace
