/*
 * Converts 96-dpi layout rectangles to screen pixels before handing them to MoveWindow.
 */
#include "app/window_dpi.h"

#include <cstdint>

#include "app/utils.h"

namespace {

int Scale(int value, int dpi) {
    // The 64-bit product cannot overflow; 100 at 144 dpi gives 150.
    return static_cast<int>(static_cast<int64_t>(value) * dpi / 96);
}

}  // namespace

BOOL MoveWindowDpi(HWND window, int x, int y, int width, int height, BOOL repaint) {
    ScreenDpi dpi = ReadScreenDpi();
    return MoveWindow(window, Scale(x, dpi.x), Scale(y, dpi.y), Scale(width, dpi.x), Scale(height, dpi.y), repaint);
}
