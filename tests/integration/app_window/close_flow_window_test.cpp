// Closing the client in a real window against the local game server and lobby: what the server is
// asked and in which order, which boxes the player sees and how they are answered (keys injected into
// the private X server), whether the client ends and what the lobby is told. Each case starts a fresh
// X server, server, lobby and client; a case in which the client stays closes it once more at the end,
// which shows that it still answers and that its close flow can run again.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/gbk.h"
#include "tests/integration/net/server_process.h"
#include "tests/platform/gtk/xserver.h"
#include "tests/platform/ipc/child_process.h"

namespace {

const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// <chrono> cannot be compiled for the GBK execution set: the monotonic clock in milliseconds.
long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

enum class Do {
    Lobby,    // a control line to the lobby, answered "ok <verb>"
    Server,   // a control line to the server, answered "ok ..."
    Wait,     // the next line of the client or the lobby that matches (see Matches)
    Keys,     // keys, space-separated X key names, into the window of that title once it has the focus
    WmClose,  // the window manager's close on the main window
};

struct Step {
    Do what;
    std::string text;
    std::string keys;
    // For Wait: the line comes no sooner than this after the previous step (0: any time).
    int atLeastMs = 0;
    int timeoutMs = 10000;
};

// Texts in this file are GBK, as the program's; the lines of the processes are UTF-8.
std::string U(const std::string& gbk) {
    return GbkToUtf8(gbk);
}

Step Lobby(const std::string& line) { return {Do::Lobby, line, {}}; }
Step Server(const std::string& line) { return {Do::Server, line, {}}; }
// The client's box lines are written without their "mavo: ".
std::string ClientLine(const std::string& line) {
    return U(line.compare(0, 4, "box ") == 0 ? "mavo: " + line : line);
}

Step Wait(const std::string& line, int atLeastMs = 0, int timeoutMs = 10000) {
    return {Do::Wait, ClientLine(line), {}, atLeastMs, timeoutMs};
}
Step Keys(const std::string& title, const std::string& keys) { return {Do::Keys, U(title), keys}; }
Step WmClose() { return {Do::WmClose, {}, {}}; }

// A pattern ending in a blank matches the lines it begins; any other only itself.
bool Matches(const std::string& line, const std::string& pattern) {
    if (!pattern.empty() && pattern.back() == ' ') return line.compare(0, pattern.size(), pattern) == 0;
    return line == pattern;
}

// The lines of the close flow's story, from the client's trace and the lobby's events.
bool IsStoryLine(const std::string& line) {
    for (const char* prefix : {"mavo: box", "mavo: quit request", "mavo: close", "mavo: closing", "mavo: leave refused",
                               "mavo: user-left", "mavo: status ", "report ", "client-"})
        if (line.compare(0, strlen(prefix), prefix) == 0) return true;
    return false;
}

// A report keeps its kind, the user and the two flags; the handles and the session's numbers stay out.
std::string StoryLine(const std::string& line) {
    if (line.compare(0, 7, "report ") != 0) return line;
    std::istringstream in(line);
    std::string word, kind, kept;
    in >> word >> kind;
    kept = "report " + kind;
    while (in >> word)
        if (word.rfind("onlooker=", 0) == 0 || word.rfind("dropped=", 0) == 0 || word.rfind("user=", 0) == 0)
            kept += " " + word;
    return kept;
}

// What the server was asked of the close: "query-exit", "leave-table 777", ...
std::vector<std::string> CloseRequests(ServerProcess& server) {
    std::vector<std::string> found;
    for (const std::string& line : server.Lines("received ")) {
        std::istringstream in(line.substr(9));
        std::string name, user;
        in >> name >> user;
        if (name == "query-exit")
            found.push_back(name);
        else if (name == "leave-table" || name == "leave-game" || name == "quit-ask")
            found.push_back(name + " " + user.substr(user.find('=') + 1));
    }
    return found;
}

struct CloseCase {
    const char* name;
    std::vector<std::string> lobbyOptions;
    std::vector<Step> steps;
    std::vector<std::string> requests;
    std::vector<std::string> story;  // GBK
};

std::ostream& operator<<(std::ostream& out, const CloseCase& c) {
    return out << c.name;
}

// The quit request dialog's title and the countdown boxes'.
const char kQuitDialog[] = "请求退出";
const char kBox[] = "提示";

// The server wants the next exit confirmed; the answer's first word replaces the room's exit option
// bits (0x4000: leaving is locked).
const char kConfirm[] = "rule 201130 code=210030 data=00000000 times=1";
const char kConfirmLocked[] = "rule 201130 code=210030 data=00400000 times=1";
// NTF_TABLE_RESET: chair 3 left, not forced.
const char kTableReset[] = "push 211000 data=00000000030000000000000000000000000000000000000000000000";

// NTF_ROUND_START of a hand in which the forced quit is forbidden: no banker, no turn, level 2, no cards.
std::string HandStartWithoutForcedQuit() {
    std::vector<int32_t> words(336 / 4, 0);
    words[0] = 1;                                     // the first bout
    words[4] = words[5] = words[6] = words[7] = -1;  // banker, turn, first deal, deal banker
    words[8] = 4;                                     // no trump suit
    words[9] = 2;                                     // level
    words[17] = 1;                                    // the forced quit is forbidden
    for (int i = 0; i < 33; ++i) words[18 + i] = -1;  // the hand
    words[51 + 9] = -1;                               // the call's best caller
    static const char kDigits[] = "0123456789abcdef";
    std::string hex = "push 211040 data=";
    for (int32_t word : words)
        for (int b = 0; b < 4; ++b) {
            const unsigned byte = (static_cast<uint32_t>(word) >> (8 * b)) & 0xFF;
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
    return hex;
}

const char kLockedText[] =
    "box 生命不息，战斗不止，请继续游戏。\\r\\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
const char kQuestionText[] = "box 游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";

const std::vector<std::string> kSeated = {"report 2 user=777 onlooker=0 dropped=0", "client-exited 0"};

std::vector<std::string> Then(std::vector<std::string> story, const std::vector<std::string>& end = kSeated) {
    story.insert(story.end(), end.begin(), end.end());
    return story;
}

const CloseCase kCases[] = {
    {"Onlooker",
     {"--onlooker", "1"},
     {Server(kConfirm), Lobby("close")},
     {"leave-table 777"},
     {"mavo: closing", "report 2 user=777 onlooker=1 dropped=0", "client-exited 0"}},
    {"OnlookerInARandomSeatRoom",
     {"--onlooker", "1", "--options-b", "64"},
     {Server(kConfirm), Lobby("close")},
     {"leave-game 777"},
     {"mavo: closing", "report 2 user=777 onlooker=1 dropped=0", "client-exited 0"}},
    {"PlainRoomWithoutTheQuestion",
     {},
     {WmClose()},
     {"query-exit", "leave-table 777"},
     Then({"mavo: closing"})},
    {"LockedRoomRefusesTheExit",
     {"--options-a", "16384", "--options-b", "2"},
     {Server(kConfirmLocked), Lobby("close"), Wait(kLockedText), Keys(kBox, "Return"), Wait("mavo: close cancelled"),
      Lobby("close")},
     {"query-exit", "query-exit", "leave-table 777"},
     Then({kLockedText, "mavo: box-ended 1", "mavo: close cancelled", "mavo: closing"})},
    {"TheLockComesWithTheQuestion",
     {"--options-b", "2"},
     {Server(kConfirmLocked), Lobby("close"), Wait(kLockedText), Keys(kBox, "space"), Wait("mavo: close cancelled"),
      Lobby("close")},
     {"query-exit", "query-exit", "leave-table 777"},
     Then({kLockedText, "mavo: box-ended 1", "mavo: close cancelled", "mavo: closing"})},
    {"QuestionBoxCancelled",
     {"--options-b", "2"},
     {Server(kConfirm), Lobby("close"), Wait(kQuestionText), Keys(kBox, "Escape"), Wait("mavo: close cancelled"),
      Lobby("close")},
     {"query-exit", "query-exit", "leave-table 777"},
     Then({kQuestionText, "mavo: box-ended 2", "mavo: close cancelled", "mavo: closing"})},
    {"QuestionBoxConfirmed",
     {"--options-b", "2"},
     {Server(kConfirm), Lobby("close"), Wait(kQuestionText), Keys(kBox, "Return")},
     {"query-exit", "leave-table 777"},
     Then({kQuestionText, "mavo: box-ended 1", "mavo: closing"})},
    {"QuitRequestCancelled",
     {},
     {Server(kConfirm), Lobby("close"), Wait("mavo: quit request"), Keys(kQuitDialog, "Escape"),
      Wait("mavo: close cancelled"), Lobby("close")},
     {"query-exit", "query-exit", "leave-table 777"},
     Then({"mavo: quit request", "mavo: quit request ended 2", "mavo: close cancelled", "mavo: closing"})},
    {"QuitRequestForcedQuit",
     {},
     // From the reason past the ask button to the forced quit.
     {Server(kConfirm), Lobby("close"), Wait("mavo: quit request"), Keys(kQuitDialog, "Tab Tab space")},
     {"query-exit", "leave-table 777"},
     Then({"mavo: quit request", "mavo: quit request ended 1", "mavo: closing"})},
    {"QuitRequestWithoutForcedQuitOffersOnlyToStay",
     {},
     // The same keys as for the forced quit reach "continue": the forced quit's button is not there.
     {Server(HandStartWithoutForcedQuit()), Wait("mavo: notify 211040 length=336"), Server(kConfirm), Lobby("close"),
      Wait("mavo: quit request"), Keys(kQuitDialog, "Tab Tab space"), Wait("mavo: close cancelled"), Lobby("close")},
     {"query-exit", "query-exit", "leave-table 777"},
     Then({"mavo: quit request", "mavo: quit request ended 2", "mavo: close cancelled", "mavo: closing"})},
    {"QuitRequestAsksTheOthers",
     {},
     {Server(kConfirm), Lobby("close"), Wait("mavo: quit request"), Keys(kQuitDialog, "a b Tab space"),
      Wait("mavo: close cancelled"), Lobby("close")},
     {"query-exit", "quit-ask 777", "query-exit", "leave-table 777"},
     Then({"mavo: quit request", "mavo: quit request ended 2", "mavo: close cancelled", "mavo: closing"})},
    {"AfterTwoRequestsTheBoxAsksInstead",
     {},
     {Server("rule 201130 code=210030 data=00000000 times=3"), Lobby("close"), Wait("mavo: quit request"),
      Keys(kQuitDialog, "Tab space"), Wait("mavo: close cancelled"), Lobby("close"), Wait("mavo: quit request"),
      Keys(kQuitDialog, "Tab space"), Wait("mavo: close cancelled"), Lobby("close"), Wait(kQuestionText),
      Keys(kBox, "Return")},
     {"query-exit", "quit-ask 777", "query-exit", "quit-ask 777", "query-exit", "leave-table 777"},
     Then({"mavo: quit request", "mavo: quit request ended 2", "mavo: close cancelled", "mavo: quit request",
           "mavo: quit request ended 2", "mavo: close cancelled", kQuestionText, "mavo: box-ended 1",
           "mavo: closing"})},
    {"RandomSeatRefusalShowsItsTextFiveSeconds",
     {"--options-b", "64"},
     {Server("rule 201125 code=210085 data=1e000000 times=1"), Lobby("close"),
      Wait("box 系统已经为您分配了随机桌位，\\r\\n\\r\\n必须再等 30 秒钟才能离开。"),
      Wait("mavo: box-ended 1", 4000), Lobby("close")},
     {"query-exit", "leave-game 777", "query-exit", "leave-game 777"},
     // Its Cancel is disabled: the countdown ends it with OK.
     Then({"mavo: leave refused", "box 系统已经为您分配了随机桌位，\\r\\n\\r\\n必须再等 30 秒钟才能离开。",
           "mavo: box-ended 1", "mavo: closing"})},
    {"RandomSeatLeaveSucceeds",
     {"--options-b", "64"},
     {Lobby("close")},
     {"query-exit", "leave-game 777"},
     Then({"mavo: closing"})},
    {"NestedCloseDuringTheQuitRequestRunsOneFlow",
     {},
     {Server(kConfirm), Lobby("close"), Wait("mavo: quit request"), Lobby("close"), Wait("mavo: close ignored"),
      Keys(kQuitDialog, "Tab Tab space")},
     {"query-exit", "leave-table 777"},
     Then({"mavo: quit request", "mavo: close ignored", "mavo: quit request ended 1", "mavo: closing"})},
    {"NestedCloseDuringTheBoxRunsOneFlow",
     {"--options-b", "2"},
     {Server(kConfirm), Lobby("close"), Wait(kQuestionText), WmClose(), Wait("mavo: close ignored"),
      Keys(kBox, "Return")},
     {"query-exit", "leave-table 777"},
     Then({kQuestionText, "mavo: close ignored", "mavo: box-ended 1", "mavo: closing"})},
    {"PlayerLeftClosesAfterThreeSeconds",
     {},
     {Lobby("user-left 103 3"), Wait("mavo: user-left 103"), Wait("mavo: close timer 1", 2500)},
     {"leave-table 103", "query-exit", "leave-table 777"},
     Then({"mavo: user-left 103", "mavo: status 机器人三[机器人三]已经退出,游戏结束。", "mavo: close timer 1",
           "mavo: closing"})},
    {"TableResetStopsThePlayerLeftTimer",
     {},
     {Lobby("user-left 103 3"), Wait("mavo: user-left 103"), Server(kTableReset), Wait("box "),
      Wait("mavo: close timer 0", 2000), Keys(kBox, "Return")},
     {"leave-table 103"},
     Then({"mavo: user-left 103", "mavo: status 机器人三[机器人三]已经退出,游戏结束。", "box 机器人三[机器人三] 已经离开，游戏结束。",
           "mavo: close timer 0", "mavo: box-ended 1", "mavo: closing"})},
    {"PlayerLeftAfterTableResetIsIgnored",
     {},
     {Server(kTableReset), Wait("box "), Lobby("user-left 103 3"), Keys(kBox, "Return")},
     {},
     Then({"box 机器人三[机器人三] 已经离开，游戏结束。", "mavo: box-ended 1", "mavo: closing"})},
};

class CloseFlowWindowTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseFlowWindowTest, AsksTheServerAndThePlayerThenEndsOrStays) {
    const CloseCase& c = GetParam();
    XvfbServer x;
    if (!x.Start(1024, 768)) GTEST_SKIP() << "Xvfb is not available";
    unsetenv("MAVO_HEADLESS");
    setenv("MAVO_TRACE", "1", 1);
    char pattern[] = "/tmp/mavo-close-flow-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string base = pattern;
    {
        ServerProcess server;
        std::vector<std::string> argv = {MAVO_LOBBY_PATH, "--folder", base + "/lobby", "--config-home",
                                         base + "/cfg", "--client", MAVO_CLIENT_PATH, "--port",
                                         std::to_string(server.Port())};
        argv.insert(argv.end(), c.lobbyOptions.begin(), c.lobbyOptions.end());
        ChildProcess lobby(argv);
        std::string line;
        ASSERT_TRUE(lobby.WaitNth("mavo: native-window ", 1, &line));
        const unsigned long frame = std::stoul(line.substr(line.rfind(' ') + 1));
        ASSERT_TRUE(lobby.WaitNth("mavo: entered", 1)) << "the client entered the game";
        const size_t entered = lobby.Lines("").size();
        XUser user;
        ASSERT_TRUE(user.Ok());
        std::map<std::string, size_t> waited;
        auto dump = [&] {
            std::string all;
            for (const std::string& l : lobby.Lines("")) all += l + "\n";
            for (const std::string& l : server.Lines("received ")) all += "server: " + l + "\n";
            return all;
        };
        auto count = [&](const std::string& pattern) {
            size_t n = 0;
            for (const std::string& l : lobby.Lines(""))
                if (Matches(l, pattern)) ++n;
            return n;
        };
        auto waitFor = [&](const std::string& pattern, size_t nth, int ms) {
            for (long long start = NowMs(); NowMs() - start < ms;) {
                if (count(pattern) >= nth) return true;
                usleep(10000);
            }
            return false;
        };
        long long previous = NowMs();
        for (const Step& step : c.steps) {
            switch (step.what) {
                case Do::Lobby: {
                    // "ok close", "ok user-left 1": the lobby has done it.
                    const std::string answer = "ok " + step.text.substr(0, step.text.find(' '));
                    const size_t before = count(answer) + count(answer + " ");
                    lobby.Write(step.text);
                    bool done = false;
                    for (int i = 0; i < 500 && !done; ++i) {
                        done = count(answer) + count(answer + " ") > before;
                        if (!done) usleep(10000);
                    }
                    ASSERT_TRUE(done) << step.text << "\n" << dump();
                    break;
                }
                case Do::Server:
                    ASSERT_EQ(server.Command(step.text).rfind("ok", 0), 0u) << step.text;
                    break;
                case Do::Wait: {
                    const size_t nth = ++waited[step.text];
                    ASSERT_TRUE(waitFor(step.text, nth, step.timeoutMs)) << step.text << "\n" << dump();
                    EXPECT_GE(NowMs() - previous, step.atLeastMs) << step.text;
                    break;
                }
                case Do::Keys: {
                    // The window is up and has the keyboard (a status window may have taken it).
                    unsigned long window = 0;
                    for (int i = 0; i < 500 && !(window = user.FindTitled(step.text)); ++i) usleep(10000);
                    ASSERT_NE(window, 0u) << "no window " << step.text << "\n" << dump();
                    for (int i = 0; i < 200 && !user.HasInputFocus(window); ++i) {
                        if (i % 20 == 0) user.Focus(window);
                        usleep(10000);
                    }
                    ASSERT_TRUE(user.HasInputFocus(window)) << step.text;
                    std::istringstream keys(step.keys);
                    for (std::string key; keys >> key;) user.Tap(key.c_str());
                    break;
                }
                case Do::WmClose:
                    user.RequestClose(frame);
                    break;
            }
            previous = NowMs();
        }
        bool ended = false;
        for (int i = 0; i < 1000 && !ended; ++i) {
            ended = !lobby.Lines("client-").empty();
            if (!ended) usleep(10000);
        }
        ASSERT_TRUE(ended) << "the client did not end\n" << dump();
        // The lobby reports the end after the client's last lines: let them all arrive.
        usleep(100000);
        std::vector<std::string> story, expected;
        const std::vector<std::string> all = lobby.Lines("");
        for (size_t i = entered; i < all.size(); ++i)
            if (IsStoryLine(all[i])) story.push_back(StoryLine(all[i]));
        for (const std::string& l : c.story) expected.push_back(ClientLine(l));
        EXPECT_EQ(story, expected) << dump();
        EXPECT_EQ(CloseRequests(server), c.requests);
        lobby.Write("quit");
        EXPECT_TRUE(lobby.Wait());
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseFlowWindowTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
