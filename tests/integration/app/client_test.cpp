// The client as the lobby starts it: mavo_lobby launches mavo (headless, tracing its events) against
// mavo_server or against a port where nothing listens.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/base/gbk.h"
#include "tests/integration/net/server_process.h"
#include "tests/integration/app/lobby_folder_test.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// A loopback port where nothing listens (bound, then let go).
int UnusedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// The title the lobby gives (GBK), and as the client's trace shows it.
const char kTitle[] = "测试房间";

class ClientTest : public LobbyFolderTest {
protected:
    std::vector<std::string> Args(int port, std::vector<std::string> more = {}) {
        more.insert(more.begin(), {"--title", kTitle});
        return LobbyArgs(port, more);
    }
    // Waits for the client's end and checks it ended by itself with `status`.
    static void ExpectClientExit(ChildProcess& lobby, int status) {
        std::string line;
        ASSERT_TRUE(lobby.WaitLine("client-", &line, 15000)) << "the client did not end";
        EXPECT_EQ(line, "client-exited " + std::to_string(status));
    }
    static void Quit(ChildProcess& lobby) {
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
};

TEST_F(ClientTest, WithoutAServerTheLobbyGetsTheFailureReportAndTheClientEnds) {
    ChildProcess lobby(Args(UnusedPort()));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("mavo: status " + GbkToUtf8("正在连接游戏服务器......")));
    ASSERT_TRUE(lobby.WaitLine("mavo: status ", &line, 15000));
    EXPECT_EQ(line, "mavo: status " + GbkToUtf8("无法连接游戏服务器，请稍后再试。"));
    ASSERT_TRUE(lobby.WaitLine("report ", &line, 10000));
    EXPECT_EQ(line.rfind("report 2 from=0 window=0 user=777 table=4 chair=2 major=0 minor=0 onlooker=0 dropped=0 "
                         "game=12 room=3",
                         0),
              0u)
        << line;
    ExpectClientExit(lobby, 1);
    EXPECT_TRUE(lobby.Lines("game-window ").empty()) << "no main window after a failed start";
    Quit(lobby);
}

TEST_F(ClientTest, AServerThatWantsANewerVersionGetsTheVersionReport) {
    ServerProcess server({"--version", "3.5"});
    ChildProcess lobby(Args(server.Port()));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("mavo: version-failed ", &line, 10000));
    ASSERT_TRUE(lobby.WaitLine("report ", &line, 10000));
    EXPECT_EQ(line.rfind("report 2 from=0 window=0 ", 0), 0u) << line;
    EXPECT_NE(line.find(" minor=5 "), std::string::npos) << "the server's required version: " << line;
    ExpectClientExit(lobby, 1);
    EXPECT_TRUE(server.WaitLine("request id=201001"));
    Quit(lobby);
}

TEST_F(ClientTest, AGoodServerGetsTheGameWindowAnnouncedAndTheSnapshotAccepted) {
    ServerProcess server;
    ChildProcess lobby(Args(server.Port()));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("game-window ", &line, 10000));
    std::string handle = line.substr(12, line.find(' ', 12) - 12);
    EXPECT_EQ(line, "game-window " + handle + " 4") << "the main window and the table number";
    ASSERT_TRUE(lobby.WaitNth("mavo: main-window ", 1, &line));
    EXPECT_EQ(line, "mavo: main-window " + handle + " title=" + GbkToUtf8(kTitle));
    // The snapshot can be served while the announcement still waits for its answer.
    ASSERT_TRUE(lobby.WaitNth("mavo: snapshot ", 1, &line));
    EXPECT_EQ(line, "mavo: snapshot accepted");
    EXPECT_TRUE(server.WaitLine("request id=201001"));
    // The player closes the window: the report names the window, and the client ends cleanly.
    lobby.Write("close");
    ASSERT_TRUE(lobby.WaitLine("report ", &line, 10000));
    EXPECT_EQ(line.rfind("report 2 from=" + handle + " window=" + handle + " user=777 table=4 chair=2 major=0 minor=0 ",
                         0),
              0u)
        << line;
    ExpectClientExit(lobby, 0);
    EXPECT_TRUE(server.WaitLine("closed "));
    Quit(lobby);
}

TEST_F(ClientTest, MalformedRecordsAreIgnoredAndTheNextSnapshotIsAccepted) {
    ServerProcess server;
    ChildProcess lobby(Args(server.Port(), {"--no-snapshot"}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("mavo: main-window ", &line, 10000));
    // A snapshot of one byte, a user record of 400 bytes and a user-left record for chair 9.
    lobby.Write("send 1 00");
    ASSERT_TRUE(lobby.WaitLine("mavo: snapshot ", &line));
    EXPECT_EQ(line, "mavo: snapshot refused");
    lobby.Write("send 7 " + std::string(800, '0'));
    ASSERT_TRUE(lobby.WaitLine("mavo: record-ignored ", &line));
    EXPECT_EQ(line, "mavo: record-ignored 7");
    lobby.Write("send 6 00000000010000000400000009000000");
    ASSERT_TRUE(lobby.WaitLine("mavo: record-ignored ", &line));
    EXPECT_EQ(line, "mavo: record-ignored 6");
    lobby.Write("watcher 4242 1");
    ASSERT_TRUE(lobby.WaitLine("mavo: watcher ", &line));
    EXPECT_EQ(line, "mavo: watcher 4242 at 0");
    lobby.Write("snapshot");
    ASSERT_TRUE(lobby.WaitLine("mavo: snapshot ", &line));
    EXPECT_EQ(line, "mavo: snapshot accepted");
    lobby.Write("close");
    ExpectClientExit(lobby, 0);
    Quit(lobby);
}

TEST_F(ClientTest, FewerThanNineFieldsAskToStartTheLobby) {
    // Without a display the question goes to the standard error and is answered No.
    ChildProcess lobby(Args(UnusedPort(), {"--fields", "8"}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("mavo: question ", &line, 10000));
    EXPECT_EQ(line, "mavo: question " + GbkToUtf8("该程序必须从游戏大厅中启动,是否启动游戏大厅？"));
    ExpectClientExit(lobby, 1);
    EXPECT_TRUE(lobby.Lines("mavo: status ").empty()) << "no connection is tried";
    EXPECT_TRUE(lobby.Lines("report ").empty());
    EXPECT_TRUE(lobby.Lines("mavo: lobby-started").empty()) << "No does not start the lobby";
    Quit(lobby);
}

TEST_F(ClientTest, AnInstanceStartedAsTheRelaunchIsSeatedAndCarriesOn) {
    // The first instance watches; the lobby then starts the client as the client restarts itself.
    ServerProcess server;
    ChildProcess lobby(Args(server.Port(), {"--onlooker", "1", "--options-a", "4", "--options-b", "64"}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("lobby ", &line));
    std::string lobbyHandle = line.substr(6);
    ASSERT_TRUE(lobby.WaitNth("mavo: snapshot accepted", 1));
    lobby.Write("close");
    ASSERT_TRUE(lobby.WaitNth("client-exited ", 1, &line));
    EXPECT_EQ(line, "client-exited 0");
    lobby.Write("launch relaunched");
    ASSERT_TRUE(lobby.WaitNth("launched ", 2, &line));
    EXPECT_EQ(line.substr(line.find(' ', 9) + 1),
              "\"12|127.0.0.1|3|" + lobbyHandle + "|0|777|4|2|0|1|" + GbkToUtf8(kTitle) + "|" +
                  std::to_string(server.Port()) + "|4|64|0\"");
    // The new instance: seated, relaunched, announced to the same lobby.
    ASSERT_TRUE(lobby.WaitNth("mavo: session ", 2, &line));
    EXPECT_EQ(line, "mavo: session game=12 room=3 user=777 table=4 chair=2 onlooker=0 relaunched=1 port=" +
                        std::to_string(server.Port()) + " a=4 b=64");
    ASSERT_TRUE(lobby.WaitNth("game-window ", 2));
    // The lobby still lists the user among the onlookers: the seated instance refuses that snapshot.
    ASSERT_TRUE(lobby.WaitNth("mavo: snapshot refused", 1));
    // The lobby goes; the new instance sees it and ends.
    lobby.Write("quit");
    ASSERT_TRUE(lobby.WaitNth("mavo: lobby-gone", 1));
    ASSERT_TRUE(lobby.WaitNth("mavo: exit", 2));
    EXPECT_TRUE(lobby.Wait());
    EXPECT_EQ(lobby.Lines("report ").size(), 1u) << "only the first instance's close reported";
}

TEST_F(ClientTest, TheLobbyVanishingEndsAClientWithALiveConnection) {
    ServerProcess server;
    ChildProcess lobby(Args(server.Port()));
    ASSERT_TRUE(lobby.WaitLine("mavo: snapshot accepted", nullptr, 10000));
    // Gone for the client; the lobby process stays to see the client's end.
    lobby.Write("withdraw");
    ASSERT_TRUE(lobby.WaitLine("mavo: lobby-gone", nullptr, 10000));
    ExpectClientExit(lobby, 0);
    // The connection was closed by the client on its way out.
    EXPECT_TRUE(server.WaitLine("closed "));
    EXPECT_TRUE(lobby.Lines("report ").empty()) << "nobody to report to";
    Quit(lobby);
}

}  // namespace
