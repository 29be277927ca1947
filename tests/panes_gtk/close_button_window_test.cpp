// The client in a real window against the local lobby and game server: a click on the operate pane's
// close button while the server wants the exit confirmed opens the quit request; Esc keeps the player
// at the table, and the program ends with the lobby.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/integration/net/server_process.h"
#include "tests/table_gtk/screen_capture.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// Where the close button lies on a 1024 x 768 screen: the fourth of the operate pane's buttons at the
// top of the right-hand column.
constexpr int kCloseX = 983;
constexpr int kCloseY = 28;

// The screen as the player sees it, into the build's shots; the pixel at (x, y) as 0xRRGGBB.
uint32_t ShootScreen(const char* name, int x, int y) {
    std::filesystem::create_directories(MAVO_SHOTS_DIR);
    cairo_surface_t* screen = CaptureScreen();
    if (!screen) return 0xFFFFFFFF;
    cairo_surface_write_to_png(screen, (std::string(MAVO_SHOTS_DIR) + "/" + name).c_str());
    cairo_surface_flush(screen);
    const unsigned char* data = cairo_image_surface_get_data(screen);
    const int stride = cairo_image_surface_get_stride(screen);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
    cairo_surface_destroy(screen);
    return pixel;
}

TEST(CloseButtonWindowTest, TheCloseButtonAsksToQuitAndEscKeepsThePlayer) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    char pattern[] = "/tmp/mavo-close-button-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    {
        ServerProcess server;
        // A round runs, as far as the exit question goes: the exit must be confirmed, no option bits.
        ASSERT_EQ(server.Command("rule 201130 code=210030 data=00000000").rfind("ok", 0), 0u);
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port())});
        ASSERT_TRUE(lobby.WaitNth("mavo: entered", 1)) << "the client entered the game";
        usleep(500000);
        XUser user;
        ASSERT_TRUE(user.Ok());
        user.Click(kCloseX, kCloseY);
        std::string line;
        ASSERT_TRUE(lobby.WaitLine("mavo: quit request", &line, 5000)) << "no quit request after the click";
        EXPECT_FALSE(server.Lines("request id=201130 ").empty()) << "the server was asked first";
        usleep(300000);
        // The dialog, centred on the screen, over the frame.
        EXPECT_NE(ShootScreen("panes-quit-client.png", 512, 384), 0xFFFFFFFFu);
        user.Tap("Escape");
        ASSERT_TRUE(lobby.WaitLine("mavo: quit request ended", &line, 5000));
        EXPECT_EQ(line, "mavo: quit request ended 2") << "Cancel";
        usleep(500000);
        EXPECT_TRUE(lobby.Lines("client-").empty()) << "the player stays";
        EXPECT_TRUE(server.Lines("request id=201120 ").empty()) << "no REQ_LEAVE_TABLE";
        // A player's details from the lobby open the details dialog beside the player list, at the
        // table's top: white where it stands.
        lobby.Write("user-info 101 1");
        ASSERT_TRUE(lobby.WaitLine("mavo: user-info 101", &line, 5000));
        usleep(500000);
        EXPECT_EQ(ShootScreen("panes-details-client.png", 700, 120), 0xFFFFFFu);
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace
