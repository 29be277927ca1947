// The client as the player sees it: started by the lobby with an X display, it shows its main window
// maximised with the room's name as its title, and closing that window ends it with its report.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/gbk.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

TEST(ClientWindowTest, TheMainWindowShowsMaximisedWithItsTitleAndClosingItReports) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    char pattern[] = "/tmp/mavo-window-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    {
        ServerProcess server;
        const char title[] = "测试房间";
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port()), "--title", title});
        std::string line;
        ASSERT_TRUE(lobby.WaitNth("mavo: native-window ", 1, &line));
        unsigned long window = std::stoul(line.substr(line.rfind(' ') + 1));
        ASSERT_NE(window, 0ul);
        ASSERT_TRUE(lobby.WaitNth("mavo: snapshot accepted", 1));
        XUser user;
        ASSERT_TRUE(user.Ok());
        // The toolkit maps the window and sets its title on its own thread: bounded polling.
        NativeGeometry geometry;
        std::string shownTitle;
        for (int i = 0; i < 500; ++i) {
            user.Sync();
            shownTitle = user.Title(window);
            if (user.Geometry(window, &geometry) && geometry.viewable && shownTitle == GbkToUtf8(title) &&
                geometry.width == 1024)
                break;
            usleep(10000);
        }
        EXPECT_TRUE(geometry.viewable);
        EXPECT_EQ(shownTitle, GbkToUtf8(title));
        EXPECT_EQ(geometry.width, 1024) << "maximised over the screen's width";
        // Closing the window as a window manager does: the client reports and ends.
        user.RequestClose(window);
        ASSERT_TRUE(lobby.WaitNth("report 2 ", 1, &line)) << "the close reports to the lobby";
        ASSERT_TRUE(lobby.WaitNth("client-exited ", 1, &line));
        EXPECT_EQ(line, "client-exited 0");
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace
