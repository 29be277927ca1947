// The game server killed under a connected client in a real window: the client shows the
// connection-lost box at once, does not crash, and ends when the box is answered.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/integration/app_window/windowed_client.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

TEST(ServerKilledWindowTest, AnIdleClientShowsTheLostConnectionAndEndsWhenTheBoxIsAnswered) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    WindowedClientFolder folder("server-killed");
    {
        ServerProcess server;
        ChildProcess lobby(folder.LobbyArgs(server.Port()));
        ASSERT_TRUE(lobby.WaitNth("mavo: entered", 1)) << "the client entered the game";
        // Idle: in, and nothing asked.
        usleep(500000);
        server.Kill();
        std::string line;
        // A second is the goal; the bound leaves room for a loaded machine.
        ASSERT_TRUE(lobby.WaitLine("mavo: connection lost", &line, 3000)) << "no connection-lost box";
        EXPECT_TRUE(lobby.Lines("client-").empty()) << "the client waits for the box";
        // The box has the focus; Enter presses its OK, which closes the main window.
        usleep(300000);
        XUser user;
        ASSERT_TRUE(user.Ok());
        user.Tap("Return");
        ASSERT_TRUE(lobby.WaitLine("client-", &line, 10000)) << "the client did not end after the box";
        EXPECT_EQ(line, "client-exited 0");
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
}

}  // namespace
