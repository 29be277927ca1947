// The client in a real window on a private X server: the local server pushes the table's players with
// a hand start, a trump call and the banker; the table pane shows the four seat panels with their names
// and card counts, the side names turned, the banker's clock, the banker mark and the info panel with
// the call. The screen is saved as shots/seats-roundstate.png and checked item by item.

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/session_records.h"
#include "rules/records.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"
#include "tests/table_gtk/screen_capture.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}

void PutInt(std::vector<uint8_t>& body, size_t at, int32_t value) {
    if (body.size() < at + 4) body.resize(at + 4, 0);
    memcpy(body.data() + at, &value, 4);
}

template <typename T>
void Append(std::vector<uint8_t>& body, const T& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    body.insert(body.end(), p, p + sizeof record);
}

struct Box {
    long left, top, right, bottom;
};

struct Rgb {
    int r, g, b;
};
Rgb At(cairo_surface_t* shot, int x, int y) {
    uint32_t p = PixelAt(shot, x, y);
    return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}
template <typename Match>
int Count(cairo_surface_t* shot, int x0, int y0, int x1, int y1, Match match, Box* box = nullptr) {
    int n = 0;
    Box b{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (match(At(shot, x, y))) {
                ++n;
                b.left = std::min<long>(b.left, x), b.top = std::min<long>(b.top, y);
                b.right = std::max<long>(b.right, x + 1), b.bottom = std::max<long>(b.bottom, y + 1);
            }
    if (box) *box = b;
    return n;
}
bool Bright(Rgb c) {
    return c.r > 150 && c.g > 150 && c.b > 150;
}
bool Yellow(Rgb c) {
    return c.r > 180 && c.g > 180 && c.b < 90;
}
bool Gold(Rgb c) {
    return c.r > 200 && c.g > 150 && c.b < 80;
}

TEST(SeatsShotTest, TheSeatsAndTheRoundStateOnTheScreen) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    char pattern[] = "/tmp/mavo-seats-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    {
        ServerProcess server;
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port()), "--title", "测试房间"});
        std::string line;
        ASSERT_TRUE(lobby.WaitNth("mavo: snapshot accepted", 1));
        // In the game before the table's notifications come.
        ASSERT_TRUE(lobby.WaitNth("mavo: entered", 1));

        // The table's four players (the own user 777 in chair 2) and a hand start of the second round.
        const int32_t users[4] = {501, 502, 777, 504};
        const char* names[4] = {"东方", "南山", "自己", "北斗"};
        std::vector<uint8_t> players(64, 0);
        PutInt(players, 4, 4);
        PutInt(players, 8, 4);
        for (int chair = 0; chair < 4; ++chair) PutInt(players, 12 + 4 * chair, users[chair]);
        for (int chair = 0; chair < 4; ++chair) {
            PLAYER_ENTRY entry{};
            entry.userId = users[chair];
            entry.chair = chair;
            memcpy(entry.userName, names[chair], strlen(names[chair]));
            Append(players, entry);
        }
        HAND_START hand{};
        hand.boutNumber = 2;
        hand.baseScore = 100;
        hand.bankerChair = 1;
        hand.currentChair = 1;
        hand.trumpSuit = 4;
        hand.trumpLevel = 9;
        hand.otherPlaySeconds = 20;
        hand.buryLimitSeconds = 40;
        for (int i = 0; i < 33; ++i) hand.hand[i] = i < 25 ? i * 4 : -1;
        for (int chair = 0; chair < 4; ++chair) hand.callState.chairLevels[chair] = chair % 2 ? 9 : 13;
        hand.callState.bestCallerChair = -1;
        Append(players, hand);
        ASSERT_EQ(server.Command("push 211028 data=" + Hex(players)), "ok push");
        // Chair 3 calls two hearts "5"s; chair 1 becomes the banker with that call.
        std::vector<uint8_t> call(28, 0);
        PutInt(call, 4, 3), PutInt(call, 8, 55), PutInt(call, 12, 2), PutInt(call, 20, 2), PutInt(call, 24, -1);
        ASSERT_EQ(server.Command("push 225100 data=" + Hex(call)), "ok push");
        std::vector<uint8_t> banker(24 + 128, 0);
        PutInt(banker, 0, 1), PutInt(banker, 4, 3), PutInt(banker, 8, 55), PutInt(banker, 12, 2), PutInt(banker, 20, 2);
        for (int i = 0; i < 32; ++i) PutInt(banker, 24 + 4 * i, i < 8 ? 60 + i : -1);
        ASSERT_EQ(server.Command("push 225105 data=" + Hex(banker)), "ok push");
        ASSERT_TRUE(lobby.WaitLine("mavo: hook table.OnBankerSet ", &line, 10000));

        // Where the table pane is, from its last size line (read again while waiting: the window
        // manager may still be laying the frame out), and the screen read until the info panel's call
        // and the banker's clock (the last things drawn, on the backend's own thread) are there.
        int vx = 0, vy = 0, w = 0, h = 0;
        std::string size;
        const int P = 27;
        cairo_surface_t* shot = nullptr;
        for (int i = 0; i < 750; ++i) {
            std::vector<std::string> sizes = lobby.Lines("mavo: table-view ");
            ASSERT_FALSE(sizes.empty());
            size = sizes.back();
            sscanf(size.c_str(), "mavo: table-view x=%d y=%d width=%d height=%d", &vx, &vy, &w, &h);
            const int clockLeft = vx + w - 30, clockTop = vy + h / 2 - 160 - 24;
            if (shot) cairo_surface_destroy(shot);
            shot = CaptureScreen();
            ASSERT_NE(shot, nullptr);
            // The banker mark goes onto the window after the frame, so it is waited for too.
            const int markLeft = vx + w - P + 1, markTop = vy + h / 2 + 120;
            if (Count(shot, vx + 50, vy + 50, vx + 88, vy + 79, Bright) > 200 &&
                Count(shot, clockLeft, clockTop, clockLeft + 30, clockTop + 24, Yellow) > 30 &&
                Count(shot, markLeft, markTop, markLeft + 25, markTop + 25, Gold) > 150)
                break;
            usleep(20000);
        }
        ASSERT_GT(w, 600) << size;
        ASSERT_GT(h, 500) << size;
        std::filesystem::create_directories(MAVO_SHOTS_DIR);
        std::string png = std::string(MAVO_SHOTS_DIR) + "/seats-roundstate.png";
        ASSERT_EQ(cairo_surface_write_to_png(shot, png.c_str()), CAIRO_STATUS_SUCCESS);

        // Four panels with names: ink in each, white (or yellow once started).
        struct Panel {
            int l, t, r, b;
        } panels[4] = {{2, h / 2 - 160, P + 2, h / 2 + 120},
                       {w / 2 - 140, 0, w / 2 + 140, P},
                       {w - P, h / 2 - 160, w, h / 2 + 120},
                       {w / 2 - 140, h - P - 3, w / 2 + 140, h - 3}};
        Box ink[4];
        for (int pos = 0; pos < 4; ++pos) {
            const Panel& p = panels[pos];
            int n = Count(shot, vx + p.l + 3, vy + p.t + 3, vx + p.r - 3, vy + p.b - 3,
                          [](Rgb c) { return Bright(c) || Yellow(c); }, &ink[pos]);
            EXPECT_GT(n, 40) << "the name of position " << pos;
        }
        // The side names run along their panels: taller than wide, centred.
        for (int pos : {0, 2}) {
            EXPECT_GT(ink[pos].bottom - ink[pos].top, 2 * (ink[pos].right - ink[pos].left)) << pos;
            EXPECT_NEAR((ink[pos].top + ink[pos].bottom) / 2.0 - vy, h / 2 - 20, 4) << pos;
        }
        // The own and top names carry the card count: longer than the bare two characters.
        EXPECT_GT(ink[3].right - ink[3].left, 40) << "\"自己(25)\"";
        // The banker's team (chairs 1 and 3: right and left) in the banker colour, the others not.
        Rgb right = At(shot, vx + panels[2].l + 1, vy + panels[2].t + 100);
        Rgb top = At(shot, vx + panels[1].l + 1, vy + panels[1].t + 13);
        EXPECT_NE(right.r * 65536 + right.g * 256 + right.b, top.r * 65536 + top.g * 256 + top.b)
            << "the banker's side is coloured";
        // The banker's clock beside the right panel: the digit boxes are there.
        int clockInk = Count(shot, vx + panels[2].r - 30, vy + panels[2].t - 24, vx + panels[2].r, vy + panels[2].t,
                             [](Rgb c) { return c.r > 30 && c.r < 70 && c.g < 30 && c.b < 20; });
        EXPECT_GT(clockInk, 100) << "the clock's digit boxes";
        int clockDigits = Count(shot, vx + panels[2].r - 30, vy + panels[2].t - 24, vx + panels[2].r,
                                vy + panels[2].t, Yellow);
        EXPECT_GT(clockDigits, 30) << "the clock's digits";
        // The banker mark below the right panel, turned: gold.
        EXPECT_GT(Count(shot, vx + panels[2].l + 1, vy + panels[2].b, vx + panels[2].l + 26, vy + panels[2].b + 25,
                        Gold),
                  150)
            << "the banker mark";
        // The info panel: its ground, the base score's digits and two small cards of the call.
        Rgb ground = At(shot, vx + 6, vy + 45);
        EXPECT_TRUE(ground.r > 230 && ground.g > 220 && ground.b > 190) << "the info panel's ground";
        EXPECT_GT(Count(shot, vx + 80, vy + 17, vx + 119, vy + 37, Gold), 40) << "the base score";
        for (int card = 0; card < 2; ++card) {
            int cx = vx + 50 + 19 * card;
            EXPECT_GT(Count(shot, cx + 2, vy + 52, cx + 17, vy + 77, [](Rgb c) { return c.r > 180 && c.g < 60; }), 10)
                << "the red five " << card;
        }
        EXPECT_LT(Count(shot, vx + 90, vy + 52, vx + 105, vy + 77, [](Rgb c) { return c.r > 180 && c.g < 60; }), 3)
            << "no third card";
        cairo_surface_destroy(shot);

        lobby.Write("close");
        ASSERT_TRUE(lobby.WaitNth("client-exited ", 1, &line));
        EXPECT_EQ(line, "client-exited 0");
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace
