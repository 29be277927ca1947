// Cursors: the shared system ones survive DestroyCursor, copy to themselves, and reach the display
// through WM_SETCURSOR over a window (its class cursor, or what its handler sets).
#include <gtest/gtest.h>

#include "platform/display/headless.h"
#include "platform/user/cursor.h"
#include "tests/platform/user/screen_support.h"

namespace {

TEST(Cursor, SharedCursorsSurviveDestroyAndCopyToThemselves) {
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(CopyCursor(hand), hand);
    EXPECT_TRUE(DestroyCursor(hand));
    EXPECT_EQ(LoadCursor(nullptr, IDC_HAND), hand);
    EXPECT_EQ(GetStockCursorId(hand), 32649u);
    EXPECT_FALSE(DestroyCursor(reinterpret_cast<HCURSOR>(0x1234)));
    EXPECT_EQ(CopyCursor(nullptr), nullptr);
}

TEST(Cursor, SetCursorOnWmSetCursorReachesTheDisplay) {
    ScopedHeadlessDisplay display;
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    // A child that sets its own cursor, as a hyperlink label does, and one that keeps its class's.
    ScreenWindows::Create(
        [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_SETCURSOR) {
                SetCursor(hand);
                return TRUE;
            }
            return DefWindowProc(h, m, w, l);
        },
        top, WS_CHILD | WS_VISIBLE, {10, 10, 60, 30});
    SetActiveWindow(top);
    display->MouseMove(top, 20, 20);
    Pump();
    EXPECT_EQ(display->CursorShape(), hand);
    display->MouseMove(top, 150, 50);
    Pump();
    EXPECT_EQ(display->CursorShape(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    DestroyWindow(top);
}

}  // namespace
