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

TEST(ServerKilledWindowTest, AClientMidHandShowsTheLostConnectionAndEndsWhenTheBoxIsAnswered) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    char pattern[] = "/tmp/mavo-server-killed-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    {
        ServerProcess server({"--table", "--fast", "--pace", "100", "--seed", "7"});
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port()), "--chair", "2"});
        ASSERT_TRUE(lobby.WaitLine("mavo: table ready", nullptr, 15000));
        lobby.Write("post 273 1046");  // the start button
        ASSERT_TRUE(lobby.WaitLine("mavo: table dealing round=1", nullptr, 15000));
        lobby.Write("post 273 1081");  // the auto-play button
        ASSERT_TRUE(lobby.WaitLine("mavo: table tricks", nullptr, 30000)) << "the tricks never began";
        // Mid-hand: the client has played and the trick goes on around it.
        ASSERT_TRUE(server.WaitLine("received play-cards user=777", nullptr, 15000)) << "the client never played";
        // Killed between the client's requests: its play answered, its next own turn a trick away.
        ASSERT_TRUE(server.WaitLine("reply 221080", nullptr, 5000));
        usleep(200000);
        auto killed = std::chrono::steady_clock::now();
        server.Kill();
        std::string line;
        // Waited for longer than the bound, to tell a late box from none.
        if (!lobby.WaitLine("mavo: connection lost", &line, 10000)) {
            std::string last;
            auto lines = lobby.Lines("");
            for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) last += "\n" + lines[i];
            FAIL() << "no connection-lost box; the client's last lines:" << last;
        }
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
        // A second is the goal; the bound leaves room for a sanitized client on a loaded machine.
        EXPECT_LT(ms.count(), 2000) << "the box came " << ms.count() << " ms after the kill";
        EXPECT_TRUE(lobby.Lines("client-").empty()) << "the client waits for the box";
        // Answered soon, as a user would: behind the box the table's clocks still run, and a play they
        // send on the dead connection reloads the table and relaunches the program (the box goes with it).
        usleep(300000);
        EXPECT_TRUE(lobby.Lines("client-").empty()) << "the client ended before the box was answered";
        XUser user;
        ASSERT_TRUE(user.Ok());
        user.Tap("Return");
        ASSERT_TRUE(lobby.WaitLine("client-", &line, 10000)) << "the client did not end after the box";
        EXPECT_EQ(line, "client-exited 0");
        EXPECT_TRUE(lobby.Lines("mavo: relaunch").empty()) << "the client relaunched instead of ending";
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace
