// The game server killed under a connected client in a real window: the client shows the
// connection-lost box at once, does not crash, and ends when the box is answered.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/base/gbk.h"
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

// The client's last lines, for a failure's message.
std::string LastLines(ChildProcess& lobby) {
    std::string last;
    auto lines = lobby.Lines("");
    for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) last += "\n" + lines[i];
    return last;
}

// The lines starting with `prefix` that came after the first one starting with `mark`.
std::vector<std::string> LinesAfter(ChildProcess& lobby, const std::string& mark, const std::string& prefix) {
    std::vector<std::string> found;
    bool seen = false;
    for (auto& line : lobby.Lines("")) {
        if (seen && line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        seen = seen || line.compare(0, mark.size(), mark) == 0;
    }
    return found;
}

TEST(ServerKilledWindowTest, AClientMidHandShowsTheLostConnectionAndEndsWhenTheBoxIsAnswered) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    WindowedClientFolder folder("server-killed");
    {
        // The fast clocks: on automatic play the own turn ends at the own clock's next one-second tick.
        // A sanitizer's slow client lags behind the fast automatic players: the table waits 20 s
        // beyond its clock before it plays for it.
        ServerProcess server({"--table", "--fast", "--deal-seconds", "10", "--grace", "20",
                              "--pace", "100", "--seed", "7"});
        ChildProcess lobby(folder.LobbyArgs(server.Port(), {"--chair", "2"}));
        ASSERT_TRUE(lobby.WaitLine("mavo: table ready", nullptr, 15000));
        lobby.Write("post 273 1046");  // the start button
        ASSERT_TRUE(lobby.WaitLine("mavo: table tricks", nullptr, 60000)) << "the tricks never began";
        // The auto-play button shows with the tricks.
        lobby.Write("post 273 1081");
        // Mid-hand, a few tricks in, the turn just come to the own chair (2): its clock runs, and its play
        // may be under way when the server dies.
        int tricks = 0;
        bool ownTurn = false;
        std::string line;
        while (!ownTurn && lobby.WaitLine("mavo: table trick play ", &line, 15000)) {
            if (line.find(" complete=1") != std::string::npos) ++tricks;
            ownTurn = tricks >= 2 && line.find(" next=2 ") != std::string::npos;
        }
        ASSERT_TRUE(ownTurn) << "no own turn after two tricks; the client's last lines:" << LastLines(lobby);
        using Clock = std::chrono::steady_clock;
        auto killed = Clock::now();
        server.Kill();
        auto reapedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed).count();
        // Waited for longer than the bound, to tell a late box from none.
        ASSERT_TRUE(lobby.WaitLine("mavo: connection lost", &line, 10000))
            << "no connection-lost box; the client's last lines:" << LastLines(lobby);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
        // A second is the goal; the bound leaves room for a sanitized client on a loaded machine.
        EXPECT_LT(ms.count(), 2000) << "the box came " << ms.count() << " ms after the kill (the server reaped after "
                                    << reapedMs << " ms); the client's last lines:" << LastLines(lobby);
        XUser user;
        ASSERT_TRUE(user.Ok());
        // The box is a window of its own, titled as the program's prompts are.
        const std::string title = GbkToUtf8("提示");
        unsigned long box = 0;
        for (int i = 0; i < 300 && !(box = user.FindTitled(title)); ++i) usleep(10000);
        ASSERT_NE(box, 0u) << "no box on the screen";
        // Several automatic-play times later the box still waits for the user: behind it the game has
        // stopped, so no clock runs out, no play goes to the dead connection and no reload or relaunch
        // takes the box away.
        usleep(4000000);
        EXPECT_EQ(user.FindTitled(title), box) << "the box went unanswered";
        const std::string lost = "mavo: connection lost";
        EXPECT_TRUE(LinesAfter(lobby, lost, "mavo: table clock-expired").empty())
            << "the clock ran behind the box";
        EXPECT_TRUE(LinesAfter(lobby, lost, "mavo: table reload").empty())
            << "the table reloaded behind the box";
        EXPECT_TRUE(lobby.Lines("mavo: relaunch").empty()) << "the client relaunched behind the box";
        EXPECT_TRUE(lobby.Lines("client-").empty()) << "the client ended before the box was answered";
        // Enter presses the box's OK, which closes the main window.
        for (int i = 0; i < 200 && !user.HasInputFocus(box); ++i) {
            if (i % 20 == 0) user.Focus(box);
            usleep(10000);
        }
        user.Tap("Return");
        ASSERT_TRUE(lobby.WaitLine("client-", &line, 10000)) << "the client did not end after the box";
        EXPECT_EQ(line, "client-exited 0");
        EXPECT_TRUE(lobby.Lines("mavo: relaunch").empty()) << "the client relaunched instead of ending";
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
}

}  // namespace
