// The see-cards and quit popups in the real client: the game server hosting a table pushes an
// onlooker's see-cards request and a player's quit request, the client's popups rise, a click on
// "同意" answers, and the server receives exactly one answer each, however often the link is clicked.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// Little-endian words, then text, as HEX for the server's push line.
std::string Hex(std::initializer_list<int> words, size_t textAt = 0, const std::string& text = "") {
    std::string bytes;
    for (int w : words)
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<unsigned>(w) >> (8 * i)) & 0xFF);
    if (textAt) {
        bytes.resize(textAt, '\0');
        bytes += text;
        bytes.resize(textAt + 64, '\0');
    }
    std::string hex;
    char digits[3];
    for (unsigned char c : bytes) {
        snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return hex;
}

// "popup-risen T asker=A agree=X,Y refuse=X,Y": the agree link's centre.
bool AgreePoint(const std::string& line, int* x, int* y) {
    size_t at = line.find("agree=");
    return at != std::string::npos && sscanf(line.c_str() + at, "agree=%d,%d", x, y) == 2;
}

TEST(AskPopupsTest, AgreeingAnswersTheServerOnceForEachPopup) {
    XvfbServer xserver;
    if (!xserver.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    char pattern[] = "/tmp/mavo-popups-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    {
        ServerProcess server({"--table", "--pace", "100000"});
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port())});
        ASSERT_TRUE(lobby.WaitNth("mavo: entered", 1)) << "the client entered the game";
        XUser user;
        ASSERT_TRUE(user.Ok());

        // An onlooker asks to see the cards.
        ASSERT_EQ(server.Command("push 221050 data=" + Hex({500})), "ok push");
        std::string line;
        ASSERT_TRUE(lobby.WaitLine("mavo: popup-risen 148 asker=500", &line, 10000)) << "no see-cards popup";
        int x = 0, y = 0;
        ASSERT_TRUE(AgreePoint(line, &x, &y)) << line;
        for (int i = 0; i < 3; ++i) {
            user.Click(x, y);
            user.Sync();
            usleep(100000);
        }
        ASSERT_TRUE(server.WaitLine("received view-cards-answer", &line, 5000)) << "no see-cards answer";
        EXPECT_NE(line.find("asker=500 answer=1"), std::string::npos) << line;

        // A player asks to quit.
        ASSERT_EQ(server.Command("push 400006 data=" + Hex({101, 1}, 16, "home")), "ok push");
        ASSERT_TRUE(lobby.WaitLine("mavo: popup-risen 275 asker=101", &line, 10000)) << "no quit popup";
        ASSERT_TRUE(AgreePoint(line, &x, &y)) << line;
        for (int i = 0; i < 3; ++i) {
            user.Click(x, y);
            user.Sync();
            usleep(100000);
        }
        ASSERT_TRUE(server.WaitLine("received quit-answer", &line, 5000)) << "no quit answer";
        EXPECT_NE(line.find("asker=101 answer=1"), std::string::npos) << line;

        // Later clicks on the sinking popups answered nothing more.
        usleep(500000);
        EXPECT_EQ(server.Lines("received view-cards-answer").size(), 1u);
        EXPECT_EQ(server.Lines("received quit-answer").size(), 1u);
        EXPECT_EQ(lobby.Lines("mavo: popup-answer").size(), 2u);
        lobby.Write("quit");
        lobby.End();
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace
