// The main frame in a real window: the client from the lobby against the game server, maximised at
// 1024x768, shot with the first skin, then after the skin menu and a pick of the second skin. The
// splitter bar shows the skin's bar picture tiled from the splitter's origin, the table pane its skin's
// cloth, and the panes meet the bar without a gap.

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/profile.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"

// After everything else: Xlib's macros would rename what the others declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

constexpr unsigned kSkinMenu = 0x724;

std::string BinFolder() {
    return std::filesystem::path(MAVO_CLIENT_PATH).parent_path().string();
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The window's pixels as the X server holds them (RGB24), or null.
cairo_surface_t* ShootWindow(unsigned long window) {
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    XWindowAttributes attributes{};
    cairo_surface_t* shot = nullptr;
    // A window that is hidden for a moment (the skin change) has no image to give.
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image) {
            shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
            unsigned char* data = cairo_image_surface_get_data(shot);
            int stride = cairo_image_surface_get_stride(shot);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                    reinterpret_cast<uint32_t*>(data + y * stride)[x] = XGetPixel(image, x, y) & 0xFFFFFF;
            cairo_surface_mark_dirty(shot);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return shot;
}

struct FrameShot {
    int tableLeft = -1, tableRight = -1, tableTop = -1;  // the table pane, right exclusive
};

// The table pane where its last size line puts it, once its cloth is painted: along a row that crosses
// no seat panel (below the info panel, above the side panels) the skin's hue dominates, green for the
// first skin and blue for the second.
FrameShot FindTable(cairo_surface_t* shot, const std::vector<std::string>& sizes, bool blue) {
    FrameShot found;
    int x = 0, y = 0, w = 0, h = 0;
    if (sizes.empty() || sscanf(sizes.back().c_str(), "mavo: table-view x=%d y=%d width=%d height=%d", &x, &y, &w,
                                &h) != 4)
        return found;
    const int width = cairo_image_surface_get_width(shot), height = cairo_image_surface_get_height(shot);
    const int row = y + 160;
    if (w < 100 || row >= height || x + w > width) return found;
    int cloth = 0, checked = 0;
    for (int i = x + 40; i < x + w - 40; ++i) {
        uint32_t p = PixelAt(shot, i, row);
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        ++checked;
        cloth += blue ? (b > r + 30 && b > g + 30) : (g > r + 30 && g > b + 30);
    }
    if (cloth < checked * 9 / 10) return found;
    found.tableLeft = x;
    found.tableRight = x + w;
    found.tableTop = y;
    return found;
}

// The vertical bar after the table pane shows the skin's picture tiled from the splitter's origin,
// which is the table pane's top-left (the pane overlaps the splitter's 1-pixel border).
void CheckShot(cairo_surface_t* shot, const std::string& skin, const std::vector<std::string>& sizes, bool blue) {
    SCOPED_TRACE(skin);
    FrameShot at = FindTable(shot, sizes, blue);
    ASSERT_GE(at.tableLeft, 0) << "no table cloth on the middle row";
    ASSERT_GE(at.tableTop, 0);
    EXPECT_EQ(at.tableRight - at.tableLeft, 1024 * 13 / 18 + 2) << "the table pane over its borders";
    cairo_surface_t* bar = cairo_image_surface_create_from_png((BinFolder() + "/skins/" + skin + "/SplitterVerBK.png").c_str());
    ASSERT_EQ(cairo_surface_status(bar), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(bar), h = cairo_image_surface_get_height(bar);
    int matched = 0, checked = 0;
    const int height = cairo_image_surface_get_height(shot);
    for (int y = at.tableTop + 4; y < height - 8; y += 7)
        for (int x = at.tableRight; x < at.tableRight + 3; ++x) {
            ++checked;
            int sx = (x - at.tableLeft) % w, sy = (y - at.tableTop) % h;
            matched += (PixelAt(shot, x, y) & 0xFFFFFF) == (PixelAt(bar, sx, sy) & 0xFFFFFF);
        }
    // Right after the table pane, without a gap, the bar's own pixels.
    EXPECT_EQ(matched, checked);
    cairo_surface_destroy(bar);
}

TEST(FrameSkinWindowTest, TheFrameShowsItsSkinnedBarsAndTheSecondSkinAfterTheMenu) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    const std::string settings = BinFolder() + "/mavo.ini";
    const std::string skin1 = BinFolder() + "/skins/skin1/skin.ini";
    ASSERT_TRUE(WritePrivateProfileString("SKIN", "Path", skin1.c_str(), settings.c_str()));
    char pattern[] = "/tmp/mavo-frame-skin-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    std::filesystem::create_directories(MAVO_BUILD_DIR "/shots");
    {
        ServerProcess server;
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port())});
        std::string line;
        ASSERT_TRUE(lobby.WaitNth("mavo: native-window ", 1, &line));
        unsigned long window = std::stoul(line.substr(line.rfind(' ') + 1));
        ASSERT_TRUE(lobby.WaitNth("mavo: entered", 1)) << "the client entered the game";
        EXPECT_TRUE(server.WaitLine("request id=200110 ")) << "REQ_ENTER_GAME reached the server";
        XUser user;
        ASSERT_TRUE(user.Ok());
        NativeGeometry geometry;
        for (int i = 0; i < 500 && !(user.Geometry(window, &geometry) && geometry.viewable && geometry.width == 1024);
             ++i)
            usleep(10000);
        ASSERT_EQ(geometry.width, 1024);
        // Painted: the table colour is there.
        cairo_surface_t* first = nullptr;
        for (int i = 0; i < 300; ++i) {
            if (first) cairo_surface_destroy(first);
            first = ShootWindow(window);
            if (first && FindTable(first, lobby.Lines("mavo: table-view "), false).tableTop >= 0) break;
            if (first) {
                cairo_surface_destroy(first);
                first = nullptr;
            }
            usleep(20000);
        }
        ASSERT_NE(first, nullptr);
        cairo_surface_write_to_png(first, MAVO_BUILD_DIR "/shots/frame-skin1.png");
        CheckShot(first, "skin1", lobby.Lines("mavo: table-view "), false);
        cairo_surface_destroy(first);

        // The skin menu, then the second skin picked with the keys.
        user.Focus(window);
        lobby.Write("post " + std::to_string(kSkinMenu) + " 0");
        ASSERT_TRUE(lobby.WaitLine("ok post"));
        usleep(300000);
        user.Tap("Down");
        user.Tap("Down");
        user.Tap("Return");
        ASSERT_TRUE(lobby.WaitNth("mavo: skin change ", 1, &line)) << "the menu gave no skin";
        EXPECT_NE(line.find("skin2"), std::string::npos) << line;
        cairo_surface_t* second = nullptr;
        for (int i = 0; i < 300; ++i) {
            if (second) cairo_surface_destroy(second);
            second = ShootWindow(window);
            if (second && FindTable(second, lobby.Lines("mavo: table-view "), true).tableTop >= 0) break;
            if (second) {
                cairo_surface_destroy(second);
                second = nullptr;
            }
            usleep(20000);
        }
        ASSERT_NE(second, nullptr);
        cairo_surface_write_to_png(second, MAVO_BUILD_DIR "/shots/frame-skin2.png");
        CheckShot(second, "skin2", lobby.Lines("mavo: table-view "), true);
        cairo_surface_destroy(second);

        // Closing asks the server whether to confirm, leaves the table, then reports to the lobby.
        lobby.Write("close");
        ASSERT_TRUE(lobby.WaitNth("client-exited ", 1, &line));
        EXPECT_EQ(line, "client-exited 0");
        EXPECT_FALSE(lobby.Lines("report ").empty()) << "the close reports to the lobby";
        std::vector<std::string> requests = server.Lines("request id=");
        auto at = [&](const char* id) {
            for (size_t i = 0; i < requests.size(); ++i)
                if (requests[i].rfind(std::string("request id=") + id + " ", 0) == 0) return static_cast<int>(i);
            return -1;
        };
        EXPECT_GE(at("201130"), 0) << "REQ_QUERY_EXIT";
        EXPECT_GT(at("201120"), at("201130")) << "REQ_LEAVE_TABLE after the question";
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
    // The next client starts with the first skin again.
    WritePrivateProfileString("SKIN", "Path", skin1.c_str(), settings.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace
