// A tooltip on the real display: its native popup is made when the tip first shows, appears below the
// pointer over the owner window, shows the info colours and goes when the pointer leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "platform/display/gtk.h"
#include "platform/user/tooltip.h"
#include "tests/platform/gtk/fixture.h"

namespace {

bool Pump(const std::function<bool()>& done, int rounds = 1000) {
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (done()) return true;
        usleep(5000);
    }
    return false;
}

TEST(GtkTooltip, PopupAppearsBelowThePointerAndGoesWhenItLeaves) {
    ASSERT_FALSE(TestXServer().DisplayName().empty());
    ASSERT_NE(StartGtkDisplay(), nullptr);
    XUser user;
    ASSERT_TRUE(user.Ok());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "GtkTipOwner";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "GtkTipOwner", "tips", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    UpdateWindow(owner);
    unsigned long ownerId = GetGtkNativeWindowId(owner);
    NativeGeometry g;
    ASSERT_TRUE(Pump([&] { return user.Geometry(ownerId, &g) && g.viewable; }));

    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(50, 0));
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.uId = reinterpret_cast<UINT_PTR>(owner);
    info.lpszText = const_cast<LPSTR>("\xcc\xe1\xca\xbe tip");  // "提示 tip"
    ASSERT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
    Pump([] { return false; }, 10);
    EXPECT_EQ(GetGtkNativeWindowId(tip), 0u) << "no native window before the first tip";

    user.MovePointer(160, 150);
    ASSERT_TRUE(Pump([&] { return IsWindowVisible(tip) != FALSE; }));
    GetDisplayBackend()->Flush();
    unsigned long tipId = 0;
    ASSERT_TRUE(Pump([&] {
        tipId = GetGtkNativeWindowId(tip);
        return tipId && user.Geometry(tipId, &g) && g.viewable;
    }));
    EXPECT_EQ(g.x, 160);
    EXPECT_EQ(g.y, 150 + 20);
    ASSERT_TRUE(Pump([&] {
        cairo_surface_t* shot = CaptureGtkWindow(tip);
        if (!shot) return false;
        cairo_surface_flush(shot);
        auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                      cairo_image_surface_get_stride(shot));
        uint32_t p = row[1] & 0xFFFFFF;
        cairo_surface_destroy(shot);
        COLORREF info = GetSysColor(COLOR_INFOBK);
        return p == (static_cast<uint32_t>(GetRValue(info)) << 16 | GetGValue(info) << 8 | GetBValue(info));
    }));

    // Off every window of the program: the pointer position is not reported any more, yet the tip
    // goes at once, long before its auto-pop delay (5 s).
    user.MovePointer(700, 600);
    ASSERT_TRUE(Pump([&] { return IsWindowVisible(tip) == FALSE; }, 200));
    EXPECT_TRUE(Pump([&] { return !user.Geometry(tipId, &g) || !g.viewable; }));
    DestroyWindow(tip);
    DestroyWindow(owner);
    StopGtkDisplay();
}

}  // namespace
