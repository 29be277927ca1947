// A whole hand at the local game server's real table: three automatic players, the client (headless,
// tracing) at chair 2 started by the local lobby. The lobby posts the start and auto-play commands to the
// client's window as the buttons would; the client then plays every own card through its clock, the
// result shows, its countdown closes it and the next round starts by itself.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/integration/app/lobby_folder_test.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// WM_COMMAND with the start and auto-play buttons' ids.
const char* const kPostStart = "post 273 1046";
const char* const kPostAutoPlay = "post 273 1081";

class TablePlayTest : public LobbyFolderTest {};

TEST_F(TablePlayTest, TheClientPlaysAWholeHandOnAutoPlayAndTheNextRoundStartsByItself) {
    // A sanitizer's slow client lags behind the fast automatic players: the table waits 20 s
    // beyond its clock before it plays for it.
    ServerProcess server({"--table", "--fast", "--deal-seconds", "10", "--grace", "20",
                          "--pace", "100", "--seed", "7"});
    ChildProcess lobby(LobbyArgs(server.Port(), {"--chair", "2"}));
    ASSERT_TRUE(lobby.WaitLine("mavo: table ready", nullptr, 15000));
    lobby.Write(kPostStart);
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("mavo: table dealing round=1", &line, 15000));
    // The auto-play button shows when the tricks begin; a user cannot press it before.
    ASSERT_TRUE(lobby.WaitLine("mavo: table tricks", nullptr, 30000));
    lobby.Write(kPostAutoPlay);
    ASSERT_TRUE(lobby.WaitLine("mavo: table result shown countdown=15", &line, 90000))
        << "own plays so far: " << server.Lines("received play-cards user=777").size();
    const size_t ownPlays = server.Lines("received play-cards user=777").size();
    // The countdown's 15 seconds close the panel, and the round after starts with no one's click.
    ASSERT_TRUE(lobby.WaitLine("mavo: table result closed flags=1", nullptr, 25000));
    ASSERT_TRUE(lobby.WaitLine("mavo: table dealing round=2", nullptr, 15000));
    EXPECT_EQ(server.Lines("received start user=777").size(), 2u);

    EXPECT_EQ(ownPlays, 25u) << "every own card, one card a trick";
    EXPECT_TRUE(server.Lines("timeout taken chair=2").empty()) << "the table never played for the client";
    EXPECT_TRUE(server.Lines("expired chair=2").empty()) << server.Lines("expired chair=2")[0];
    EXPECT_TRUE(server.Lines("refused ").empty()) << server.Lines("refused ")[0];
    EXPECT_TRUE(server.Lines("corrected ").empty());
    EXPECT_TRUE(server.Lines("received get-table-state").empty()) << "no reload";
    // The counter-call window reached the client's board: each turn acknowledged.
    EXPECT_FALSE(server.Lines("received counter-done user=777").empty());
    EXPECT_TRUE(lobby.Lines("mavo: table reload").empty());
    EXPECT_TRUE(lobby.Lines("mavo: table-dropped").empty());
    // Auto-play switched on by the user: no clock ran out on the player, so no warning box.
    EXPECT_TRUE(lobby.Lines("mavo: box ").empty()) << lobby.Lines("mavo: box ")[0];
    lobby.Write("quit");
    EXPECT_TRUE(lobby.WaitLine("mavo: exit", nullptr, 10000));
}

}  // namespace
