// A countdown box in a real window: shown by the GTK backend on a private X server, read back from the
// screen, and closed by a click on its OK button injected into the server.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "app/countdown_box.h"
#include "platform/display/gtk.h"
#include "tests/app_gtk/x_environment.h"
#include "tests/platform/gtk/xserver.h"

namespace {

std::atomic<HWND> g_opened{nullptr};

class ShownBox : public CCountdownMsgBox {
protected:
    BOOL OnInitDialog() override {
        BOOL result = CCountdownMsgBox::OnInitDialog();
        g_opened.store(GetSafeHwnd());
        return result;
    }
};

RECT ScreenRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

struct Shown {
    INT_PTR result = 0;
    int secondsLeft = -1;
    cairo_surface_t* shot = nullptr;  // the whole box as the X server shows it
    RECT text{};                      // the text static, in the shot's coordinates
    bool clicked = false;
};

// Shows a box with `text` on its own UI thread, captures it, saves the capture under `png`, then
// clicks its OK button as a user would and waits for the box to end.
Shown ShowAndClickOk(const char* text, const std::string& png) {
    Shown shown;
    g_opened.store(nullptr);
    std::promise<std::pair<INT_PTR, int>> done;
    std::future<std::pair<INT_PTR, int>> finished = done.get_future();
    std::thread ui([&] {
        ShownBox box;
        box.SetText(text);
        box.SetIconType(kCountdownStyleInformationCancel);
        box.SetCountdown(120);  // far longer than the test: only the click may end it
        INT_PTR result = box.DoModal();
        done.set_value({result, box.GetCountdown()});
    });
    HWND box = nullptr;
    unsigned long xid = 0;
    XUser user;
    NativeGeometry where;
    bool onScreen = WaitUntil([&] { return (box = g_opened.load()) != nullptr; }) &&
                    WaitUntil([&] { return IsWindowVisible(box) && (xid = GetGtkNativeWindowId(box)) != 0; }) &&
                    WaitUntil([&] { return user.Geometry(xid, &where) && where.viewable; });
    EXPECT_TRUE(onScreen) << "the box never reached the screen";
    if (onScreen) {
        RECT whole = ScreenRect(box), field = ScreenRect(GetDlgItem(box, IDC_COUNTDOWN_TEXT));
        shown.text = {field.left - whole.left, field.top - whole.top, field.right - whole.left,
                      field.bottom - whole.top};
        // The box paints on its own thread once shown: read the screen until its text is there.
        auto textInk = [&] {
            if (shown.shot) cairo_surface_destroy(shown.shot);
            GetGtkDisplay()->Flush();
            shown.shot = CaptureGtkWindow(box);
            if (!shown.shot) return 0;
            uint32_t face = PixelAt(shown.shot, shown.text.right - 1, shown.text.bottom - 1);
            return MeasureInk(shown.shot, shown.text.left, shown.text.top, shown.text.right, shown.text.bottom,
                              face)
                .count;
        };
        EXPECT_TRUE(WaitUntil([&] { return textInk() > 150; })) << "no text on the screen";
        EXPECT_TRUE(SaveGtkWindowPng(box, png)) << png;
        RECT ok = ScreenRect(GetDlgItem(box, IDOK));
        user.Click(where.x + (ok.left + ok.right) / 2 - whole.left, where.y + (ok.top + ok.bottom) / 2 - whole.top);
        user.Sync();
        shown.clicked = true;
    }
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready && box) {
        ADD_FAILURE() << "the click did not end the box";
        PostMessage(box, WM_COMMAND, IDCANCEL, 0);
    }
    ui.join();
    auto [result, left] = finished.get();
    shown.result = result;
    shown.secondsLeft = left;
    return shown;
}

TEST(CountdownOnScreen, ShownWithItsChineseTextAndClosedByAClickOnOk) {
    ASSERT_NE(StartGtkDisplay(), nullptr) << "no display on " << TestXServer().DisplayName();
    const char* first = "对方已离开游戏，本局结束。";
    const char* second = "网络连接已断开，请重新登录。";
    Shown a = ShowAndClickOk(first, ArtefactPath("countdown_box.png"));
    Shown b = ShowAndClickOk(second, ArtefactPath("countdown_box_2.png"));
    ASSERT_TRUE(a.clicked && b.clicked);
    EXPECT_EQ(a.result, IDOK);
    EXPECT_EQ(b.result, IDOK);
    EXPECT_GT(a.secondsLeft, 100);

    // Both texts were on the screen (ink inside the text static, checked while showing them).
    ASSERT_TRUE(a.shot && b.shot);
    // As glyphs, not boxes: two different texts of the same length differ all along the line, where a
    // row of missing-glyph boxes would look the same.
    int differing = 0;
    for (int y = a.text.top; y < a.text.bottom; ++y)
        for (int x = a.text.left; x < a.text.right; ++x) differing += PixelAt(a.shot, x, y) != PixelAt(b.shot, x, y);
    EXPECT_GT(differing, 150);
    cairo_surface_destroy(a.shot);
    cairo_surface_destroy(b.shot);
}

}  // namespace
