// A player leaving, told by the local lobby to the client in a real window: chairs outside the table
// change nothing; a real one makes the client leave the table and close itself three seconds later.
// A player's details from the lobby reach the frame only for a chair of the table.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/integration/app_window/windowed_client.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

TEST(LobbyUserLeftWindowTest, OnlyAChairOfTheTableClosesTheClientAfterThreeSeconds) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    WindowedClientFolder folder("user-left");
    {
        ServerProcess server;
        ChildProcess lobby(folder.LobbyArgs(server.Port()));
        ASSERT_TRUE(lobby.WaitNth("mavo: entered", 1)) << "the client entered the game";
        // The lobby sends each record before it reads the next line: the real chair comes last.
        size_t answered = 0;
        for (const char* chair : {"-1", "8", "100"}) {
            lobby.Write(std::string("user-left 101 ") + chair);
            ASSERT_TRUE(lobby.WaitNth("ok user-left", ++answered)) << chair;
        }
        lobby.Write("user-left 103 3");
        std::string line;
        ASSERT_TRUE(lobby.WaitNth("mavo: user-left ", 1, &line));
        EXPECT_EQ(line, "mavo: user-left 103") << "chairs outside 0..7 did nothing";
        EXPECT_EQ(lobby.Lines("mavo: user-left ").size(), 1u);
        EXPECT_TRUE(lobby.Lines("client-exited ").empty()) << "the close waits for its timer";
        ASSERT_TRUE(lobby.WaitNth("client-exited ", 1, &line)) << "the close timer closed the client";
        EXPECT_EQ(line, "client-exited 0");
        EXPECT_FALSE(server.Lines("request id=201120 ").empty()) << "REQ_LEAVE_TABLE reached the server";
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
}

TEST(LobbyUserLeftWindowTest, DetailsOfAChairOutsideTheTableAreIgnored) {
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    WindowedClientFolder folder("user-info");
    {
        ServerProcess server;
        ChildProcess lobby(folder.LobbyArgs(server.Port()));
        ASSERT_TRUE(lobby.WaitNth("mavo: entered", 1)) << "the client entered the game";
        size_t answered = 0;
        for (const char* chair : {"-1", "8", "144"}) {
            lobby.Write(std::string("user-info 101 ") + chair);
            ASSERT_TRUE(lobby.WaitNth("ok user-info", ++answered)) << chair;
        }
        lobby.Write("user-info 103 3");
        std::string line;
        ASSERT_TRUE(lobby.WaitNth("mavo: user-info ", 1, &line));
        EXPECT_EQ(line, "mavo: user-info 103");
        EXPECT_EQ(lobby.Lines("mavo: record-ignored 7").size(), 3u) << "each chair outside 0..7 was refused";
        EXPECT_EQ(lobby.Lines("mavo: user-info ").size(), 1u);
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
}

}  // namespace
