// The framework's requests over a real connection to the local game server: the records arrive whole
// with their wait flags, the server's own answers are read, a scripted answer overrides them, and the
// machine id appears in no line the server logs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/game_connection.h"
#include "net/util.h"
#include "tests/integration/net/server_session.h"

namespace {

constexpr char kSecretId[] = "SECRETMACHINEID0123456789abcdef";

class SessionApp : public CConnectionApp {
public:
    int GetUserId() const override { return 4242; }
    int GetRoomId() const override { return 17; }
    int GetTableNo() const override { return 3; }
    int GetChairNo() const override { return 1; }
    int GetGameId() const override { return 8; }
    void GetMachineIdText(char* id) override { std::memcpy(id, kSecretId, sizeof kSecretId); }
    BOOL GetOwnUserWords(int* first, int* second) const override {
        *first = 4242;
        *second = 0;
        return TRUE;
    }
    BOOL FillOwnPlayerEntry(BYTE* entry) const override {
        WriteLe32(entry, 4242);
        return TRUE;
    }
    BOOL CanTransferSilver() override { return TRUE; }
    BYTE* GetRoundStateBlock() override { return block.data(); }
    void InitStartTimeout() override { ++initStart; }
    void SetRejoined(int flag) override { rejoined = flag; }
    std::vector<BYTE> block = std::vector<BYTE>(kRoundStateBlockBytes, 0xAA);
    int initStart = 0;
    int rejoined = -1;
};

class RoomConnection : public CGameConnection {
public:
    RoomConnection() : CGameConnection(nullptr, 0, 0, 0) {}
};

using FrameworkRequestSocketTest = ServerSessionTest<RoomConnection, SessionApp>;

TEST_F(FrameworkRequestSocketTest, RecordsRepliesAndScriptedAnswers) {
    ASSERT_TRUE(Connect());
    std::string text;

    EXPECT_TRUE(m_connection.SendEnterGame(text));
    EXPECT_EQ(Seen("request id=200110"), "request id=200110 msg=1 wants=1 len=108");
    EXPECT_EQ(Seen("received enter-game"),
              "received enter-game user=4242 game=8 room=17 table=3 chair=1 onlooker=0 entry=0");
    EXPECT_EQ(m_app.initStart, 1);
    EXPECT_EQ(m_app.rejoined, 0);

    // The server's table state: a whole snapshot replaces the block (level 2 at word 10).
    EXPECT_TRUE(m_connection.SendGetTableState());
    EXPECT_EQ(ReadLe32(m_app.block.data() + 40), 2u);
    EXPECT_EQ(m_app.block[100], 0);

    BYTE box[24] = {};
    DWORD code = 0;
    EXPECT_TRUE(m_connection.SendBankQuery(text, box, &code));
    EXPECT_EQ(code, RC_OK);
    EXPECT_EQ(ReadLe32(box), 10000u);

    EXPECT_FALSE(m_connection.SendLeaveGame(text, 4242, 1));
    ASSERT_EQ(m_server.Command("rule 201125 code=210085 data=1e000000 times=1"), "ok rule");
    EXPECT_TRUE(m_connection.SendLeaveGame(text, 4242, 1));
    EXPECT_EQ(text, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 30 秒钟才能离开。");

    EXPECT_TRUE(m_connection.SendChat("hello"));
    EXPECT_EQ(Seen("request id=201210"), "request id=201210 msg=6 wants=0 len=128");
    EXPECT_EQ(Seen("received chat"), "received chat user=4242 room=17 table=3 chair=1");

    int amount = 700;
    EXPECT_TRUE(m_connection.SendBankToGame(text, amount, 123456));
    EXPECT_EQ(text, "银子已经成功划入您指定的游戏。");
    EXPECT_EQ(Seen("received bank-to-game"), "received bank-to-game user=4242 room=17 amount=700 direction=2");

    // Nothing the server logged holds the machine id or the protection answer.
    for (const std::string& line : m_server.Lines("")) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("123456"), std::string::npos) << line;
    }
}

}  // namespace
