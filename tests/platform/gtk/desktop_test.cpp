// The desktop's DC on a real X server reads the root window: what every window there shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/gdi/surface.h"
#include "platform/user/user.h"
#include "tests/platform/gtk/fixture.h"

namespace {

// Puts a popup filled with one colour on the test X server and reads the desktop back through
// GetDC(nullptr). FaceProc paints the colour; the test polls one pixel until it arrives, then
// checks a pixel off the window and the reported screen metrics. The display is started before the
// window is created and stopped after it is destroyed.
constexpr COLORREF kFace = RGB(0xC0, 0x40, 0x80);

LRESULT FaceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(kFace);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(GtkDesktop, TheScreenDcReadsTheRootWindowAndTheScreensMetrics) {
    ASSERT_FALSE(TestXServer().DisplayName().empty());
    DisplayBackend* backend = StartGtkDisplay();
    ASSERT_NE(backend, nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = FaceProc;
    wc.lpszClassName = "GtkDesktopFace";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "GtkDesktopFace", "", WS_POPUP | WS_VISIBLE, 200, 150, 120, 90, nullptr, nullptr,
                               nullptr, nullptr);
    UpdateWindow(hwnd);
    COLORREF seen = CLR_INVALID;
    // The paint reaches the X server asynchronously, so this retries up to 200 times with 10 ms
    // pauses, about two seconds. The popup covers x 200 to 319 and y 150 to 239, so (260, 195) is
    // its centre.
    for (int i = 0; i < 200 && seen != kFace; ++i) {
        backend->Flush();
        HDC dc = GetDC(nullptr);
        seen = GetPixel(dc, 260, 195);
        ReleaseDC(nullptr, dc);
        if (seen != kFace) usleep(10000);
    }
    EXPECT_EQ(seen, kFace);
    HDC dc = GetDC(nullptr);
    EXPECT_NE(GetPixel(dc, 10, 10), kFace);  // the bare root window
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1024);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_GT(GetDeviceCaps(dc, LOGPIXELSX), 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), GetScreenMetrics().dpiX);
    ReleaseDC(nullptr, dc);
    DestroyWindow(hwnd);
    StopGtkDisplay();
}

}  // namespace
