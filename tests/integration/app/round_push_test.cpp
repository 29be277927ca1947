// A scripted round pushed by the local game server to the real client (headless, tracing): each
// notification reaches the dispatcher with its length, the table pane's hooks run, and the round state
// holds what was pushed; malformed bodies are dropped and the client keeps running.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "rules/records.h"
#include "tests/integration/net/server_process.h"
#include "tests/integration/app/lobby_folder_test.h"
#include "tests/platform/ipc/child_process.h"

namespace {

// Plays server notifications into a running client and checks the trace lines that come back
// through the lobby. Hex, Bytes and Ints build the bodies, Push hands them to the server as
// control lines, and the lobby's output shows the dispatcher's, the hooks' and the round state's
// lines. The client must have accepted its snapshot before the first push. This constant exists
// for its initialiser, which registers the environment before the tests run; the test framework
// owns and deletes the object.
const auto* const g_runtime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

// Writes two digits per byte, high half first, so 0x1e becomes "1e".
std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}

// Copies the object's memory as it stands, padding included, so T must be a plain record without
// pointers whose layout is the one on the wire.
template <typename T>
std::vector<uint8_t> Bytes(const T& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

// Lays the values out as consecutive 4-byte integers in the host's byte order and leaves the rest
// zero: {2, 1, 1, 57} with size 120 fills 16 bytes and leaves 104 zero. The size must be at least
// four times the number of values, as the copy has no bounds check.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    size_t at = 0;
    for (int32_t v : values) {
        memcpy(bytes.data() + at, &v, 4);
        at += 4;
    }
    return bytes;
}

class RoundPushTest : public LobbyFolderTest {
protected:
    std::vector<std::string> Args(int port) { return LobbyArgs(port, {"--chair", "2"}); }
    // An empty body is sent as a size, since there are no digits to give. A failed ASSERT here
    // returns from Push only; the calling test carries on and fails at its next wait.
    static void Push(ServerProcess& server, int id, const std::vector<uint8_t>& body) {
        std::string line = "push " + std::to_string(id) + (body.empty() ? " size=0" : " data=" + Hex(body));
        ASSERT_EQ(server.Command(line), "ok push") << id;
    }
};

TEST_F(RoundPushTest, AScriptedRoundReachesTheHooksAndTheRoundState) {
    // Declared before the lobby because its port goes into the lobby's arguments; it is also
    // destroyed after the lobby.
    ServerProcess server;
    ChildProcess lobby(Args(server.Port()));
    ASSERT_TRUE(lobby.WaitLine("mavo: snapshot accepted", nullptr, 15000));

    HAND_START hand{};
    hand.boutNumber = 2;
    hand.baseScore = 150;
    hand.bankerChair = 1;
    hand.currentChair = 1;
    hand.trumpSuit = 4;
    hand.trumpLevel = 5;
    hand.otherPlaySeconds = 20;
    hand.firstPlaySeconds = 25;
    hand.recallTurnSeconds = 10;
    hand.buryLimitSeconds = 40;
    // Cards 0 to 24 fill the first 25 places, and -1 marks the other eight as empty.
    for (int i = 0; i < 33; ++i) hand.hand[i] = i < 25 ? i : -1;
    hand.callState.bestCallerChair = -1;
    Push(server, 211040, Bytes(hand));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("mavo: notify 211040 ", &line, 10000));
    EXPECT_EQ(line, "mavo: notify 211040 length=336");
    ASSERT_TRUE(lobby.WaitLine("mavo: hook table.OnRoundStart ", &line));
    EXPECT_EQ(line, "mavo: hook table.OnRoundStart length=336");
    ASSERT_TRUE(lobby.WaitLine("mavo: round-state after=hand-start ", &line));
    EXPECT_EQ(line, "mavo: round-state after=hand-start round=2 base=150 banker=1 caller=-1 card=-1 count=0 extra=0 "
                    "suit=4 level=5");

    // A call of two hearts "6"s by chair 3.
    Push(server, 225100, Ints({0, 3, 57, 2, 0, 2, -1}, 28));
    // The caller, card and extra values come from the pushed body, while round, base, banker and
    // level stay as the hand start left them.
    ASSERT_TRUE(lobby.WaitLine("mavo: round-state after=trump-call ", &line));
    EXPECT_EQ(line, "mavo: round-state after=trump-call round=2 base=150 banker=1 caller=3 card=57 count=2 extra=-1 "
                    "suit=2 level=5");

    // The banker is fixed with a count of 0: the round state records 1.
    std::vector<uint8_t> banker = Ints({1, 3, 57, 2, 0, 0}, 24 + 128);
    // The 32 card places follow six integers, hence the offset of 24 and the total of 152 bytes
    // that the hook reports. Cards 80 to 87 come first, then -1.
    for (int i = 0; i < 32; ++i) {
        int32_t card = i < 8 ? 80 + i : -1;
        memcpy(banker.data() + 24 + 4 * i, &card, 4);
    }
    Push(server, 225105, banker);
    ASSERT_TRUE(lobby.WaitLine("mavo: round-state after=banker ", &line));
    EXPECT_EQ(line, "mavo: round-state after=banker round=2 base=150 banker=1 caller=3 card=57 count=1 extra=-1 "
                    "suit=2 level=5");
    ASSERT_TRUE(lobby.WaitLine("mavo: hook table.OnBankerSet ", &line));
    EXPECT_EQ(line, "mavo: hook table.OnBankerSet length=152");

    Push(server, 225110, {});
    ASSERT_TRUE(lobby.WaitLine("mavo: hook table.OnPlayStart", &line));
    Push(server, 221170, Ints({2, 1, 1, 57}, 120));
    ASSERT_TRUE(lobby.WaitLine("mavo: hook table.OnCardsPlayed ", &line));
    EXPECT_EQ(line, "mavo: hook table.OnCardsPlayed length=120");
    Push(server, 211090, Ints({0, 10, 0, 5}, 64));
    ASSERT_TRUE(lobby.WaitLine("mavo: hook table.OnPointsUpdate ", &line));
    EXPECT_EQ(line, "mavo: hook table.OnPointsUpdate length=64");
    Push(server, 211080, std::vector<uint8_t>(HAND_RESULT_SIZE, 0));
    ASSERT_TRUE(lobby.WaitLine("mavo: hook table.OnRoundResult ", &line));
    EXPECT_EQ(line, "mavo: hook table.OnRoundResult length=1332");

    lobby.Write("close");
    // The short prefix accepts whichever way the client ends, so the comparison below shows the
    // actual line if it isn't a normal exit.
    ASSERT_TRUE(lobby.WaitLine("client-", &line, 15000));
    EXPECT_EQ(line, "client-exited 0");
    lobby.Write("quit");
    EXPECT_TRUE(lobby.Wait());
}

TEST_F(RoundPushTest, MalformedNotificationsAreDroppedAndTheClientKeepsRunning) {
    ServerProcess server;
    ChildProcess lobby(Args(server.Port()));
    ASSERT_TRUE(lobby.WaitLine("mavo: snapshot accepted", nullptr, 15000));
    // The first two bodies are too short for their notifications, 40 bytes against the 336 of a
    // full hand start. The third is dropped for its content: its fourth integer, 9, is no valid
    // chair.
    Push(server, 211028, std::vector<uint8_t>(10, 0));
    Push(server, 211040, std::vector<uint8_t>(40, 1));
    Push(server, 201210, Ints({0, 0, 0, 9}, 40));
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("mavo: notify-dropped 211028 ", &line, 10000));
    EXPECT_EQ(line, "mavo: notify-dropped 211028 length=10 short body");
    ASSERT_TRUE(lobby.WaitLine("mavo: notify-dropped 211040 ", &line));
    EXPECT_EQ(line, "mavo: notify-dropped 211040 length=40 short body");
    ASSERT_TRUE(lobby.WaitLine("mavo: notify-dropped 201210 ", &line));
    EXPECT_EQ(line, "mavo: notify-dropped 201210 length=40 chair out of range");
    // Still running: a good notification is handled.
    Push(server, 225110, {});
    ASSERT_TRUE(lobby.WaitLine("mavo: hook table.OnPlayStart", &line, 10000));
    lobby.Write("close");
    ASSERT_TRUE(lobby.WaitLine("client-", &line, 15000));
    EXPECT_EQ(line, "client-exited 0");
    lobby.Write("quit");
    EXPECT_TRUE(lobby.Wait());
}

}  // namespace
