// The communication thread's wait box in a real window: shown by the GTK backend on a private X server
// with the skin's picture, its bar still moving on the screen while the thread that asked for the box
// is blocked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/comm_thread.h"
#include "app/game_app.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "platform/display/gtk.h"
#include "platform/user/kernel.h"
#include "res/dialogs.h"
#include "tests/platform/base/temp_folder.h"
#include "tests/app_gtk/x_environment.h"
#include "tests/platform/gtk/xserver.h"

namespace {

constexpr uint32_t kPicture = 0x336699;  // as the X server gives it: 0xRRGGBB

void WritePng(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 16);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

// The pixels of a rectangle of a shot, row by row.
std::vector<uint32_t> PixelsIn(cairo_surface_t* shot, const RECT& r) {
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(PixelAt(shot, x, y) & 0xFFFFFF);
    return pixels;
}

TEST(CommWaitOnScreen, TheBarMovesWhileTheAskingThreadIsBlocked) {
    ASSERT_NE(StartGtkDisplay(), nullptr) << "no display on " << TestXServer().DisplayName();
    TempFolder folder;
    SetModuleFolderOverride(folder.Path().c_str());
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    std::string skin = folder.File("skin1");
    mkdir(skin.c_str(), 0755);
    WritePng(skin + "/back.png");
    WriteText(skin + "/skin.ini",
              "[SKIN]\r\n[BitmapResource]\r\nCommDlgBK=back.png\r\n[CommColors]\r\nWaitBarfg=255 255 255\r\n"
              "WaitBarbg=0 0 0\r\n");

    CGameApp app("waitgtk", 0, 1, 0);
    ASSERT_TRUE(WritePrivateProfileString("SKIN", "Path", (skin + "/skin.ini").c_str(), app.GetIniPath()));
    ASSERT_TRUE(app.StartCommThread());
    CGameCommThread* thread = g_pCommThread;
    ASSERT_TRUE(WaitUntil([&] { return thread->GetWaitWindow() != nullptr; }));
    ::SendMessage(thread->GetWaitWindow(), WM_NULL, 0, 0);  // the thread has finished starting
    HWND box = thread->GetWaitDialogWindow();
    ASSERT_NE(box, nullptr);
    app.ShowStatus("正在连接游戏服务器......", TRUE);

    // A watcher takes the shots while this thread, which asked for the box, blocks without reading its
    // queue, as the user-interface thread does in a request.
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    cairo_surface_t* first = nullptr;
    cairo_surface_t* second = nullptr;
    RECT bar{}, text{};
    bool onScreen = false, moved = false;
    std::thread watcher([&] {
        unsigned long xid = 0;
        XUser user;
        NativeGeometry where;
        onScreen = WaitUntil([&] { return IsWindowVisible(box) && (xid = GetGtkNativeWindowId(box)) != 0; }) &&
                   WaitUntil([&] { return user.Geometry(xid, &where) && where.viewable; });
        if (onScreen) {
            RECT whole{}, r{};
            GetWindowRect(box, &whole);
            GetWindowRect(GetDlgItem(box, IDC_WAIT_BAR), &r);
            bar = {r.left - whole.left, r.top - whole.top, r.right - whole.left, r.bottom - whole.top};
            GetWindowRect(GetDlgItem(box, IDC_WAIT_TEXT), &r);
            text = {r.left - whole.left, r.top - whole.top, r.right - whole.left, r.bottom - whole.top};
            // The first shot once the painted box is there: the picture at the corner, ink in the bar.
            onScreen = WaitUntil([&] {
                if (first) cairo_surface_destroy(first);
                first = CaptureGtkWindow(box);
                return first && (PixelAt(first, 0, 0) & 0xFFFFFF) == kPicture &&
                       MeasureInk(first, bar.left, bar.top, bar.right, bar.bottom, kPicture).count > 0;
            });
            if (onScreen) {
                const std::vector<uint32_t> before = PixelsIn(first, bar);
                moved = WaitUntil([&] {
                    if (second) cairo_surface_destroy(second);
                    second = CaptureGtkWindow(box);
                    return second && PixelsIn(second, bar) != before;
                });
            }
        }
        SetEvent(done);
    });
    DWORD waited = WaitForSingleObject(done, 30000);
    watcher.join();
    CloseHandle(done);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_TRUE(onScreen) << "the box never reached the screen with its picture and bar";
    EXPECT_TRUE(moved) << "the bar did not move on the screen";
    if (first && second) {
        cairo_surface_write_to_png(first, ArtefactPath("comm_wait_1.png").c_str());
        cairo_surface_write_to_png(second, ArtefactPath("comm_wait_2.png").c_str());
        // The text lies on the picture: around the text the picture shows, and the text itself has ink.
        EXPECT_EQ(PixelAt(second, text.left, text.top) & 0xFFFFFF, kPicture);
        EXPECT_GT(MeasureInk(second, text.left, text.top, text.right, text.bottom, kPicture).count, 30);
        // Six stripes of the grey table, three of them different.
        int y = (bar.top + bar.bottom) / 2, w = (bar.right - bar.left) / 6;
        std::vector<uint32_t> greys;
        for (int i = 0; i < 6; ++i) greys.push_back(PixelAt(second, bar.left + i * w + w / 2, y) & 0xFFFFFF);
        std::sort(greys.begin(), greys.end());
        EXPECT_EQ(std::unique(greys.begin(), greys.end()) - greys.begin(), 4) << "0, 85, 170 and 255";
    }
    if (first) cairo_surface_destroy(first);
    if (second) cairo_surface_destroy(second);
    app.StopCommThread();
    SetModuleFolderOverride(nullptr);
}

}  // namespace
