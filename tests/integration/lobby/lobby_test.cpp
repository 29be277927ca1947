// mavo_lobby with a stand-in client, both real processes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/base/profile.h"
#include "tests/platform/ipc/child_process.h"

namespace {

// Starts mavo_lobby as a child process, which in turn launches lobby_test_client, and checks the
// lines that both print. A test picks the client's steps through LOBBY_TEST_CLIENT_SCRIPT, so the
// variable has to be set before the ChildProcess is built: the client gets it through the lobby's
// environment. The test then steers the lobby with control lines on its input and waits for the
// lines that answer them. A fresh temporary folder per test holds the lobby's folder and its
// settings.
const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

class LobbyTest : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a literal.
    void SetUp() override {
        char pattern[] = "/tmp/mavo-lobby-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
    }
    // The variable belongs to the whole test process, so a script left set would reach the clients
    // of later tests. The error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        unsetenv("LOBBY_TEST_CLIENT_SCRIPT");
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }
    // Puts `more` after the folder, settings and client arguments that tests share. A test that
    // wants a lobby without a client has to build its own list, as ControlLinesAreAnswered does.
    std::vector<std::string> Args(std::vector<std::string> more) {
        std::vector<std::string> args = {MAVO_LOBBY_PATH,  "--folder", m_base + "/lobby", "--config-home",
                                         m_base + "/cfg", "--client", LOBBY_TEST_CLIENT_PATH};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::string m_base;
};

TEST_F(LobbyTest, PreparesItsFolderAndLaunchesTheClientWithTheCommandLine) {
    // An empty script holds no steps: the client prints its arguments, announces its window and
    // ends with 0.
    setenv("LOBBY_TEST_CLIENT_SCRIPT", "", 1);
    ChildProcess lobby(Args({"--game", "12", "--room", "3", "--user", "777", "--table", "4", "--chair", "2",
                             "--title", "\xB2\xE2\xCA\xD4", "--options-a", "4", "--options-b", "64",
                             "--no-snapshot"}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("lobby ", &line));
    // "lobby " is six characters long, so the rest of the line is the window handle, which the
    // client must print back as its lobby= field.
    std::string handle = line.substr(6);
    ASSERT_TRUE(lobby.WaitLine("client: args ", &line));
    EXPECT_EQ(line, "client: args game=12 server=127.0.0.1 room=3 lobby=" + handle +
                        " user=777 table=4 chair=2 onlooker=0 relaunched=0 title=\xB2\xE2\xCA\xD4 port=21412 a=4 b=64");
    ASSERT_TRUE(lobby.WaitLine("game-window ", &line));
    // The compared text keeps its leading space, so a table number such as 14 does not pass for 4.
    EXPECT_EQ(line.substr(line.rfind(' ')), " 4") << "the table number";
    ASSERT_TRUE(lobby.WaitLine("client: announced ", &line));
    // The first 1 is the result of the client's send, the second the lobby's own answer to the
    // message.
    EXPECT_EQ(line, "client: announced 1 1");
    ASSERT_TRUE(lobby.WaitLine("client-exited ", &line));
    EXPECT_EQ(line, "client-exited 0");

    std::string folder = m_base + "/lobby";
    for (const char* sub : {"/VoruDiru.ini", "/Share/Image/portrait", "/Share/Image/face", "/Share/advert", "/users"})
        EXPECT_TRUE(std::filesystem::exists(folder + sub)) << sub;
    // The emoticons of the build's share folder.
    for (const char* file : {"0.bmp", "1.bmp", "40.bmp", "face.ini"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Share/Image/face/" + file)) << file;
    char exe[260] = "";
    // The default is an empty string, so a missing key shows up as a failed comparison.
    // StartedFromItsFolderWithoutArgumentsItLaunchesItsClient starts the lobby from this same
    // entry.
    GetPrivateProfileString("SYSTEM", "ExePath", "", exe, sizeof exe, (m_base + "/cfg/qnvt.ini").c_str());
    EXPECT_EQ(std::string(exe), folder + "/VoruDiru");
    lobby.Write("quit");
    EXPECT_TRUE(lobby.WaitLine("ok quit"));
    ASSERT_TRUE(lobby.Wait());
    EXPECT_EQ(lobby.Status(), 0);
}

TEST_F(LobbyTest, RecordsGoBothWays) {
    // The client runs the steps in this order and waits for the reply to one before it starts the
    // next, so the lines below are awaited in the same order.
    setenv("LOBBY_TEST_CLIENT_SCRIPT", "snapshot,sign,report,dropped", 1);
    ChildProcess lobby(Args({"--user", "777", "--table", "4", "--chair", "2", "--sign", "feedc0de"}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("lobby ", &line));
    ASSERT_TRUE(lobby.WaitLine("client: snapshot ", &line));
    // rfind with position 0 only looks at the start of the line, which makes it a prefix check
    // that leaves the later fields open.
    EXPECT_EQ(line.rfind("client: snapshot accepted players=4 onlookers=0 ", 0), 0u) << line;
    EXPECT_NE(line.find(" table=4 "), std::string::npos) << line;
    ASSERT_TRUE(lobby.WaitLine("sign-request ", &line));
    // 20823 is the client's kSignReference, 0x5157, in decimal. The reply below must carry the
    // same number back, or the client goes on waiting.
    EXPECT_EQ(line.substr(line.rfind(' ')), " 20823") << "the request's reference";
    ASSERT_TRUE(lobby.WaitLine("client: sign ", &line));
    EXPECT_EQ(line, "client: sign user=777 text=feedc0de reference=20823");
    ASSERT_TRUE(lobby.WaitLine("report 2 ", &line));
    EXPECT_NE(line.find(" user=777 table=4 chair=2 major=3 minor=5 onlooker=0 dropped=0 game=12 room=3"),
              std::string::npos)
        << line;
    // The second report comes from the "dropped" step, which fills the same record but sets
    // dropped to 1000 where the "report" step sends 0.
    ASSERT_TRUE(lobby.WaitLine("report 5 ", &line));
    EXPECT_NE(line.find(" dropped=1000 "), std::string::npos) << line;
    ASSERT_TRUE(lobby.WaitLine("client-exited ", &line));
    EXPECT_EQ(line, "client-exited 0");
    lobby.Write("quit");
    ASSERT_TRUE(lobby.Wait());
}

TEST_F(LobbyTest, AnOnlookersSnapshotHoldsItAmongTheOnlookers) {
    setenv("LOBBY_TEST_CLIENT_SCRIPT", "snapshot", 1);
    ChildProcess lobby(Args({"--onlooker", "1", "--chair", "1"}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("client: snapshot ", &line));
    // The client searches both lists for its own record, so "accepted" alone does not tell where
    // it was found. The counts do: four players as before, and one onlooker.
    EXPECT_EQ(line.rfind("client: snapshot accepted players=4 onlookers=1 ", 0), 0u) << line;
    lobby.Write("quit");
    ASSERT_TRUE(lobby.Wait());
}

// No quit is sent here: after "vanish" the lobby has to end by itself with status 0, yet still
// pass on the client's last lines.
TEST_F(LobbyTest, TheClientSeesTheLobbyVanish) {
    setenv("LOBBY_TEST_CLIENT_SCRIPT", "snapshot,watch", 1);
    ChildProcess lobby(Args({}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("client: snapshot accepted"));
    lobby.Write("vanish");
    // The client may notice before the lobby has said so.
    ASSERT_TRUE(lobby.WaitLine("client: lobby-gone", &line));
    ASSERT_TRUE(lobby.WaitLine("client: bye"));
    ASSERT_TRUE(lobby.Wait());
    EXPECT_EQ(lobby.Status(), 0);
    // Counted only after the lobby has ended, because its answer may come before or after the
    // client's lobby-gone line.
    EXPECT_EQ(lobby.Lines("ok vanish").size(), 1u);
}

// The client gives up while parsing, before it creates a window, and its exit code 1 must come
// through in the lobby's client-exited line.
TEST_F(LobbyTest, FewerThanNineFieldsAreRefusedByTheClient) {
    setenv("LOBBY_TEST_CLIENT_SCRIPT", "", 1);
    ChildProcess lobby(Args({"--fields", "8"}));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("client-exited ", &line));
    EXPECT_EQ(line, "client-exited 1");
    EXPECT_EQ(lobby.Lines("client: too-few-fields").size(), 1u);
    auto launched = lobby.Lines("launched ");
    ASSERT_EQ(launched.size(), 1u);
    // Eight fields joined by '|' have seven separators, which shows that the lobby really sent the
    // short line.
    EXPECT_EQ(std::count(launched[0].begin(), launched[0].end(), '|'), 7) << launched[0];
    lobby.Write("quit");
    ASSERT_TRUE(lobby.Wait());
}

TEST_F(LobbyTest, StartedFromItsFolderWithoutArgumentsItLaunchesItsClient) {
    setenv("LOBBY_TEST_CLIENT_SCRIPT", "", 1);
    {
        // The first run is there to fill the folder and write ExePath to qnvt.ini. It has to end
        // before the second lobby starts on the same folder.
        ChildProcess first(Args({"--no-snapshot"}));
        ASSERT_TRUE(first.WaitLine("client-exited 0"));
        first.Write("quit");
        ASSERT_TRUE(first.Wait());
    }
    // As the client starts the lobby: its path from qnvt.ini, no arguments, the client's environment.
    char exe[260] = "";
    GetPrivateProfileString("SYSTEM", "ExePath", "", exe, sizeof exe, (m_base + "/cfg/qnvt.ini").c_str());
    ASSERT_NE(exe[0], 0);
    const char* saved = getenv("XDG_CONFIG_HOME");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", (m_base + "/cfg").c_str(), 1);
    // Built between the two changes of XDG_CONFIG_HOME, so this lobby finds the test's settings
    // while the test process gets its old value back at once, or no variable if there was none.
    ChildProcess again({exe});
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::string line;
    ASSERT_TRUE(again.WaitLine("folder ", &line));
    EXPECT_EQ(line, "folder " + m_base + "/lobby");
    ASSERT_TRUE(again.WaitLine("client: announced 1 1"));
    ASSERT_TRUE(again.WaitLine("client-exited 0"));
    again.Write("quit");
    ASSERT_TRUE(again.Wait());
    EXPECT_EQ(again.Status(), 0);
}

// Started without --client, so no game window exists and "snapshot" must be answered with an error
// instead of ending the lobby.
TEST_F(LobbyTest, ControlLinesAreAnswered) {
    setenv("LOBBY_TEST_CLIENT_SCRIPT", "", 1);
    ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", m_base + "/lobby", "--config-home", m_base + "/cfg"});
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("lobby "));
    lobby.Write("snapshot");
    ASSERT_TRUE(lobby.WaitLine("error ", &line));
    EXPECT_EQ(line, "error no client window");
    lobby.Write("command-line");
    ASSERT_TRUE(lobby.WaitLine("ok command-line ", &line));
    // Fourteen separators make fifteen fields, the full command line, against the eight of the
    // refused one.
    EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 14) << line;
    lobby.Write("nonsense");
    ASSERT_TRUE(lobby.WaitLine("error unknown command nonsense"));
    // The end of input has to stop the lobby as cleanly as "quit" does.
    lobby.CloseInput();
    ASSERT_TRUE(lobby.Wait());
    EXPECT_EQ(lobby.Status(), 0);
}

// The title travels as GBK (the client's own line above shows it so); the lobby's terminal lines show
// it as UTF-8 ("测试" as escapes: the sources' literals are compiled to GBK).
TEST_F(LobbyTest, TerminalLinesAreUtf8) {
    setenv("MAVO_TEST_CLIENT_SCRIPT", "", 1);
    ChildProcess lobby(Args({"--title", "\xB2\xE2\xCA\xD4", "--no-snapshot"}));
    ASSERT_TRUE(lobby.WaitLine("lobby "));
    lobby.Write("command-line");
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("ok command-line ", &line));
    EXPECT_NE(line.find("\xE6\xB5\x8B\xE8\xAF\x95"), std::string::npos) << line;
    // Finding the UTF-8 bytes is not enough: a line that also held the raw GBK bytes would pass
    // the check above.
    EXPECT_EQ(line.find("\xB2\xE2\xCA\xD4"), std::string::npos) << line;
    lobby.Write("quit");
    ASSERT_TRUE(lobby.Wait());
}

}  // namespace
