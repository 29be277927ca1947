// The real client in a real window against the local game server: a chat typed into the pane goes
// to the server, comes back as NTF_CHAT and shows once in the pane, with its emoticon.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/fixture.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

int Field(const std::string& line, const std::string& key) {
    size_t at = line.find(key + "=");
    return at == std::string::npos ? -1 : atoi(line.c_str() + at + key.size() + 1);
}

// Types the text key by key on a US layout (a shifted key for '<' and '>').
void Type(XUser& user, const std::string& text) {
    for (char c : text) {
        const char* sym = nullptr;
        bool shift = false;
        std::string letter(1, c);
        switch (c) {
            case '<': sym = "comma", shift = true; break;
            case '>': sym = "period", shift = true; break;
            case '=': sym = "equal"; break;
            default: sym = letter.c_str(); break;
        }
        if (shift) user.Key("Shift_L", true);
        user.Tap(sym);
        if (shift) user.Key("Shift_L", false);
    }
}

TEST(ChatClient, ATypedChatComesBackFromTheServerOnceWithItsEmoticon) {
    ASSERT_FALSE(TestXServer().DisplayName().empty());
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    char pattern[] = "/tmp/mavo-chat-client-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    {
        ServerProcess server({"--table", "--seed", "5"});
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home", base + "/cfg", "--client",
                            MAVO_CLIENT_PATH, "--port", std::to_string(server.Port()), "--chair", "2"});
        std::string line;
        ASSERT_TRUE(lobby.WaitNth("mavo: native-window ", 1, &line));
        unsigned long window = std::stoul(line.substr(line.rfind(' ') + 1));
        ASSERT_TRUE(lobby.WaitLine("mavo: chat-input ", &line, 15000)) << "the table became ready";
        int x = Field(line, "x"), y = Field(line, "y");
        XUser user;
        ASSERT_TRUE(user.Ok());
        NativeGeometry geometry;
        for (int i = 0; i < 500; ++i) {
            user.Sync();
            if (user.Geometry(window, &geometry) && geometry.viewable) break;
            usleep(10000);
        }
        ASSERT_TRUE(geometry.viewable);
        usleep(300000);
        user.Click(geometry.x + x, geometry.y + y);
        usleep(200000);
        Type(user, "hi<z=3>");
        user.Tap("Return");
        ASSERT_TRUE(lobby.WaitLine("mavo: chat-sent ", &line, 10000));
        EXPECT_EQ(line, "mavo: chat-sent bytes=7");
        ASSERT_TRUE(server.WaitLine("chat chat-alt ", &line, 10000));
        EXPECT_EQ(line, "chat chat-alt chair=2 bytes=7");
        ASSERT_TRUE(lobby.WaitLine("mavo: notify 201210 ", &line, 10000));
        // The speaker's line, with the emoticon as a picture.
        ASSERT_TRUE(lobby.WaitLine("mavo: chat-line ", &line, 10000));
        EXPECT_EQ(Field(line, "pictures"), 1) << line;
        // Once: no echo of its own, and no second line with a picture (the room's own lines have none).
        usleep(1500000);
        int withPictures = 0;
        for (const std::string& l : lobby.Lines("mavo: chat-line ")) withPictures += Field(l, "pictures") > 0;
        EXPECT_EQ(withPictures, 1);
        lobby.Write("close");
        ASSERT_TRUE(lobby.WaitLine("client-", &line, 15000));
        EXPECT_EQ(line, "client-exited 0");
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace
