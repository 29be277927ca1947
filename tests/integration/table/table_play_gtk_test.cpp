// The same hand in a real window on a private Xvfb: the screen is saved at the client's trace lines of
// each phase (shots/table-play-dealing.png, -calling, -burying, -trick, -result) and each shot is
// checked where its phase shows: the own hand filling, the calling plate, the banker's 33 cards, the
// played areas, the result panel.

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"
#include "tests/table_gtk/screen_capture.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

struct Rgb {
    int r, g, b;
};

Rgb At(cairo_surface_t* shot, int x, int y) {
    uint32_t p = PixelAt(shot, x, y);
    return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

// A card's face: near white.
bool Face(Rgb c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}

struct Span {
    int left = 1 << 30, right = -1, count = 0;
};

// The columns of face pixels in a band.
template <typename Match>
Span Scan(cairo_surface_t* shot, int x0, int y0, int x1, int y1, Match match) {
    Span s;
    const int w = cairo_image_surface_get_width(shot), h = cairo_image_surface_get_height(shot);
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
            if (match(At(shot, x, y))) {
                ++s.count;
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x + 1);
            }
    return s;
}

std::string Save(cairo_surface_t* shot, const char* name) {
    std::filesystem::create_directories(MAVO_SHOTS_DIR);
    std::string png = std::string(MAVO_SHOTS_DIR) + "/table-play-" + name + ".png";
    EXPECT_EQ(cairo_surface_write_to_png(shot, png.c_str()), CAIRO_STATUS_SUCCESS) << png;
    return png;
}

TEST(TablePlayGtkTest, EachPhaseOfAHandOnTheScreen) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    char pattern[] = "/tmp/mavo-table-play-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    {
        // A sanitizer's slow client lags behind the fast automatic players: the table waits 20 s
        // beyond its clock before it plays for it.
        ServerProcess server({"--table", "--fast", "--deal-seconds", "10", "--grace", "20",
                              "--pace", "100", "--seed", "7"});
        // Chair 0 deals first and is the first round's banker when nobody calls: the own hand takes
        // the bottom.
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port()), "--chair", "0", "--title",
                            "测试房间"});
        ASSERT_TRUE(lobby.WaitLine("mavo: table ready", nullptr, 20000));
        usleep(500000);
        int vx = 0, vy = 0, w = 0, h = 0;
        std::vector<std::string> sizes = lobby.Lines("mavo: table-view ");
        ASSERT_FALSE(sizes.empty());
        sscanf(sizes.back().c_str(), "mavo: table-view x=%d y=%d width=%d height=%d", &vx, &vy, &w, &h);
        ASSERT_GT(w, 600) << sizes.back();
        ASSERT_GT(h, 500) << sizes.back();
        // The own hand's band and the middle of the table, in screen coordinates.
        // The cards stand from h-126 to h-30; the buttons below and above stay out of the band.
        const int handTop = vy + h - 125, handBottom = vy + h - 33;
        auto ownHand = [&](cairo_surface_t* shot) { return Scan(shot, vx, handTop, vx + w, handBottom, Face); };

        lobby.Write("post 273 1046");
        ASSERT_TRUE(lobby.WaitLine("mavo: table dealing round=1", nullptr, 15000));
        usleep(1500000);
        cairo_surface_t* dealing = CaptureScreen();
        ASSERT_NE(dealing, nullptr);
        Save(dealing, "dealing");
        const Span early = ownHand(dealing);

        usleep(4000000);
        cairo_surface_t* calling = CaptureScreen();
        ASSERT_NE(calling, nullptr);
        Save(calling, "calling");
        const Span later = ownHand(calling);
        EXPECT_GT(early.count, 0) << "cards reach the own hand while dealing";
        EXPECT_GT(later.count, early.count) << "the own hand fills";
        // The calling plate, 265x37 at (w-345, h-232): its buttons stand out of the cloth.
        const Span plate = Scan(calling, vx + w - 345, vy + h - 232, vx + w - 80, vy + h - 195,
                                [](Rgb c) { return c.r > 200 || c.b > 200; });
        EXPECT_GT(plate.count, 500) << "the calling plate";

        ASSERT_TRUE(lobby.WaitLine("mavo: table burying banker=0", nullptr, 30000));
        usleep(300000);
        cairo_surface_t* burying = CaptureScreen();
        ASSERT_NE(burying, nullptr);
        Save(burying, "burying");
        const Span thirtyThree = ownHand(burying);

        // The auto-play button shows when the tricks begin; a user cannot press it before.
        ASSERT_TRUE(lobby.WaitLine("mavo: table tricks", nullptr, 30000));
        lobby.Write("post 273 1081");
        std::string line;
        ASSERT_TRUE(lobby.WaitLine("mavo: table trick play", nullptr, 30000));
        ASSERT_TRUE(lobby.WaitLine("mavo: table trick play", &line, 30000));
        usleep(200000);
        cairo_surface_t* trick = CaptureScreen();
        ASSERT_NE(trick, nullptr);
        Save(trick, "trick");
        const Span played = Scan(trick, vx + 120, vy + 120, vx + w - 120, handTop - 10, Face);
        const Span rest = ownHand(trick);
        EXPECT_GT(played.count, 2 * 60 * 80) << "two played cards at least, " << line;
        EXPECT_GT(thirtyThree.right - thirtyThree.left, rest.right - rest.left + 8 * 10)
            << "the banker's 33 cards spread wider than the hand after the bury and a play";

        ASSERT_TRUE(lobby.WaitLine("mavo: table result shown", &line, 90000));
        usleep(500000);
        cairo_surface_t* result = CaptureScreen();
        ASSERT_NE(result, nullptr);
        Save(result, "result");
        // The panel, 217x334 at ((w-217)/2+140, (h-334)/2-20): its dark frame inside, the cloth outside.
        const int px = vx + (w - 217) / 2 + 140, py = vy + (h - 334) / 2 - 20;
        const Span frame = Scan(result, px + 2, py + 150, px + 6, py + 250,
                                [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; });
        EXPECT_GT(frame.count, 300) << "the result panel's frame where it should be, " << line;
        Rgb outside = At(result, px + 100, py - 12);
        EXPECT_GT(outside.g, outside.r + 30) << "the cloth above the panel";
        const Span title = Scan(result, px + 10, py + 5, px + 207, py + 40,
                                [](Rgb c) { return c.r > 200 && c.g > 160 && c.b < 140; });
        EXPECT_GT(title.count, 100) << "the panel's golden title";

        EXPECT_TRUE(lobby.Lines("mavo: box ").empty()) << "a box over the table: " << lobby.Lines("mavo: box ")[0];
        for (cairo_surface_t* s : {dealing, calling, burying, trick, result}) cairo_surface_destroy(s);
        lobby.Write("quit");
        EXPECT_TRUE(lobby.WaitLine("mavo: exit", nullptr, 10000));
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace
