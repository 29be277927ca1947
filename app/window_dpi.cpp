#include "app/window_dpi.h"

#include <cstdint>

#include "app/utils.h"

namespace {

int Scale(int value, int dpi) {
    // The 64-bit product cannot overflow; 100 at 144 dpi gives 150.
    return static_cast<int>(static_cast<int64_t>(value) * dpi / 96);
}

}  // namespace

void ConnectScreenDpiToDisplay() {
    SetScreenDpiSource([] {
        // A DC compatible with the screen answers the screen's metrics without copying its pixels.
        HDC dc = CreateCompatibleDC(nullptr);
        ScreenDpi dpi{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
        DeleteDC(dc);
        return dpi;
    });
}

BOOL MoveWindowDpi(HWND window, int x, int y, int width, int height, BOOL repaint) {
    ScreenDpi dpi = ReadScreenDpi();
    return MoveWindow(window, Scale(x, dpi.x), Scale(y, dpi.y), Scale(width, dpi.x), Scale(height, dpi.y), repaint);
}
